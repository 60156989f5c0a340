#pragma once

#include "driving/menu_controller.h"
#include "engine/core/registry.h"

// The event components, and the events' fields and operations of MenuController.
void RegisterEventComponents(engine::ComponentRegistry& registry);
void AddMenuControllerEventMembers(engine::ComponentBuilder<MenuController>& builder);
