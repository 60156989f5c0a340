#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/media/canvas/canvas.h"

// Clicks the button on its object when the P key goes down, while back buttons are active.
class BackButton : public engine::Component {
  public:
    static inline bool BackButtonsActive = true;

    // Turns every back button on or off at once.
    void ChangeBackButtonsStatus(bool active) { BackButtonsActive = active; }

    void Awake() override;
    void Update() override;

    static void ResetStatics() { BackButtonsActive = true; }

  private:
    engine::Handle<engine::Button> _button;
};
