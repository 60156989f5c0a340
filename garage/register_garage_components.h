#pragma once

namespace engine {
class ComponentRegistry;
class Engine;
}  // namespace engine

// Registers the garage scene's components (after the media, state, car and driving ones).
void RegisterGarageComponents(engine::ComponentRegistry& registry);

// Puts the garage's statics back to their start values.
void ResetGarageStatics();

// Resets the garage statics when `engine` shuts down, so the next engine starts clean.
void AddGarageResetHooks(engine::Engine& engine);
