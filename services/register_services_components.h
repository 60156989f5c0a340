#pragma once

namespace engine {
class ComponentRegistry;
class Engine;
}  // namespace engine

// Registers the ad, analytics and remote-configuration components and the ad settings asset.
void RegisterServicesComponents(engine::ComponentRegistry& registry);

// Puts every service static back to its start value (the facade's and the services' instances,
// the ad switches, the remote values, the ids read).
void ResetServicesStatics();

// Resets the service statics when `engine` shuts down, so the next engine starts clean.
void AddServicesResetHooks(engine::Engine& engine);

// Makes the native dialogs' bridge object once the game is loaded, before the first scene.
void AddServicesStartupHooks(engine::Engine& engine);
