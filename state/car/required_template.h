#pragma once

#include <string>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

// A template by resource path; a missing one throws the engine error that stops the caller.
engine::GameObject& RequiredTemplate(engine::Engine& engine, const std::string& path);
