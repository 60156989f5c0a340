/*
 * Checks how registered component fields are shown to a FieldVisitor, copied by instantiate and
 * set from JSON. Gauge covers a number, an enum, a record, a list of records, an object handle and
 * a read-only state value. Trace turns each visit into a key=value line, making a child Trace with
 * a longer key for every record member and list element, so nested values come out in depth-first
 * order. The types have to be registered before a Gauge is created, which SetUp does by resetting
 * the harness with RegisterGauge.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "tests/support/engine_test.h"

using engine::Component;
using engine::GameObject;
using testsupport::EngineTest;
using testsupport::HarnessOptions;

namespace {

enum class Gear { Low = 1, High = 2 };

// Holds a handle as well as a number, so that dead and empty references are also tested inside
// records and lists.
struct Stop {
    float at = 0.0f;
    engine::Handle<GameObject> marker;
};

class Gauge : public Component {
  public:
    float level = 2.5f;
    Gear gear = Gear::High;
    Stop home;
    std::vector<Stop> stops;
    engine::Handle<GameObject> target;
    int reads = 7;  // run-time state shown through a getter
    int readCount() const { return reads; }
};

// The enum names let values be printed and set as text, such as High. reads is registered as
// state, through a getter alone, which sets it apart from the fields: it is shown but neither
// copied nor set.
void RegisterGauge(engine::ComponentRegistry& reg) {
    reg.enumNames<Gear>({{"Low", Gear::Low}, {"High", Gear::High}});
    reg.record<Stop>("Stop").field("at", &Stop::at).field("marker", &Stop::marker);
    reg.add<Gauge>("Gauge")
        .field("level", &Gauge::level)
        .field("gear", &Gauge::gear)
        .field("home", &Gauge::home)
        .field("stops", &Gauge::stops)
        .field("target", &Gauge::target)
        .state("reads", &Gauge::readCount);
}

// Writes what it is shown as "key=value" lines, records and lists expanded.
class Trace : public engine::FieldVisitor {
  public:
    // The registry and the output list are held by reference and shared with the child visitors;
    // the key is each visitor's own.
    Trace(const engine::ComponentRegistry& reg, std::string key, std::vector<std::string>& out)
        : reg_(reg), key_(std::move(key)), out_(out) {}
    void visitBool(bool v) override { put(v ? "true" : "false"); }
    void visitInt(std::int64_t v) override { put(std::to_string(v)); }
    void visitFloat(float v) override { put(std::to_string(v)); }
    void visitText(std::string_view v) override { put(std::string(v)); }
    void visitVector2(const engine::Vector2&) override { put("v2"); }
    void visitVector3(const engine::Vector3&) override { put("v3"); }
    void visitRotation(const engine::Quaternion&) override { put("q"); }
    void visitColor(const engine::Color&) override { put("c"); }
    void visitHsbColor(const engine::HsbColor&) override { put("hsb"); }
    // An enum arrives as its type and integer value. The registry supplies the name, or null for a
    // value without one, which prints as a question mark.
    void visitEnum(std::type_index type, std::int64_t v) override {
        const std::string* name = reg_.enumName(type, v);
        put(name ? *name : "?");
    }
    void visitObject(const GameObject* o) override { put(o ? o->name() : "null"); }
    void visitComponent(const Component* c) override { put(c ? c->gameObject().name() : "null"); }
    void visitAsset(const engine::Asset*) override { put("asset"); }
    // Records get no line of their own. For home, the members are written as home.at and
    // home.marker.
    void visitRecord(const engine::RecordType* type, const void* record) override {
        for (const engine::FieldInfo& f : type->fields) {
            Trace member(reg_, key_ + "." + f.name, out_);
            f.visit(record, member, reg_);
        }
    }
    // The size line comes first and appears for an empty list too. Element 0 of stops gets the key
    // stops[0], which the record visit extends to stops[0].at.
    void visitList(std::size_t size,
                   const std::function<void(std::size_t, FieldVisitor&)>& element) override {
        put("size " + std::to_string(size));
        for (std::size_t i = 0; i < size; ++i) {
            Trace entry(reg_, key_ + "[" + std::to_string(i) + "]", out_);
            element(i, entry);
        }
    }
    void visitEventList(std::size_t n) override { put(std::to_string(n) + " listeners"); }

  private:
    void put(const std::string& v) { out_.push_back(key_ + "=" + v); }
    const engine::ComponentRegistry& reg_;
    std::string key_;
    std::vector<std::string>& out_;
};

class FieldVisitTest : public EngineTest {
  protected:
    void SetUp() override {
        HarnessOptions options;
        options.registrations = {RegisterGauge};
        reset(options);
    }
    // Lines follow registration order, which the tests rely on when they pick entries by index.
    std::vector<std::string> trace(const Gauge& gauge) {
        std::vector<std::string> out;
        const engine::ComponentRegistry& reg = engine().registry();
        for (const engine::FieldInfo* f : reg.fieldsOf(gauge.type())) {
            Trace t(reg, f->name, out);
            f->visit(&gauge, t, reg);
        }
        return out;
    }
    // Throws instead of returning a null pointer, so a misspelled name fails the test at once.
    const engine::FieldInfo& field(const Gauge& gauge, std::string_view name) {
        for (const engine::FieldInfo* f : engine().registry().fieldsOf(gauge.type())) {
            if (f->name == name) {
                return *f;
            }
        }
        throw std::runtime_error("no field");
    }
};

TEST_F(FieldVisitTest, EveryRegisteredFieldIsShownTypedWithRecordsListsAndState) {
    GameObject& object = engine().createObject("Dial");
    GameObject& pin = engine().createObject("Pin");
    Gauge& gauge = object.AddComponent<Gauge>();
    gauge.home = {1.5f, engine::handleOf(pin)};
    // The empty handle shows that a reference that was never set reads as null, just like one
    // whose target is gone.
    gauge.stops = {{3.0f, {}}};
    gauge.target = engine::handleOf(pin);
    EXPECT_EQ(trace(gauge),
              (std::vector<std::string>{"level=2.500000", "gear=High", "home.at=1.500000",
                                        "home.marker=Pin", "stops=size 1", "stops[0].at=3.000000",
                                        "stops[0].marker=null", "target=Pin", "reads=7"}));
    // A destroyed target reads as null, never as the dead object.
    engine().destroy(pin);
    // The handles read empty only after the end of the frame, so one has to pass before tracing
    // again.
    frame();
    // Counting from 0, index 3 follows level, gear and home.at; index 7 comes after the size line
    // and the two members of the single stop.
    EXPECT_EQ(trace(gauge)[3], "home.marker=null");
    EXPECT_EQ(trace(gauge)[7], "target=null");
}

TEST_F(FieldVisitTest, RunTimeStateIsNeitherCopiedNorSet) {
    GameObject& object = engine().createObject("Dial");
    Gauge& gauge = object.AddComponent<Gauge>();
    gauge.level = 4.0f;
    gauge.reads = 9;
    const GameObject& copy = engine().instantiate(object);
    // The copy takes the changed level of 4 but starts with its own initial reads of 7, not the 9
    // of the source.
    EXPECT_EQ(copy.component<Gauge>()->level, 4.0f);
    EXPECT_EQ(copy.component<Gauge>()->reads, 7);

    const engine::ComponentRegistry& reg = engine().registry();
    EXPECT_TRUE(engine::setFieldFromJson(reg, field(gauge, "level"), &gauge, engine::Json(1.0)));
    EXPECT_EQ(gauge.level, 1.0f);
    EXPECT_TRUE(engine::setFieldFromJson(reg, field(gauge, "gear"), &gauge, engine::Json("Low")));
    EXPECT_EQ(gauge.gear, Gear::Low);
    // Text cannot become a float: the call returns false, logs an error and leaves the earlier 1.0
    // in place.
    EXPECT_FALSE(
        engine::setFieldFromJson(reg, field(gauge, "level"), &gauge, engine::Json("fast")));
    EXPECT_EQ(gauge.level, 1.0f);
    // The value has the right type here; it is refused because reads is state. This is the second
    // of the two errors counted below.
    EXPECT_FALSE(engine::setFieldFromJson(reg, field(gauge, "reads"), &gauge, engine::Json(3)));
    EXPECT_EQ(gauge.reads, 9);
    EXPECT_EQ(log().count(engine::LogLevel::Error), 2u);
}

}  // namespace
