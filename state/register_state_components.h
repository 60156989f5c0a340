#pragma once

namespace engine {
class ComponentRegistry;
class Engine;
}  // namespace engine

// Registers the game-state, scene-flow and small shared components with their content fields
// and the methods buttons and animation events call. The media components must be registered
// first (some of these derive from them).
void RegisterStateComponents(engine::ComponentRegistry& registry);

// Puts the game's process-wide statics back to their start values: TheManager, the Loader's
// target, the back-button switch and the device checker.
void ResetStateStatics();

// Resets the statics when `engine` shuts down, so the next engine starts clean.
void AddStateResetHooks(engine::Engine& engine);
