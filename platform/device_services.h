#pragma once

#include <string_view>

namespace engine {
class DeviceInfo;
class MemoryControl;
class Time;
}  // namespace engine

// The phone's services as the game asks for them. Headless, each one reads or records the
// engine's device facts, clock and memory facade, which tests and the headless player set.
namespace platform {

// The application's frame-rate cap (recorded; the headless loop does not sleep).
void SetTargetFrameRate(engine::Time& time, int framesPerSecond);

// The network can be reached over the carrier's data network or a local network.
bool IsInternetReachable(const engine::DeviceInfo& device);

// Some installed app has exactly this package name.
bool IsPackageInstalled(const engine::DeviceInfo& device, std::string_view packageName);

// Automatic collection back on, then a full collection.
void EnableGarbageCollection(engine::MemoryControl& memory);

}  // namespace platform
