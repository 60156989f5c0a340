#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {
class ComponentRegistry;
class GameObject;
}  // namespace engine

// The main menu's buttons, and two values the driving scene reads.
class MainMenuScript : public engine::Component {
  public:
    // The price of the first car the player does not own; 0 when every car is owned.
    static inline int carPriceGameplayPopup = 0;
    // Set and cleared by the driving scene.
    static inline bool gameplayBuyCarClick = false;

    engine::Handle<engine::GameObject> main_menu;
    engine::Handle<engine::GameObject> shop;
    engine::Handle<engine::GameObject> loading;
    // The makers' page on the app store.
    std::string moreAppsUrl;

    void Awake() override {}
    void Start() override {}
    void Drive_click();
    // isShop is not used.
    void Shop_click(int isShop);
    void MainMenu_click();
    void More_apps_click();
    void Rate_us_click() {}

    static void ResetStatics() {
        carPriceGameplayPopup = 0;
        gameplayBuyCarClick = false;
    }

  private:
    engine::Routine ShowSameCarNextFrame();
};

void RegisterMainMenuScript(engine::ComponentRegistry& registry);
