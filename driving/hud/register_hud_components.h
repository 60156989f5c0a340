#pragma once

namespace engine {
class ComponentRegistry;
}

// The canvas display and its companions: the display, settings panel, option row,
// drift meter, pickups and speed trap (the nitro charge and the weather live with the car).
void RegisterHudComponents(engine::ComponentRegistry& registry);
void ResetHudStatics();
