#pragma once

namespace engine {
class ComponentRegistry;
class Engine;
}  // namespace engine

// Registers the driving scene's components with their content fields and the methods buttons,
// triggers and tweens call by name. The media, state and car components come first (the
// controller derives from the car's DrivingSceneLink and takes its content name over).
void RegisterDrivingComponents(engine::ComponentRegistry& registry);

// Puts the driving scene's statics back to their start values.
void ResetDrivingStatics();

// Resets the driving statics when `engine` shuts down, so the next engine starts clean.
void AddDrivingResetHooks(engine::Engine& engine);
