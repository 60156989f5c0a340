#pragma once

namespace engine {
class ComponentRegistry;
}

// The paint, plating, picker, slider, selector and stance components of the older menus.
void RegisterCustomisationComponents(engine::ComponentRegistry& registry);
