/*
 * Opens the customisation screen's shop panel on a click, and registers the button with its one
 * handle and its click method.
 */
#include "garage/open_cash_shop_button.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "garage/customisation/car_customization_manager.h"

void OpenCashShopButton::OnClick() {
    CarCustomizationManager* screen = customisation.get();
    // A missing screen and a screen without a shop panel both give null here, so the single check
    // below covers the two cases.
    engine::GameObject* shop = screen ? screen->ShopScreen.get() : nullptr;
    if (!shop) {
        engine::Engine::current().log().error(
            "OpenCashShopButton: no customisation screen with a shop panel is set");
        return;
    }
    shop->SetActive(true);
}

void RegisterOpenCashShopButton(engine::ComponentRegistry& reg) {
    reg.add<OpenCashShopButton>("OpenCashShopButton")
        .field("customisation", &OpenCashShopButton::customisation)
        .method("OnClick", &OpenCashShopButton::OnClick);
}
