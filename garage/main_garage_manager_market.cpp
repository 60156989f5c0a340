/*
 * Shows and hides the market overlay in the garage and pays the two top-ups, one in diamonds and
 * one in cash. The overlay is created at the first opening, kept in TheManager's shared references
 * and afterwards only hidden and shown. Opening starts a routine whose handle is held in freezeCo;
 * closing goes through DisableBlur, which stops it and gives the main camera back its normal
 * output. The top-ups depend on a timer value shared with the driving code and write to the
 * current player's preferences.
 */
#include "driving/rewarded_ad_timer.h"
#include "engine/base/math/quaternion.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/media/render/camera.h"
#include "garage/garage_ui.h"
#include "garage/main_garage_manager.h"
#include "garage/market/shop_manager.h"
#include "state/prefs/pref_access.h"
#include "state/the_manager.h"

namespace {
// The garage's top-ups pay only while the driving scene's reward timer has run up.
constexpr float kRewardTimerReady = 0.9f;
constexpr int kTopUpDiamonds = 1;
constexpr int kTopUpCash = 1000;
}  // namespace

void MainGarageManager::OpenMarket() {
    engine::Engine& e = engine();
    // A routine left from an earlier opening is stopped first, so freezeCo refers to the only one
    // running.
    StopRoutine(freezeCo);
    freezeCo = StartRoutine(FreezeFrame());
    engine::GameObject* root = uiRootObject.get();
    const engine::Vector3 here = root ? root->transform().position() : engine::Vector3{};
    // A reference, so that the assignment below stores the new overlay in the shared references
    // for the next opening.
    engine::Handle<engine::GameObject>& market = TheManager::refs.marketParent;
    if (!market) {
        engine::Handle<engine::GameObject> templ =
            e.resources().loadObject("MenuObjects/MarketParent");
        if (!templ) {
            e.log().error("The market overlay \"MenuObjects/MarketParent\" is missing");
            return;
        }
        market = engine::handleOf(e.instantiate(*templ, here, engine::Quaternion::identity()));
    }
    // Done at each opening, because a kept overlay may still stand where the interface root was
    // before.
    market->transform().setPosition(here);
    TheManager::AlphaTweener(*market);
    market->SetActive(true);
    if (ShopManager* shop = TheManager::refs.shopManager.get()) {
        garage_ui::SetActive(shop->background, currentMenu == "Maps");
    }
}

// The labels are refreshed first, as the balances may have changed in the market. The overlay is
// hidden, not destroyed, so OpenMarket can use it again.
void MainGarageManager::CloseMarket() {
    UpdateMainLabels();
    garage_ui::SetActive(TheManager::refs.marketParent, false);
    DisableBlur();
}

// Also called by the back button when the settings close. Without a target texture the camera
// draws to the screen again.
void MainGarageManager::DisableBlur() {
    StopRoutine(freezeCo);
    freezeCo = {};
    if (engine::Camera* camera = mainCamera.get()) {
        camera->targetTexture.reset();
        camera->setEnabled(true);
    }
}

engine::Routine MainGarageManager::FreezeFrame() {
    co_await engine::NextFrame{};
}

// The timer must be above 0.9; exactly 0.9 pays nothing. The labels are refreshed either way.
void MainGarageManager::GiveReward() {
    if (RewardedAdTimer::value > kRewardTimerReady) {
        engine::Prefs& prefs = engine().prefs();
        const std::string& player = TheManager::currentPlayerName;
        SetPref(prefs, PrefKeys::Diamond,
                GetPref(prefs, PrefKeys::Diamond, player) + kTopUpDiamonds, player);
    }
    UpdateMainLabels();
}

// The same test as GiveReward, but paid in cash: a balance of 250 becomes 1250.
void MainGarageManager::GiveReward_2() {
    if (RewardedAdTimer::value > kRewardTimerReady) {
        engine::Prefs& prefs = engine().prefs();
        const std::string& player = TheManager::currentPlayerName;
        SetPref(prefs, PrefKeys::Cash, GetPref(prefs, PrefKeys::Cash, player) + kTopUpCash, player);
    }
    UpdateMainLabels();
}

// Hides both messages, so the caller need not know which reward was shown.
void MainGarageManager::CloseRewardedAdSucces() {
    garage_ui::SetActive(rewardAdSuccesParentCash, false);
    garage_ui::SetActive(rewardAdSuccesParentDiamond, false);
}

void RegisterMainGarageManagerMarket(engine::ComponentBuilder<MainGarageManager>& builder) {
    using M = MainGarageManager;
    builder.field("rewardAdSuccesParentCash", &M::rewardAdSuccesParentCash)
        .field("rewardAdSuccesParentDiamond", &M::rewardAdSuccesParentDiamond)
        .method("CloseMarket", &M::CloseMarket)
        .method("DisableBlur", &M::DisableBlur)
        .routine("FreezeFrame", &M::FreezeFrame)
        .method("GiveReward", &M::GiveReward)
        .method("GiveReward_2", &M::GiveReward_2)
        .method("CloseRewardedAdSucces", &M::CloseRewardedAdSucces)
        .method("ShowRewardedVideoDiamond", &M::ShowRewardedVideoDiamond)
        .method("ShowRewardedVideoCash", &M::ShowRewardedVideoCash)
        .method("AskRewarded", &M::AskRewarded);
}
