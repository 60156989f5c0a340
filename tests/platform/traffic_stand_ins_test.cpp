#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "platform/register_platform_components.h"
#include "platform/traffic/traffic_stand_ins.h"
#include "support/engine_test.h"

namespace {

class TrafficStandInsTest : public testsupport::EngineTest {
  protected:
    // Resets the harness with the platform components registered. Adding a component by name, as
    // the last test does, depends on that registration.
    TrafficStandInsTest() {
        testsupport::HarnessOptions options;
        options.registrations.push_back(&RegisterPlatformComponents);
        reset(options);
    }
};

TEST_F(TrafficStandInsTest, TheSystemRecordsItsPlayerAndEachStart) {
    TrafficSystem& traffic = engine().createObject("Traffic").AddComponent<TrafficSystem>();
    engine::GameObject& camera = engine().createObject("Camera");
    EXPECT_FALSE(traffic.started);
    traffic.SetPlayer(engine::handleOf(camera.transform()));
    traffic.StartTraffic();
    EXPECT_EQ(traffic.player.get(), &camera.transform());
    EXPECT_TRUE(traffic.started);
    EXPECT_EQ(traffic.startCount, 1);
}

TEST_F(TrafficStandInsTest, TheSpawnerShowsAndHidesItsCarsAndToleratesNone) {
    TrafficSpawner& spawner = engine().createObject("Spawner").AddComponent<TrafficSpawner>();
    spawner.ShowTrafficCars(false);  // no cars root: nothing happens
    engine::GameObject& cars = engine().createObject("Cars");
    spawner.trafficCarsParent = engine::handleOf(cars);
    spawner.ShowTrafficCars(false);
    // The spawner switches the parent object itself, so the check reads that object's own flag.
    EXPECT_FALSE(cars.activeSelf());
    spawner.ShowTrafficCars(true);
    EXPECT_TRUE(cars.activeSelf());
}

TEST_F(TrafficStandInsTest, TheVehicleCountIsKeptAndANegativeOneIsRefused) {
    TrafficVehicleCount& count =
        engine().createObject("Manager").AddComponent<TrafficVehicleCount>();
    for (auto [asked, kept] : {std::pair{5, 5}, {15, 15}, {0, 0}, {-3, 0}}) {
        count.SetVehicleCount(asked);
        EXPECT_EQ(count.vehicleCount, kept) << asked;
    }
    // The single error belongs to -3; zero is a valid count and is accepted silently.
    EXPECT_EQ(log().count(engine::LogLevel::Error), 1u);
}

TEST_F(TrafficStandInsTest, ScenesCallTheStandInsByName) {
    engine::GameObject& object = engine().createObject("Traffic");
    // The cast is not checked at run time, so the name and the type must agree. A null result
    // passes through it and is caught by the assertion.
    auto* traffic = static_cast<TrafficSystem*>(object.AddComponent("TrafficSystem"));
    ASSERT_NE(traffic, nullptr);
    auto* count = static_cast<TrafficVehicleCount*>(object.AddComponent("TrafficVehicleCount"));
    ASSERT_NE(count, nullptr);
    object.SendMessage("StartTraffic");
    // Both components sit on one object, and each message reaches the one that has a method of
    // that name.
    object.SendMessage("SetVehicleCount", 5);
    EXPECT_TRUE(traffic->started);
    EXPECT_EQ(count->vehicleCount, 5);
}

}  // namespace
