/*
 * Turns main menu button clicks into a switch between the menu and shop panels and a call on the
 * garage manager. Shop_click and MainMenu_click switch the panels at once and leave the car
 * display to a routine one frame later, while Drive_click calls the manager straight away.
 */
#include "garage/main_menu_script.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "garage/main_garage_manager.h"

namespace {

void SetActive(const engine::Handle<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.get()) {
        o->SetActive(active);
    }
}

}  // namespace

void MainMenuScript::Drive_click() {
    SetActive(main_menu, false);
    // The same panel as Shop_click opens here; the difference is that DriveButton then takes over.
    SetActive(shop, true);
    MainGarageManager::instance->DriveButton();
}

void MainMenuScript::Shop_click(int /*isShop*/) {
    SetActive(main_menu, false);
    SetActive(shop, true);
    StartRoutine(ShowSameCarNextFrame());
}

void MainMenuScript::MainMenu_click() {
    SetActive(main_menu, true);
    SetActive(shop, false);
    StartRoutine(ShowSameCarNextFrame());
}

void MainMenuScript::More_apps_click() {
    engine::Engine::current().application().openUrl(moreAppsUrl);
}

engine::Routine MainMenuScript::ShowSameCarNextFrame() {
    co_await engine::NextFrame{};
    // The manager is looked up after the wait, so the one current on this frame is used.
    MainGarageManager::instance->UpdateShowingCar();
}

void RegisterMainMenuScript(engine::ComponentRegistry& reg) {
    using M = MainMenuScript;
    reg.add<M>("MainMenuScript")
        .field("main_menu", &M::main_menu)
        .field("shop", &M::shop)
        .field("loading", &M::loading)
        .field("moreAppsUrl", &M::moreAppsUrl)
        .method("Drive_click", &M::Drive_click)
        .method("Shop_click", &M::Shop_click)
        .method("MainMenu_click", &M::MainMenu_click)
        .method("More_apps_click", &M::More_apps_click)
        .method("Rate_us_click", &M::Rate_us_click);
}
