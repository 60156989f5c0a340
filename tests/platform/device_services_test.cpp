/*
 * Checks the small device services against plain engine objects, with no running engine: each call
 * gets the device, clock or memory control it works on as an argument. The tests set or read that
 * object directly to see the effect.
 */
#include <gtest/gtest.h>

#include "engine/base/device.h"
#include "engine/base/memory.h"
#include "engine/core/time.h"
#include "platform/device_services.h"

namespace {

TEST(DeviceServices, TheNetworkCountsOverCarrierDataOrALocalNetwork) {
    engine::DeviceInfo device;
    EXPECT_TRUE(platform::IsInternetReachable(device)) << "a local network by default";
    using R = engine::NetworkReachability;
    for (auto [reachability, reachable] :
         {std::pair{R::None, false}, {R::CarrierData, true}, {R::LocalNetwork, true}}) {
        device.reachability = reachability;
        EXPECT_EQ(platform::IsInternetReachable(device), reachable);
    }
}

TEST(DeviceServices, APackageIsInstalledOnlyByItsExactName) {
    engine::DeviceInfo device;
    EXPECT_FALSE(platform::IsPackageInstalled(device, "com.example.a")) << "none by default";
    device.installedPackages = {"com.example.a", "com.example.b"};
    // The near misses differ by case, by a missing last part or by being empty, so neither a
    // prefix nor a case-blind match would pass.
    for (auto [name, installed] : {std::pair{"com.example.b", true},
                                   {"com.example.A", false},
                                   {"com.example", false},
                                   {"", false}}) {
        EXPECT_EQ(platform::IsPackageInstalled(device, name), installed) << name;
    }
}

TEST(DeviceServices, FrameRateIsRecordedAndCollectionComesBackOnWithAFullPass) {
    engine::Time time;
    // -1 means that no target has been set yet.
    EXPECT_EQ(time.targetFrameRate(), -1);
    platform::SetTargetFrameRate(time, 60);
    EXPECT_EQ(time.targetFrameRate(), 60);

    engine::FakeMemoryControl memory;
    memory.setAutomaticCollection(false);
    platform::EnableGarbageCollection(memory);
    EXPECT_TRUE(memory.automaticCollection());
    // Switching collection back on also runs one full pass at once, counted here.
    EXPECT_EQ(memory.fullCollections, 1);
}

}  // namespace
