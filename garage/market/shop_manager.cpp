/*
 * Exchanges diamonds for cash in the market and closes the market again. A purchase starts with
 * requiredDiamond and cashToBuy already set: AskConfirmation checks the balance and puts the
 * question, then Confirm checks it again, moves the amounts and redraws the wallet labels. Both
 * steps turn to the panel for too few diamonds when the balance falls short. The prefs hold the
 * real balances; currentCash and currentDiamond are working copies from the last read. The close
 * button works apart from this and chooses its route by the current scene.
 */
#include "garage/market/shop_manager.h"

#include <string>

#include "driving/menu_controller.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/media/toolkit/widgets.h"
#include "garage/garage_ui.h"
#include "garage/main_garage_manager.h"
#include "services/ads/scene_ad_components.h"
#include "state/prefs/pref_access.h"
#include "state/the_manager.h"

using garage_ui::N0;
using garage_ui::SetActive;
using garage_ui::SetText;

void MarketParent::Awake() {
    engine().keepAcrossLoads(gameObject());
}

void ShopManager::Awake() {
    TheManager::refs.shopManager = engine::handleOf(*this);
}

// Cash and diamonds can change while the market is hidden, so the labels are read afresh each time
// it is enabled.
void ShopManager::OnEnable() {
    SetWalletValues();
}

void ShopManager::SetWalletValues() {
    const engine::Prefs& prefs = engine().prefs();
    SetText(cashLabel, N0(GetPref(prefs, PrefKeys::Cash, TheManager::currentPlayerName)));
    SetText(diamondLabel, N0(GetPref(prefs, PrefKeys::Diamond, TheManager::currentPlayerName)));
}

// The panel and the pivot are tested separately, so one still gets its effect when the other is
// not set.
void ShopManager::ShowNotEnoughDiamonds() {
    if (engine::GameObject* panel = notEnoughDiamondParent.get()) {
        panel->SetActive(true);
        TheManager::AlphaTweener(*panel);
    }
    if (engine::GameObject* pivot = notEnoughDiamondPivot.get()) {
        TheManager::ScaleTweener(*pivot);
    }
}

void ShopManager::AskConfirmation() {
    currentDiamond = GetPref(engine().prefs(), PrefKeys::Diamond, TheManager::currentPlayerName);
    // An exact balance is enough: with 50 required, 50 passes and 49 brings up the other panel.
    // Returning here leaves the question unasked.
    if (currentDiamond < requiredDiamond) {
        ShowNotEnoughDiamonds();
        return;
    }
    // The question is built from the same two fields that Confirm uses, so they must not change
    // between the question and the answer, or the player agrees to other amounts than those shown.
    SetText(confirmationLabel, "Are you sure you wish to get " + N0(cashToBuy) +
                                   " Cash in exchange for " + N0(requiredDiamond) + " Diamonds?");
    if (engine::GameObject* panel = confirmationParent.get()) {
        TheManager::AlphaTweener(*panel);
        panel->SetActive(true);
    }
}

void ShopManager::Confirm() {
    engine::Prefs& prefs = engine().prefs();
    const std::string& player = TheManager::currentPlayerName;
    // Read the balance again: diamonds may have arrived since the question, and a confirm
    // without a passing question must not write a negative balance.
    currentDiamond = GetPref(prefs, PrefKeys::Diamond, player);
    if (currentDiamond < requiredDiamond) {
        // The question is closed first, so the two panels are not left open together.
        SetActive(confirmationParent, false);
        ShowNotEnoughDiamonds();
        return;
    }
    // With 1000 cash and 80 diamonds, an offer of 5000 cash for 50 diamonds leaves 6000 and 30.
    // Both new balances are computed from values read in this call, before either is written.
    currentCash = GetPref(prefs, PrefKeys::Cash, player);
    SetPref(prefs, PrefKeys::Cash, currentCash + cashToBuy, player);
    SetPref(prefs, PrefKeys::Diamond, currentDiamond - requiredDiamond, player);
    SetActive(confirmationParent, false);
    // The two working fields still hold the balances from before the exchange, so the labels are
    // filled from the prefs instead.
    SetWalletValues();
}

void ShopManager::CloseConfirmation() {
    SetActive(confirmationParent, false);
}

void ShopManager::CloseNotEnoughDiamonds() {
    SetActive(notEnoughDiamondParent, false);
}

// Both names are registered as methods; this one forwards, so either leads to the same behaviour.
void CloseMarketButton::Click_btn() {
    OnClick();
}

void CloseMarketButton::OnClick() {
    engine::Engine& e = engine();
    // The route depends on the exact scene name. In a scene with neither of the two names, the
    // click does nothing.
    if (TheManager::currentScene == "MainMenuGarage") {
        if (MainGarageManager* garage = e.findObjectOfType<MainGarageManager>().get()) {
            garage->CloseMarket();
        } else {
            e.log().error("CloseMarketButton: no MainGarageManager in the garage scene");
        }
        // This runs even when no garage manager was found, as the error above does not return.
        if (MainMenuImmersive* immersive = MainMenuImmersive::instance.get()) {
            immersive->ShowMainMenuImmersive();
            immersive->ShowGerageImmersive();
        }
        return;
    }
    if (TheManager::currentScene == "Gameplay") {
        MenuController* menu = e.findObjectOfType<MenuController>().get();
        if (!menu) {
            e.log().error("CloseMarketButton: no MenuController in the driving scene");
            return;
        }
        // The method is called by its registered name, so the string has to follow if that name
        // changes.
        e.registry().invoke(*menu, "CloseMarket");
    }
}

void RegisterMarketComponents(engine::ComponentRegistry& reg) {
    reg.add<MarketParent>("MarketParent");
    using S = ShopManager;
    // The strings are the names the registry knows these members by. They are separate from the
    // C++ names, so renaming a member does not rename its entry.
    reg.add<S>("ShopManager")
        .field("requiredDiamond", &S::requiredDiamond)
        .field("cashToBuy", &S::cashToBuy)
        .field("currentCash", &S::currentCash)
        .field("currentDiamond", &S::currentDiamond)
        .field("cashLabel", &S::cashLabel)
        .field("diamondLabel", &S::diamondLabel)
        .field("confirmationLabel", &S::confirmationLabel)
        .field("confirmationParent", &S::confirmationParent)
        .field("notEnoughDiamondParent", &S::notEnoughDiamondParent)
        .field("notEnoughDiamondPivot", &S::notEnoughDiamondPivot)
        .field("background", &S::background)
        .field("allButtons", &S::allButtons)
        .method("SetWalletValues", &S::SetWalletValues)
        .method("AskConfirmation", &S::AskConfirmation)
        .method("Confirm", &S::Confirm)
        .method("CloseConfirmation", &S::CloseConfirmation)
        .method("CloseNotEnoughDiamonds", &S::CloseNotEnoughDiamonds)
        .method("SetActiveAllButtons", &S::SetActiveAllButtons);
    reg.add<CloseMarketButton>("CloseMarketButton")
        .method("Click_btn", &CloseMarketButton::Click_btn)
        .method("OnClick", &CloseMarketButton::OnClick);
    using U = UpBarKeeper;
    reg.add<U>("UpBarKeeper")
        .field("cashLabel", &U::cashLabel)
        .field("XPLabel", &U::XPLabel)
        .field("diamondLabel", &U::diamondLabel)
        .field("title", &U::title)
        .field("leagueTexture", &U::leagueTexture)
        .field("leagueNumber", &U::leagueNumber);
}
