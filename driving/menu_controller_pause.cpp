#include <string>

#include "driving/menu_controller.h"
#include "driving/scene_objects.h"
#include "engine/core/engine.h"
#include "engine/media/toolkit/widgets.h"
#include "state/prefs/pref_access.h"
#include "state/the_manager.h"

void MenuController::CashUpdate() {
    if (engine::UiLabel* label = CashTxt.get()) {
        const int cash = GetPref(engine().prefs(), PrefKeys::Cash, TheManager::currentPlayerName);
        label->text = std::to_string(cash);
    }
}

void MenuController::DisableRenderTexture() {
    SetActiveIfAny(renderTexturePanel, false);
}
