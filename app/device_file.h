#pragma once

#include <filesystem>

#include "engine/core/engine.h"

namespace app {

// The device the headless player stands in for, before any file is read: a desktop build that
// reports itself as a current phone.
void ApplyDesktopDevice(engine::Engine& engine);

// Reads the device facts from a JSON object file (uniqueId, os, model, systemMemoryMB,
// graphicsMemoryMB, battery, sdkInt, network, density, screen, safeArea, permissions,
// installedPackages, productName, version). Absent fields keep what is set; a field of the
// wrong shape or an unknown field is a warning; a file that cannot be read or is not a JSON
// object is an error naming the file, and nothing changes.
void LoadDeviceFile(const std::filesystem::path& file, engine::Engine& engine);

}  // namespace app
