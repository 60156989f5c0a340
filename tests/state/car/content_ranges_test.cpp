// Wild numbers in content: a duration that would keep the game waiting for ever, a count that
// sizes a huge allocation, a physical value that poisons the simulation. Each is logged with
// the object and field, and the component keeps its default.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/content_loader.h"
#include "engine/media/toolkit/tweener.h"
#include "engine/physics/body.h"
#include "state/behaviours/timed_destroyer.h"
#include "state/car/car_state_guard.h"
#include "state/car/kelvo_skidmarks.h"
#include "state/scene/load_scene_manager.h"
#include "state/scene/scene_loader.h"
#include "state/scene/splash_manager.h"
#include "state/scene/splashmanager.h"
#include "tests/state/car/car_scene.h"

namespace car_test {
namespace {

using engine::GameObject;

// One bad value for one field. The value is pasted into the JSON as it stands, so text values
// bring their own quotes.
struct RangeCase {
    const char* type;
    const char* field;
    const char* value;  // JSON
    // Widening to double lets float and integer fields share one table, and it is exact for both,
    // so results can be compared with plain equality.
    std::function<double(GameObject&)> read;
    double expected;  // the component's default
};

// Turns a member pointer into a reader that finds the component on the object. C is the class that
// declares the member: for the tweener rows that is UiTweener, so the lookup goes through the base
// type although the content names TweenAlpha.
template <class C, class V>
std::function<double(GameObject&)> fieldOf(V C::*member) {
    return [member](GameObject& o) { return static_cast<double>(o.component<C>().get()->*member); };
}

TEST(ContentRanges, WildNumbersAreLoggedAndTheDefaultKept) {
    using engine::physics::WheelColliderComponent;
    // NaN and the infinities are given as strings because JSON has no number for them. The others
    // are ordinary values that fit their type, such as 1e30 in a float or 2147483647 in a 32-bit
    // integer, so only a range check can refuse them. Defaults are mostly read from a fresh
    // component, so those rows follow a change of default.
    const RangeCase cases[] = {
        {"splashmanager", "sceneLoadingTime", R"("NaN")", fieldOf(&splashmanager::sceneLoadingTime),
         10},
        {"splashmanager", "sceneLoadingTime", R"("Infinity")",
         fieldOf(&splashmanager::sceneLoadingTime), 10},
        {"splashmanager", "sceneLoadingTime", "1e30", fieldOf(&splashmanager::sceneLoadingTime),
         10},
        {"Splash_Manager", "SplashTime", "3601", fieldOf(&Splash_Manager::SplashTime), 0},
        {"LoadSceneManager", "delay", R"("-Infinity")", fieldOf(&LoadSceneManager::delay), 3},
        {"SceneLoader", "Duration", "1e30", fieldOf(&SceneLoader::Duration), 3},
        {"TimedDestroyer", "time", R"("NaN")", fieldOf(&TimedDestroyer::time),
         TimedDestroyer().time},
        {"TweenAlpha", "duration", "1e30", fieldOf(&engine::UiTweener::duration),
         engine::TweenAlpha().duration},
        {"TweenAlpha", "startDelay", R"("Infinity")", fieldOf(&engine::UiTweener::startDelay),
         engine::TweenAlpha().startDelay},
        {"Kelvo_Skidmarks", "maxMarks", "2147483647", fieldOf(&Kelvo_Skidmarks::maxMarks), 1024},
        {"Kelvo_Skidmarks", "maxMarks", "100000000", fieldOf(&Kelvo_Skidmarks::maxMarks), 1024},
        {"Kelvo_Skidmarks", "maxMarks", "0", fieldOf(&Kelvo_Skidmarks::maxMarks), 1024},
        {"WheelCollider", "radius", "1e38",
         [](GameObject& o) { return double(o.component<WheelColliderComponent>()->radius); },
         WheelColliderComponent().radius},
        {"WheelCollider", "mass", "-5",
         [](GameObject& o) { return double(o.component<WheelColliderComponent>()->mass); },
         WheelColliderComponent().mass},
        {"Rigidbody", "mass", "1e30",
         [](GameObject& o) { return double(o.component<engine::physics::Rigidbody>()->mass); },
         engine::physics::Rigidbody().mass},
    };
    CarScene scene;
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.field + " = " + c.value);
        // Without this, an error logged for an earlier row could satisfy the checks of the next
        // one.
        scene.engine().log().clear();
        // The SceneLoader row becomes {"name": "Wild", "components": [{"type": "SceneLoader",
        // "fields": {"Duration": 1e30}}]}.
        const engine::Json json = engine::parseJson(
            std::string(R"({"name": "Wild", "components": [{"type": ")") + c.type +
            R"(", "fields": {")" + c.field + R"(": )" + c.value + "}}]}");
        engine::ContentLoader loader(scene.engine(), "scenes/T.json");
        std::unique_ptr<GameObject> object = loader.build(json);
        loader.resolve();
        // A bad field must not cost the whole object: it is still built, and only that field falls
        // back.
        ASSERT_TRUE(object);
        EXPECT_TRUE(scene.engine().log().containsSubstring(
            engine::LogLevel::Error,
            std::string("scenes/T.json: Wild: ") + c.type + "." + c.field + ": "))
            << "the error names the object and the field";
        EXPECT_TRUE(scene.engine().log().containsSubstring(engine::LogLevel::Error,
                                                           "; the default is kept"));
        EXPECT_EQ(c.read(*object), c.expected);
    }
}

