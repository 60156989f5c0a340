#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

class DisableObjectButton : public engine::Component {
  public:
    engine::Handle<engine::GameObject> objectToDisable;

    // Bound to a button: deactivates objectToDisable.
    void OnClick();
};
