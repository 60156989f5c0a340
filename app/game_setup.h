#pragma once

#include <filesystem>

#include "engine/core/engine.h"

namespace app {

// The engine configuration of the game: its content, data folder and every component
// library's registration.
engine::EngineConfig GameConfig(const std::filesystem::path& contentDir,
                                const std::filesystem::path& dataDir);

// Hooks the engine modules (media, physics) into a new engine's frame loop.
void InstallSystems(engine::Engine& engine);

}  // namespace app