// The counterpart to the table above: large but reasonable values pass without an error. 3600 is
// accepted here, while 3601 is refused there for SplashTime; 65536 marks are accepted, 100000000
// are not.
TEST(ContentRanges, PlausibleValuesAreTaken) {
    CarScene scene;
    const engine::Json json = engine::parseJson(
        R"({"name": "Fine", "components": [{"type": "splashmanager", "fields": {"sceneLoadingTime": 3600}},
            {"type": "Kelvo_Skidmarks", "fields": {"maxMarks": 65536}}]})");
    engine::ContentLoader loader(scene.engine(), "scenes/T.json");
    std::unique_ptr<GameObject> object = loader.build(json);
    loader.resolve();
    EXPECT_EQ(object->component<splashmanager>()->sceneLoadingTime, 3600.0f);
    EXPECT_EQ(object->component<Kelvo_Skidmarks>()->maxMarks, 65536);
    EXPECT_EQ(scene.engine().log().count(engine::LogLevel::Error), 0u);
}

// Whatever still drives the car to NaN (a value no range caught, a blown-up step), it is
// logged once and put back where it last was finite.
TEST(CarStateGuard, NonFiniteMotionIsLoggedOnceAndPutBackAtTheLastFinitePose) {
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    // The pose and both velocities are all different from zero, so a reset that returned zeros or
    // kept the old speed would show.
    const CarMotion good{{1, 2, 3}, engine::Quaternion::euler(0, 30, 0), {4, 0, 0}, {0, 1, 0}};
    // Each entry spoils one of the four parts and leaves the rest good, so a guard that skipped
    // any part would let its entry through.
    const CarMotion bad[] = {
        {{nan, 2, 3}, good.rotation, good.velocity, good.angularVelocity},
        {good.position, {0, 0, 0, nan}, good.velocity, good.angularVelocity},
        {good.position, good.rotation, {0, inf, 0}, good.angularVelocity},
        {good.position, good.rotation, good.velocity, {-inf, 0, 0}},
    };
    engine::Log log;
    CarStateGuard guard;
    // This call has to come first: it returns nothing, but it gives the guard the pose that later
    // resets go back to.
    EXPECT_FALSE(guard.check(good, log, "Car").has_value());
    for (const CarMotion& motion : bad) {
        // The same guard sees all four in a row, so a bad motion must not replace the stored pose.
        // Both velocities come back as zero, so the car restarts from rest.
        const auto reset = guard.check(motion, log, "Car");
        ASSERT_TRUE(reset.has_value());
        EXPECT_EQ(reset->position, good.position);
        EXPECT_EQ(reset->rotation, good.rotation);
        EXPECT_EQ(reset->velocity, engine::Vector3());
        EXPECT_EQ(reset->angularVelocity, engine::Vector3());
    }
    // Four bad motions leave one record, which keeps a car that stays broken from filling the log
    // every frame.
    EXPECT_EQ(log.records(engine::LogLevel::Error).size(), 1u);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error,
                             "Car 'Car' went non-finite; it is put back at its last finite pose"));
}

}  // namespace
}  // namespace car_test
