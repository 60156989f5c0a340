#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

class EnableObjectButton : public engine::Component {
  public:
    engine::Handle<engine::GameObject> objectToEnable;

    // Bound to a button: activates objectToEnable.
    void OnClick();
};
