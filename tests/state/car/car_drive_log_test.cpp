/*
 * Runs a car scene with a drive log for 3.05 s and counts the engine log records that start with
 * "car ": one per second makes three, and the extra 0.05 s leaves room for the third.
 */
#include <gtest/gtest.h>

#include "state/car/car_drive_log.h"
#include "tests/state/car/car_scene.h"

namespace car_test {
namespace {

TEST(CarDriveLog, WritesTheCarStateOncePerSecondOfGameTime) {
    CarScene scene;
    scene.SpawnCar();
    scene.engine().createObject("Drive Log").AddComponent<CarDriveLog>();
    scene.seconds(3.05f);
    int lines = 0;
    for (const engine::LogRecord& record : scene.engine().log().records()) {
        if (record.text.rfind("car ", 0) == 0) {
            ++lines;
            EXPECT_NE(record.text.find(" km/h gear 1 rpm "), std::string::npos) << record.text;
            EXPECT_NE(record.text.find("drift mode off drifting no"), std::string::npos);
        }
    }
    EXPECT_EQ(lines, 3);
}

}  // namespace
}  // namespace car_test
