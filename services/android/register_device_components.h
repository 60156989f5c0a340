#pragma once

namespace engine {
class ComponentRegistry;
}

// The native dialogs' bridge, the internet check, the notification prompt and the rate dialogs.
void RegisterDeviceComponents(engine::ComponentRegistry& registry);
