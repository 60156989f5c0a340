#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Text;
}

// The iOS rate menu placed as a template: "loading" for a moment, then its OK text. The game
// stands still while it is open.
class IOSRateMenuSupportManager : public engine::Component {
  public:
    engine::Handle<engine::Text> txt_Loading;
    engine::Handle<engine::Text> txt_Ok;
    float timer = 1.0f;

    void Start() override;
    void Update() override;
    void okButtonCLicked();
};
