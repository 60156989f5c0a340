#pragma once

namespace engine {
class ComponentRegistry;
}

// The canvas display and its companions: the display, settings panel, weather, option row,
// drift meter, nitro charge, pickups and speed trap.
void RegisterHudComponents(engine::ComponentRegistry& registry);
void ResetHudStatics();
