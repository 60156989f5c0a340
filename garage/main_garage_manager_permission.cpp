// The storage-permission flow's garage side: the automatic ask and the restart once granted.
#include "engine/core/engine.h"
#include "engine/core/scenes.h"
#include "garage/ask_permission_button.h"
#include "garage/garage_ui.h"
#include "garage/main_garage_manager.h"

namespace {
constexpr float kAskDelay = 0.3f;
constexpr float kThanksBeforeFade = 0.2f;
constexpr float kFadeBeforeRestart = 0.5f;
}  // namespace

engine::Routine MainGarageManager::AskPermissionCoroutine() {
    co_await engine::WaitForSeconds{kAskDelay};
    // An unset apb is logged and the routine ends without asking, so the panels stay as they were.
    if (AskPermissionButton* button = apb.get()) {
        button->AskPermission(AskPermissionButton::kAskedByGarage);
    } else {
        engine::Engine::current().log().error("MainGarageManager: no AskPermissionButton (apb)");
    }
}

void MainGarageManager::PermissionGranted() {
    StartRoutine(PermissionGrantedCoroutine());
}

// The thanks panel goes up and the other three panels go down in the same step. The scene load is
// requested about 0.7 s later: 0.2 s of thanks, then 0.5 s for the fader.
engine::Routine MainGarageManager::PermissionGrantedCoroutine() {
    garage_ui::SetActive(thanksForPermissionParent, true);
    garage_ui::SetActive(permissionRequiredWindowParent, false);
    garage_ui::SetActive(permissionDeniedParent, false);
    garage_ui::SetActive(permissionAskParent, false);
    co_await engine::WaitForSeconds{kThanksBeforeFade};
    // The fader has to be active before the second wait, or the scene would change with no fade in
    // front of it.
    garage_ui::SetActive(restartSceneFirstFader, true);
    co_await engine::WaitForSeconds{kFadeBeforeRestart};
    // Straight back into the garage: nothing needs the loading scene's clean-up here.
    engine::Engine::current().scenes().load("MainMenuGarage");
}
