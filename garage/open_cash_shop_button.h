#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class ComponentRegistry;
}  // namespace engine

class CarCustomizationManager;

// The garage top bar's cash-shop button: it shows the customisation screen's pack panel, which
// lives in that screen's own template where a scene binding cannot name it.
class OpenCashShopButton : public engine::Component {
  public:
    engine::Handle<CarCustomizationManager> customisation;

    void OnClick();
};

void RegisterOpenCashShopButton(engine::ComponentRegistry& registry);
