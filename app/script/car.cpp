/*
 * Places, pushes and turns the player car from a script. Each command gets the car from PlayerCar,
 * which reports a bad argument when there is none, and then writes to its transform or its body.
 * Placing and turning also call StopBody, so old motion is not carried into the new pose. Placing
 * alone goes on to set the controller's reset flag through MarkReset.
 */
#include "app/script/command_table.h"
#include "app/script/object_path.h"
#include "app/script/target.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "state/the_manager.h"

namespace app::script {
namespace {

engine::GameObject& PlayerCar() {
    engine::GameObject* car = TheManager::refs.carObject.get();
    if (!car) {
        // The dereference below relies on BadArgument not returning.
        BadArgument("no player car (TheManager.carObject is empty)");
    }
    return *car;
}

// Stops the car's body; the move itself reaches the body before the next physics step, as
// every transform write does.
void StopBody(engine::GameObject& car) {
    // A car without a Rigidbody has no motion to stop and is passed over quietly, whereas CarPush
    // reports it. Both velocities are cleared, or a stopped car could go on spinning.
    if (auto body = car.component<engine::physics::Rigidbody>()) {
        body->body().setVelocity(engine::Vector3());
        body->body().setAngularVelocity(engine::Vector3());
    }
}

// Tells the scene's controller that the car was reset, where it has such a flag, so the jump
// is not scored.
void MarkReset(engine::Engine& engine) {
    const engine::ComponentRegistry& registry = engine.registry();
    bool done = false;
    // Returning false ends the visit, so only the first match is marked. A scene with no such
    // controller or field is left unchanged, without an error.
    engine.world().visitScene(true, [&](const engine::GameObject& o) {
        for (int i = 0; i < o.componentCount() && !done; ++i) {
            engine::Component& c = o.componentAt(i);
            if (c.destroyed() || !IsOfType(registry, c, "MenuController")) {
                continue;
            }
            // The field is found by name at run time, so a controller without it does not end the
            // search.
            if (const engine::FieldInfo* f = FindField(registry, c, "resetingCar")) {
                engine::setFieldFromJson(registry, *f, &c, engine::Json(true));
                done = true;
            }
        }
        return !done;
    });
}

engine::GameObject& Marker(engine::Engine& engine, const std::string& name) {
    // A path match wins; the search by plain name runs only when the path finds nothing.
    if (ObjectPathResult found = FindObjectPath(engine, name); found.object) {
        return *found.object;
    }
    engine::GameObject* marker = nullptr;
    engine.world().visitScene(false, [&](const engine::GameObject& o) {
        // An object already waiting to be destroyed is skipped, so a later one with the same name
        // can be found.
        if (o.name() == name && !o.destroyPending()) {
            marker = const_cast<engine::GameObject*>(&o);
        }
        return marker == nullptr;
    });
    if (!marker) {
        BadArgument("no object '" + name + "' in the loaded scenes");
    }
    return *marker;
}

void CarPlace(CommandContext& c, const CommandArgs& args) {
    engine::GameObject& car = PlayerCar();
    const engine::GameObject& marker = Marker(c.engine, args.text(0));
    const float dy = args.has(1) ? static_cast<float>(args.number(1)) : 0.0f;
    // The offset is along the world's y axis, whatever the marker's tilt: a marker at (10, 2, -4)
    // with DY 1.5 puts the car at (10, 3.5, -4).
    const engine::Vector3 position = marker.transform().position() + engine::Vector3(0, dy, 0);
    car.transform().setPositionAndRotation(position, marker.transform().rotation());
    StopBody(car);
    MarkReset(c.engine);
}

void CarPush(CommandContext&, const CommandArgs& args) {
    engine::GameObject& car = PlayerCar();
    const engine::Vector3 local(static_cast<float>(args.number(0)),
                                static_cast<float>(args.number(1)),
                                static_cast<float>(args.number(2)));
    if (auto body = car.component<engine::physics::Rigidbody>()) {
        // Replaces the velocity rather than adding to it, and leaves the spin alone. For a car
        // whose forward axis points along world x, "0 0 10" becomes (10, 0, 0).
        body->body().setVelocity(car.transform().directionToWorld(local));
    } else {
        BadArgument("the player car has no Rigidbody");
    }
}

void CarTurn(CommandContext&, const CommandArgs& args) {
    engine::GameObject& car = PlayerCar();
    // The angles are absolute, so repeating the command gives the same rotation. The position is
    // kept, and the reset flag is not touched.
    car.transform().setRotation(engine::Quaternion::euler(static_cast<float>(args.number(0)),
                                                          static_cast<float>(args.number(1)),
                                                          static_cast<float>(args.number(2))));
    StopBody(car);
}

}  // namespace

void AddCarCommands(CommandTable& table) {
    table.add({"car place", "NAME [DY:number]",
               "teleports the player car to the pose of NAME (a path, or the first active object "
               "of that name), DY m higher, stopped",
               CarPlace});
    table.add({"car push", "X:number Y:number Z:number",
               "sets the player car's velocity in its own axes (z forward, x right), m/s",
               CarPush});
    table.add({"car turn", "X:number Y:number Z:number",
               "sets the player car's rotation as Euler angles in degrees, stopped", CarTurn});
}

}  // namespace app::script
