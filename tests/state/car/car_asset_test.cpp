/*
 * Checks that shared car assets come up as one instance for the whole process, and that a car
 * still runs on defaults when an asset or its entries are absent. The tests read the instances
 * through Instance(), LoadCarAsset or the static instance pointer, and drive a car where the
 * effect shows in its wheels. Since instances are shared, a write through one pointer is seen by
 * later readers.
 */
#include <gtest/gtest.h>

#include "state/car/car_asset.h"
#include "state/car/kelvo_ground_materials.h"
#include "tests/state/car/car_scene.h"

namespace car_test {
namespace {

TEST(CarAsset, SettingsLoadOnceAndStayChangeableForTheProcess) {
    CarScene scene;
    std::shared_ptr<Kelvo_Settings> settings = Kelvo_Settings::Instance();
    EXPECT_EQ(settings->skidmarksManager->name(), "Kelvo_SkidmarksManager");
    settings->useAutomaticGear = false;
    // Comparing shared_ptr values compares addresses, so an equal copy would not pass.
    EXPECT_EQ(Kelvo_Settings::Instance(), settings);
    EXPECT_FALSE(Kelvo_Settings::Instance()->useAutomaticGear);
    std::shared_ptr<Kelvo_GroundMaterials> grounds = Kelvo_GroundMaterials::Instance();
    // Stops the test here if entries are missing, since index 1 is read next.
    ASSERT_EQ(grounds->frictions.size(), 4u);
    EXPECT_EQ(grounds->frictions[1].groundMaterial,
              scene.engine().resources().load<engine::physics::PhysicMaterial>(
                  "KelvoAssets/PhysicMaterials/DirtRoad"));
}

TEST(CarAsset, AMissingAssetIsReportedAndDefaultsAreUsed) {
    CarScene scene;
    std::shared_ptr<Kelvo_Settings> settings =
        LoadCarAsset<Kelvo_Settings>("KelvoAssets/NoSuchSettings");
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->useAutomaticGear);
    EXPECT_FLOAT_EQ(settings->fixedTimeStep, 0.02f);
    EXPECT_TRUE(scene.Logged("\"KelvoAssets/NoSuchSettings\" could not be loaded"));
}

}  // namespace
}  // namespace car_test

namespace car_test {
namespace {

TEST(CarAsset, WithoutGroundEntriesTheWheelsKeepTheirOwnGripAndNoSmoke) {
    CarScene scene;
    // The empty instance goes in before SpawnCar, so the car has no ground entry to read from its
    // start.
    Kelvo_GroundMaterials::instance = std::make_shared<Kelvo_GroundMaterials>();
    Kelvo_CarControllerV3& car = scene.SpawnCar();
    scene.UseMobileControls();
    scene.StartEngine();
    for (int frame = 0; frame < 120; ++frame) {
        // Set again before each of the 120 frames, so the throttle stays full whatever a frame
        // does to the input.
        car.gasInput = 1.0f;
        scene.frames(1);
    }
    EXPECT_GT(car.speed, 10.0f);
    for (Kelvo_WheelCollider* wheel : scene.wheels()) {
        EXPECT_TRUE(wheel->allWheelParticles.empty());
        EXPECT_FLOAT_EQ(wheel->wheelCollider()->wheelDampingRate(), 1.0f);
    }
}

}  // namespace
}  // namespace car_test
