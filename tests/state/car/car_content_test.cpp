/*
 * Checks the shipped car content against what the assembly code reads from it. One test builds
 * each car in an assembly scene and looks for logged errors, while the others load the prefabs and
 * wheel templates directly and compare names, components and child order. The car ids in kCars tie
 * it together: prefab names, brake light materials and the stock properties are all looked up from
 * them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/render/material.h"
#include "engine/physics/collider_components.h"
#include "state/car/car_lens_flares.h"
#include "state/car/stock_car_properties.h"
#include "tests/state/car/car_assembly_scene.h"

namespace car_test {
namespace {

// A new car has to be added here as well, because the per-car tests loop over this list.
const std::vector<std::string> kCars = {"010", "020", "030"};

TEST(CarContent, TheCarsLoadInShowroomOrder) {
    CarScene scene;
    std::vector<std::string> names;
    for (const auto& car : scene.engine().resources().loadAllObjects("CarPrefabs")) {
        names.push_back(car->name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"010_Car", "020_Car", "030_Car"}));
}

TEST(CarContent, EveryCarAssemblesWithoutAnError) {
    for (const std::string& id : kCars) {
        // A new scene for each car keeps one car's log records from counting against the next.
        AssemblyScene s;
        s.SaveCar(id);
        s.Build(id);
        s.frames(3);
        EXPECT_EQ(s.Errors(), 0u) << id;
        // The count above tells how many errors there were; this pass puts the text of each one in
        // the test output.
        for (const engine::LogRecord& r : s.engine().log().records()) {
            EXPECT_NE(r.level, engine::LogLevel::Error) << id << ": " << r.text;
        }
        EXPECT_TRUE(TheManager::carInstantiated) << id;
    }
}

TEST(CarContent, EachCarCarriesWhatTheAssemblyReads) {
    CarScene scene;
    engine::Resources& res = scene.engine().resources();
    // The calipers are compared with this list by position, so the order matters here, not just
    // the names.
    const std::vector<std::string> wheelOrder = {"FrontLeft", "FrontRight", "RearLeft",
                                                 "RearRight"};
    for (const std::string& id : kCars) {
        engine::GameObject& car = *res.loadObject("CarPrefabs/" + id + "_Car");
        const StockCarProperties& stock = *car.component<StockCarProperties>();
        EXPECT_EQ(stock.carID, id);
        EXPECT_GT(stock.stockOffroadAbility, 0.0f) << id;
        EXPECT_TRUE(res.loadObject("Wheels/Rims/" + stock.stockRimID)) << id;
        EXPECT_TRUE(res.loadObject("Wheels/Tires/" + stock.stockTireType + "/" +
                                   stock.stockTireSizeID + "_Tire"))
            << id;
        EXPECT_TRUE(res.load<engine::Material>("BrakeLightMaterials/" + id)) << id;
        EXPECT_FLOAT_EQ(car.component<engine::physics::Rigidbody>()->mass, stock.weight) << id;

        const CarKeeper& keeper = *car.component<CarKeeper>();
        // The six pitch values are required just for cars that have the pitch update switched on.
        if (keeper.updateEnginePitch) {
            EXPECT_EQ(keeper.enginePitch.size(), 6u) << id;
        }
        EXPECT_TRUE(keeper.hoodCameraTransform && keeper.insideCameraTransform &&
                    keeper.wheelTransforms && keeper.shadowProjector)
            << id;

        EXPECT_TRUE(car.transform().findChild("c")) << id;
        const LensFlaresArray& lights = *car.component<LensFlaresArray>();
        ASSERT_TRUE(lights.headlights) << id;
        // Must hold before childAt(0) is read below.
        ASSERT_GT(lights.headlights->childCount(), 0) << id;
        EXPECT_TRUE(lights.headlights->childAt(0).component<FrontLens>()) << id;
        EXPECT_TRUE(lights.brakelights->childAt(0).component<RearLensFlare>()) << id;

        std::vector<std::string> calipers;
        // Collects the tagged calipers in hierarchy order, parents before children, so moving a
        // wheel in the prefab changes the result.
        car.visitPreOrder(true, [&](const engine::GameObject& o) {
            if (o.hasTag("caliper")) {
                calipers.push_back(o.name());
            }
            return true;
        });
        ASSERT_EQ(calipers.size(), 4u) << id;
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(calipers[i], wheelOrder[i] + "Caliper") << id;
        }
        // Handlers that test a collider's tag see the car.
        for (const auto& collider : car.componentsInChildren<engine::physics::BoxCollider>(true)) {
            EXPECT_EQ(collider->gameObject().tag(), "Player") << id;
        }
        EXPECT_EQ(car.tag(), "Player");
    }
}

TEST(CarContent, EveryTyreSizeAndRimHasATemplate) {
    CarScene scene;
    engine::Resources& res = scene.engine().resources();
    for (int i = 1; i <= 8; ++i) {
        // Gives three-digit ids: 1 becomes "010" and 8 becomes "080".
        const std::string id = (i < 10 ? "0" : "") + std::to_string(i * 10);
        EXPECT_TRUE(res.loadObject("Wheels/Rims/" + id)) << id;
        // Rims run to "080" but Standard tyres stop at "070", so the last pass checks a rim alone.
        if (i <= 7) {
            EXPECT_TRUE(res.loadObject("Wheels/Tires/Standard/" + id + "_Tire")) << id;
        }
    }
}

}  // namespace
}  // namespace car_test
