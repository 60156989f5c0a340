#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class ComponentRegistry;
class GameObject;
class UiButton;
class UiLabel;
}  // namespace engine

// Marks the market overlay to survive scene loads: it is made once and then only shown and
// hidden by whichever scene opens it.
class MarketParent : public engine::Component {
  public:
    void Awake() override;
};

// The market's diamond-to-cash exchange. Publishes itself in TheManager::refs.shopManager.
class ShopManager : public engine::Component {
  public:
    using Object = engine::Handle<engine::GameObject>;

    int requiredDiamond = 0;
    int cashToBuy = 0;
    int currentCash = 0;
    int currentDiamond = 0;
    engine::Handle<engine::UiLabel> cashLabel;
    engine::Handle<engine::UiLabel> diamondLabel;
    engine::Handle<engine::UiLabel> confirmationLabel;
    Object confirmationParent;
    Object notEnoughDiamondParent;
    Object notEnoughDiamondPivot;
    // Shown only when the market is opened from the map menu.
    Object background;
    std::vector<engine::Handle<engine::UiButton>> allButtons;

    void Awake() override;
    void OnEnable() override;

    void SetWalletValues();
    void AskConfirmation();
    void Confirm();
    void CloseConfirmation();
    void CloseNotEnoughDiamonds();
    void SetActiveAllButtons(bool) {}

  private:
    void ShowNotEnoughDiamonds();
};

// The market's close button: back into the garage or the driving scene, by the current scene.
class CloseMarketButton : public engine::Component {
  public:
    void Click_btn();
    void OnClick();
};

// Top-bar references kept for the designers; nothing reads them.
class UpBarKeeper : public engine::Component {
  public:
    engine::Handle<engine::UiLabel> cashLabel;
    engine::Handle<engine::UiLabel> XPLabel;
    engine::Handle<engine::UiLabel> diamondLabel;
    engine::Handle<engine::UiLabel> title;
    engine::Handle<engine::GameObject> leagueTexture;
    engine::Handle<engine::UiLabel> leagueNumber;
};

void RegisterMarketComponents(engine::ComponentRegistry& registry);
