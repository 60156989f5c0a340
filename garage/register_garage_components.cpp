/*
 * Gathers the garage's component registrations behind one call and the clearing of its static
 * state behind another. The shutdown hook connects that clearing to the life of an engine.
 */
#include "garage/register_garage_components.h"

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "garage/ask_permission_button.h"
#include "garage/camera_rotate_around_object.h"
#include "garage/camera_rotate_button.h"
#include "garage/customisation/car_customization_manager.h"
#include "garage/customisation/car_upgrade_manager.h"
#include "garage/customisation/register_customisation_components.h"
#include "garage/customisation/upgrade_record.h"
#include "garage/garage_buttons.h"
#include "garage/garage_camera_controller.h"
#include "garage/garage_menu_return.h"
#include "garage/main_garage_manager.h"
#include "garage/main_menu_script.h"
#include "garage/maps/map_keeper.h"
#include "garage/market/shop_handler.h"
#include "garage/market/shop_manager.h"
#include "garage/menu/register_menu_components.h"
#include "garage/open_cash_shop_button.h"

// Some of these calls cover a whole group: RegisterMenuComponents alone adds four components.
void RegisterGarageComponents(engine::ComponentRegistry& registry) {
    RegisterCameraRotateAroundObject(registry);
    RegisterCameraRotateButton(registry);
    RegisterGarageCameraController(registry);
    RegisterMainGarageManager(registry);
    RegisterMainMenuScript(registry);
    RegisterMapComponents(registry);
    RegisterGarageButtons(registry);
    RegisterGarageMenuReturn(registry);
    RegisterOpenCashShopButton(registry);
    RegisterCustomisationComponents(registry);
    RegisterMarketComponents(registry);
    RegisterShopHandler(registry);
    RegisterAskPermissionButton(registry);
    upgrade_record::RegisterUpgradeRecord(registry);
    RegisterCarUpgradeManager(registry);
    RegisterCarCustomizationManager(registry);
    RegisterMenuComponents(registry);
}

// Statics survive the engine whose objects they refer to. A new static in the garage needs its
// reset added here, or its value passes to the next engine in the same process.
void ResetGarageStatics() {
    MainGarageManager::instance = {};
    CarCustomizationManager::OnAddCashAmount.clear();
    MainMenuScript::ResetStatics();
    ResetMenuStatics();
}

void AddGarageResetHooks(engine::Engine& engine) {
    // The lambda captures nothing, so it does not depend on garage objects still existing at
    // shutdown. Each call adds another hook, so one call per engine is enough.
    engine.addShutdownHook([] { ResetGarageStatics(); });
}
