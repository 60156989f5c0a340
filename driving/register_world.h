#pragma once

#include "engine/core/registry.h"

class MenuController;

// The world's props and pedestrians.
void RegisterWorldComponents(engine::ComponentRegistry& reg);

// The controller's world-zone, pickup, message and pause-menu fields and operations, added to
// its registration.
void AddWorldAndPauseEntries(engine::ComponentBuilder<MenuController>& m);
