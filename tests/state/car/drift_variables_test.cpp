#include <gtest/gtest.h>

#include "state/car/car_drive_log.h"
#include "state/car/drift_variables.h"
#include "tests/state/car/car_scene.h"

namespace car_test {
namespace {

TEST(DriftVariables, AngleFollowsOnlyADriftUnderWayAboveWalkingSpeed) {
    struct Case {
        bool wasDrifting;
        float speed;
        float slip;
        float angle;
        bool drifting;
    };
    const Case cases[] = {
        {false, 50.0f, 0.4f, 0.0f, true},    // the first slipping step: no angle yet
        {true, 50.0f, 0.4f, 0.3f, true},     // under way: 0.75 of the slip
        {true, 50.0f, -0.4f, -0.3f, true},   // sliding left keeps the sign
        {true, 1.0f, 0.4f, 0.0f, true},      // at 1 the car counts as standing
        {true, 1.5f, 0.2f, 0.15f, false},    // the angle still follows the last step's drift
        {false, 50.0f, 0.25f, 0.0f, false},  // 0.25 is not yet a drift
        {false, 50.0f, -0.26f, 0.0f, true},
    };
    for (const Case& c : cases) {
        const DriftVariablesState next = NextDriftVariables(c.wasDrifting, c.speed, c.slip);
        EXPECT_FLOAT_EQ(next.driftAngle, c.angle)
            << c.wasDrifting << " " << c.speed << " " << c.slip;
        EXPECT_EQ(next.driftingNow, c.drifting) << c.wasDrifting << " " << c.speed << " " << c.slip;
    }
}

TEST(DriftVariables, ACarSlidingSidewaysDriftsAndCountersItsSteeringThenStopsWhenStraight) {
    CarScene scene;
    Kelvo_CarControllerV3& car = scene.SpawnCar();
    scene.UseMobileControls();
    scene.StartEngine();
    scene.frames(30);  // settled on its wheels
    ASSERT_FALSE(car.driftingNow);
    EXPECT_FLOAT_EQ(car.driftAngle, 0.0f);

    // Forward at 20 m/s with a strong slide to the right.
    scene.body().setVelocity(car.transform().forward() * 20.0f + car.transform().right() * 12.0f);
    ASSERT_TRUE(scene.framesUntil([&] { return car.driftingNow; }, 6));
    EXPECT_FLOAT_EQ(car.driftAngle, 0.0f);  // the first drifting step turns nothing yet
    ASSERT_TRUE(scene.framesUntil([&] { return car.driftAngle != 0.0f; }, 3));
    EXPECT_GT(car.driftAngle, 0.0f);  // sliding to the right

    scene.body().setVelocity({});
    scene.body().setAngularVelocity({});
    ASSERT_TRUE(scene.framesUntil([&] { return !car.driftingNow; }, 60));
    scene.frames(1);
    EXPECT_FLOAT_EQ(car.driftAngle, 0.0f);
}

}  // namespace
}  // namespace car_test
