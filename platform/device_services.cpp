/*
 * Thin helpers that query device facts or pass settings on to the engine's clock and memory
 * control.
 */
#include "platform/device_services.h"

#include <algorithm>

#include "engine/base/device.h"
#include "engine/base/memory.h"
#include "engine/core/time.h"

namespace platform {

void SetTargetFrameRate(engine::Time& time, int framesPerSecond) {
    time.setTargetFrameRate(framesPerSecond);
}

// Every reachability value other than these two counts as offline.
bool IsInternetReachable(const engine::DeviceInfo& device) {
    return device.reachability == engine::NetworkReachability::CarrierData ||
           device.reachability == engine::NetworkReachability::LocalNetwork;
}

// Compares whole names with case, so a prefix of an installed name does not match.
bool IsPackageInstalled(const engine::DeviceInfo& device, std::string_view packageName) {
    return std::find(device.installedPackages.begin(), device.installedPackages.end(),
                     packageName) != device.installedPackages.end();
}

void EnableGarbageCollection(engine::MemoryControl& memory) {
    memory.setAutomaticCollection(true);
    memory.collectFull();
}

}  // namespace platform
