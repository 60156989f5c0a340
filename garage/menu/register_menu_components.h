#pragma once

namespace engine {
class ComponentRegistry;
}

// The main menu's components: "UIMenu", "MenuPanelManager", "GenderSelector",
// "UniversalYesNoPanel".
void RegisterMenuComponents(engine::ComponentRegistry& registry);
void ResetMenuStatics();
