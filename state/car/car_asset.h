#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/engine.h"

// Loads a car data asset through the running engine's resources. A missing or damaged resource
// (or no running engine) logs an error and gives a fresh asset with its default values, so the
// car still drives.
template <class T>
std::shared_ptr<T> LoadCarAsset(std::string_view path) {
    engine::Engine* running = engine::Engine::currentOrNull();
    std::shared_ptr<T> asset = running ? running->resources().load<T>(path) : nullptr;
    if (!asset) {
        if (running) {
            running->log().error("The car asset \"" + std::string(path) +
                                 "\" could not be loaded; using default values");
        }
        asset = std::make_shared<T>();
    }
    return asset;
}
