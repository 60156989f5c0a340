#include <gtest/gtest.h>

#include <vector>

#include "tests/state/car/car_scene.h"

namespace car_test {
namespace {

class CrashRecorder : public DrivingSceneLink {
  public:
    void CrashedCar(float impact) override { impacts.push_back(impact); }
    std::vector<float> impacts;
};

struct CrashFixture {
    CarScene scene;
    Kelvo_CarControllerV3* car = nullptr;
    CrashRecorder* recorder = nullptr;

    CrashFixture() {
        car = &scene.SpawnCar({0.0f, 3.0f, 0.0f});
        scene.frames(1);
        recorder = &scene.engine().createObject("Recorder").AddComponent<CrashRecorder>();
        TheManager::refs.menuController = engine::handleOf<DrivingSceneLink>(*recorder);
    }
    // One controller physics step with the body moving at `velocity` when it starts.
    void StepAt(const engine::Vector3& velocity) {
        scene.body().setVelocity(velocity);
        car->FixedUpdate();
    }
};

TEST(CarCrash, OneHardHorizontalStopIsReportedOnceAndReArmsAfterACalmStep) {
    CrashFixture f;
    const float speeds[] = {20.0f, 10.0f, 4.0f, 4.0f, 0.0f};
    for (float speed : speeds) {
        f.StepAt({0.0f, 0.0f, speed});
    }
    ASSERT_EQ(f.recorder->impacts.size(), 1u);
    EXPECT_FLOAT_EQ(f.recorder->impacts[0], 10.0f);
    // The calm step re-armed the test: a further hard stop reports again.
    f.StepAt({0.0f, 0.0f, 12.0f});
    f.StepAt({0.0f, 0.0f, 5.0f});
    ASSERT_EQ(f.recorder->impacts.size(), 2u);
    EXPECT_FLOAT_EQ(f.recorder->impacts[1], 7.0f);
}

TEST(CarCrash, AVerticalStopIsNoCrash) {
    CrashFixture f;
    f.StepAt({0.0f, 0.0f, 0.0f});
    f.StepAt({0.0f, -15.0f, 0.0f});
    f.StepAt({0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(f.recorder->impacts.empty());
}

TEST(CarCrash, NothingRunsInTheGarage) {
    CrashFixture f;
    TheManager::menu = true;
    const float speedBefore = f.car->speed;
    f.StepAt({0.0f, 0.0f, 20.0f});
    f.StepAt({0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(f.recorder->impacts.empty());
    EXPECT_EQ(f.car->speed, speedBefore);
}

// The crash test runs while the car is held for a screen too, and sideways stops count like
// forward ones (only the horizontal speed matters).
TEST(CarCrash, AHeldCarAndASidewaysStopReportToo) {
    CrashFixture f;
    f.car->canControl = false;
    f.StepAt({0.0f, 0.0f, 0.0f});
    f.StepAt({12.0f, -3.0f, 9.0f});  // 15 m/s horizontally
    f.StepAt({3.0f, 20.0f, 4.0f});   // 5 m/s horizontally: a drop of 10
    ASSERT_EQ(f.recorder->impacts.size(), 1u);
    EXPECT_FLOAT_EQ(f.recorder->impacts[0], 10.0f);
}

}  // namespace
}  // namespace car_test
