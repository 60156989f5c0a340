/*
 * Supplies the types that the content tests load from JSON, and the function that registers them.
 * registerContentTypes ties each JSON name to a member, so the loader can fill a Holder, its Spot
 * records and its TestMaterial without knowing these types. Members left unregistered, such as
 * base and picks, are reached from C++ alone.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event_list.h"

// Component, record and asset types that cover every kind of content field.
enum class DriveMode { Grip, Drift };

// Holding base by shared_ptr keeps the other material alive, which lets the unload test build a
// chain of assets.
struct TestMaterial : engine::Asset {
    std::string shader = "Standard";
    engine::Color color = engine::Color::white();
    std::shared_ptr<TestMaterial> base;  // run-time only: an asset holding another
};

struct Spot {
    engine::Vector3 offset;
    engine::Handle<engine::GameObject> owner;
};

// The initial values are part of the tests: a field that fails to read must still show its
// default, for example speed 1 and count 0.
struct Holder : engine::Component {
    float speed = 1.0f;
    int count = 0;
    DriveMode mode = DriveMode::Grip;
    std::string title = "untitled";
    engine::Handle<engine::GameObject> target;
    engine::Handle<Holder> peer;
    // Same type as peer; the content test expects both to resolve to the one Holder on the button.
    engine::Handle<Holder> peerByObject;
    std::shared_ptr<TestMaterial> material;
    std::vector<Spot> spots;
    std::vector<engine::Handle<engine::GameObject>> parts;
    engine::Color tint = engine::Color::black();
    engine::Handle<engine::GameObject> car;
    engine::EventList onClick;
    std::vector<int> picks;  // not a content field

    // Records every call in order, so a test can see which listeners ran and with what value.
    void Pick(int value) { picks.push_back(value); }
};

// The strings must match the keys, type names and enum names used in the JSON. A renamed member
// needs only its pointer changed here, while a renamed string breaks the content.
inline void registerContentTypes(engine::ComponentRegistry& reg) {
    reg.enumNames<DriveMode>({{"Grip", DriveMode::Grip}, {"Drift", DriveMode::Drift}});
    reg.record<Spot>("Spot").field("offset", &Spot::offset).field("owner", &Spot::owner);
    reg.asset<TestMaterial>("TestMaterial")
        .field("shader", &TestMaterial::shader)
        .field("color", &TestMaterial::color);
    reg.add<Holder>("Holder")
        .field("speed", &Holder::speed)
        .field("count", &Holder::count)
        .field("mode", &Holder::mode)
        .field("title", &Holder::title)
        .field("target", &Holder::target)
        .field("peer", &Holder::peer)
        .field("peerByObject", &Holder::peerByObject)
        .field("material", &Holder::material)
        .field("spots", &Holder::spots)
        .field("parts", &Holder::parts)
        .field("tint", &Holder::tint)
        .field("car", &Holder::car)
        .field("onClick", &Holder::onClick)
        .method("Pick", &Holder::Pick);
}
