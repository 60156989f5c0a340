#pragma once

namespace engine {
class ComponentRegistry;
}

// Registers the stand-ins of the packages placed in the scenes (traffic, sky, minimap) with their
// content fields and the methods the game calls by name.
void RegisterPlatformComponents(engine::ComponentRegistry& registry);
