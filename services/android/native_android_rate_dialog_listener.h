#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace engine

// A rate dialog placed as a template: the player picks stars, then rates in the store or
// leaves. The game stands still while it is open. Star objects are named "1" to "5".
class NativeAndroidRateDialogListener : public engine::Component {
  public:
    std::shared_ptr<engine::Sprite> passiveStar;
    std::shared_ptr<engine::Sprite> activeStar;
    engine::Handle<engine::Text> title;
    std::vector<engine::Handle<engine::Image>> stars;
    engine::Handle<engine::GameObject> finalPanel;
    engine::Handle<engine::Button> rateButton;
    engine::Handle<engine::Button> exitButton;
    int index = 1;  // the chosen star

    void Start() override;
    void starsClicked(engine::Handle<engine::GameObject> star);
    void rateInStoreClicked();
    void laterBtnClicked();
};
