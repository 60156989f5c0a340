/*
 * Counts the rewarded videos watched for each cash pack, pays the pack's amount once the required
 * number is reached, and keeps the shop panel in step. A click runs WatchCashRewardedVideo, whose
 * ad callback leads to CheckForReward, which stores the new count and, on the last video, goes on
 * to GiveReward. RewardedID carries the chosen pack through these steps, as none of the later ones
 * takes an index. The counts and the cash live in the prefs, and RefreshShopUI redraws the panel
 * from there. IsGameplay selects how the cash is paid and whether opening and closing the panel
 * touches the time scale.
 */
#include "garage/market/shop_handler.h"

#include <string>
#include <typeindex>

#include "engine/base/prefs.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/media/canvas/canvas.h"
#include "engine/media/media.h"
#include "engine/media/tween/tween.h"
#include "garage/customisation/car_customization_manager.h"
#include "services/ads/ads_manager.h"
#include "services/analytics/zq_remote_config.h"
#include "state/prefs/pref_access.h"
#include "state/the_manager.h"

namespace {
// The garage pays a completed pack a moment after the ad closes, whatever the time scale.
constexpr float kGaragePayDelay = 0.2f;

void SetText(const engine::Handle<engine::Text>& text, std::string value) {
    if (engine::Text* t = text.get()) {
        t->text = std::move(value);
    }
}
}  // namespace

// An amount of 5000 gives "5000VideosWatched". Changing a pack's amount therefore changes its key,
// and its count starts again from 0. The player's name is not part of the key, unlike the one for
// cash.
std::string CashRewards::VideosWatchedKey() const {
    return std::to_string(CashRewardAmount) + "VideosWatched";
}

int CashRewards::VideosWatched(const engine::Prefs& prefs) const {
    return prefs.getInt(VideosWatchedKey(), 0);
}

void CashRewards::SetVideosWatched(engine::Prefs& prefs, int count) const {
    prefs.setInt(VideosWatchedKey(), count);
    prefs.save();
}

// With 3 videos required, counts 0 to 2 are incomplete and 3 or more is complete. A pack that
// requires 0 is complete from the start.
bool CashRewards::IsUnlocked(const engine::Prefs& prefs) const {
    return VideosWatched(prefs) >= VideosRequiredToUnlock;
}

void Shop_Handler::Start() {
    engine::Engine& e = engine();
    for (const auto& component : e.findObjectsOfType<engine::Component>(true)) {
        const engine::ComponentType* type = e.registry().find(std::type_index(typeid(*component)));
        // The display is recognised by its registered name, so its class need not be included
        // here. The first match wins; without one the handle stays empty and AddCashGameplay skips
        // the display update.
        if (type && type->name == "UI_Handler") {
            UI_handlerGameplay = component;
            break;
        }
    }
}

void Shop_Handler::OnEnable() {
    RefreshShopUI();
    if (IsGameplay) {
        // Paired with CloseShopUI, which sets the scale to 1 again and not to an earlier value.
        engine().time().setTimeScale(0.0f);
    }
}

void Shop_Handler::RefreshShopUI() {
    engine::Engine& e = engine();
    const engine::Prefs& prefs = e.prefs();
    for (CashRewards& pack : CashRewardPlacements) {
        // Read from the prefs on each refresh, so packs that share a key show the same count after
        // either one is watched.
        const int watched = pack.VideosWatched(prefs);
        SetText(pack.cashReward_text, std::to_string(pack.CashRewardAmount));
        SetText(pack.VideosWatched_text,
                std::to_string(watched) + "/" + std::to_string(pack.VideosRequiredToUnlock));
        const bool complete = pack.IsUnlocked(prefs);
        e.log().info(complete ? "True" : "False");
        if (engine::Button* button = pack.MainButtton.get()) {
            // At 2/3 the button still works; at 3/3 it is switched off, so a finished pack cannot
            // start another ad from its button.
            button->interactable = !complete;
        }
        if (complete) {
            e.log().info("UNLCKED Amc");
        }
    }
    SetText(CashBarText,
            std::to_string(GetPref(prefs, PrefKeys::Cash, TheManager::currentPlayerName)));
}

CashRewards* Shop_Handler::Rewarded() {
    // RewardedID is a registered field and also comes from the button's argument, so it may hold
    // any number. The negative test must come before the cast to size_t, which would turn -1 into
    // a huge index.
    if (RewardedID < 0 || RewardedID >= static_cast<int>(CashRewardPlacements.size())) {
        engine().log().error("Shop_Handler: no cash pack " + std::to_string(RewardedID));
        return nullptr;
    }
    return &CashRewardPlacements[static_cast<std::size_t>(RewardedID)];
}

void Shop_Handler::WatchCashRewardedVideo(int ID) {
    RewardedID = ID;
    // The ad finishes later, when this component may have been destroyed. The callback holds a
    // handle instead of a raw pointer, and does nothing if the handle is empty by then.
    engine::Handle<Shop_Handler> self = engine::handleOf(*this);
    AdsManager::ShowRewardedAd("shp_csh_get", [self] {
        if (Shop_Handler* shop = self.get()) {
            shop->CheckForReward();
        }
    });
}

void Shop_Handler::CheckForReward() {
    CashRewards* pack = Rewarded();
    if (!pack) {
        return;
    }
    engine::Prefs& prefs = engine().prefs();
    // The count is stored before the comparison, so the video just watched is included: with 3
    // required, a stored 2 becomes 3 and goes on to the payment, while a stored 1 becomes 2 and
    // only refreshes the panel.
    pack->SetVideosWatched(prefs, pack->VideosWatched(prefs) + 1);
    if (pack->VideosWatched(prefs) < pack->VideosRequiredToUnlock) {
        RefreshShopUI();
        return;
    }
    if (IsGameplay) {
        GiveReward();
        return;
    }
    // A handle again, since the component can disappear during the delay.
    engine::Handle<Shop_Handler> self = engine::handleOf(*this);
    engine::mediaOf(engine()).tweens().delayedCall(
        kGaragePayDelay,
        [self] {
            if (Shop_Handler* shop = self.get()) {
                shop->GiveReward();
            }
        },
        true);
}

void Shop_Handler::GiveReward() {
    if (IsGameplay) {
        AddCashGameplay();
    } else if (CashRewards* pack = Rewarded()) {
        // The customisation screen adds the amount when it listens; otherwise the count is
        // already spent, so the cash goes straight into the wallet, saved. Never both.
        if (CarCustomizationManager::OnAddCashAmount.listenerCount() > 0) {
            CarCustomizationManager::OnAddCashAmount.raise(pack->CashRewardAmount);
            RefreshShopUI();
            return;
        }
        engine::Prefs& prefs = engine().prefs();
        const std::string& player = TheManager::currentPlayerName;
        // The amount is added to the balance read at this moment: 1200 in the wallet and a pack of
        // 5000 give 6200.
        SetPref(prefs, PrefKeys::Cash,
                GetPref(prefs, PrefKeys::Cash, player) + pack->CashRewardAmount, player);
        prefs.save();
    }
    RefreshShopUI();
}

void Shop_Handler::AddCashGameplay() {
    CashRewards* pack = Rewarded();
    if (!pack) {
        return;
    }
    engine::Engine& e = engine();
    const std::string& player = TheManager::currentPlayerName;
    SetPref(e.prefs(), PrefKeys::Cash,
            GetPref(e.prefs(), PrefKeys::Cash, player) + pack->CashRewardAmount, player);
    if (engine::Component* hud = UI_handlerGameplay.get()) {
        // The handle is typed as a plain Component, so the method is reached through the registry
        // by its name.
        e.registry().invoke(*hud, "UpdateCashUI");
    }
}

void Shop_Handler::CloseShopUI() {
    if (engine::GameObject* panel = shopPanel.get()) {
        panel->SetActive(false);
    }
    if (IsGameplay) {
        // Time runs again before the ad is requested, and whether or not the remote setting allows
        // one.
        engine().time().setTimeScale(1.0f);
    }
    if (ZQRemoteConfig::Intr_shp_cls) {
        AdsManager::ShowInterstitialAd("Intr_shp_cls", false);
    }
}

void RegisterShopHandler(engine::ComponentRegistry& reg) {
    // CashRewards is a plain struct and not a component, so it is registered as a record. It
    // describes the elements of CashRewardPlacements below.
    reg.record<CashRewards>("CashRewards")
        .field("MainButtton", &CashRewards::MainButtton)
        .field("cashReward_text", &CashRewards::cashReward_text)
        .field("CashRewardAmount", &CashRewards::CashRewardAmount)
        .field("VideosWatched_text", &CashRewards::VideosWatched_text)
        .field("VideosRequiredToUnlock", &CashRewards::VideosRequiredToUnlock);
    using S = Shop_Handler;
    reg.add<S>("Shop_Handler")
        .field("shopPanel", &S::shopPanel)
        .field("CashBarText", &S::CashBarText)
        .field("CashRewardPlacements", &S::CashRewardPlacements)
        .field("IsGameplay", &S::IsGameplay)
        .field("RewardedID", &S::RewardedID)
        .method("RefreshShopUI", &S::RefreshShopUI)
        .method("WatchCashRewardedVideo", &S::WatchCashRewardedVideo)
        .method("CheckForReward", &S::CheckForReward)
        .method("GiveReward", &S::GiveReward)
        .method("AddCashGameplay", &S::AddCashGameplay)
        .method("CloseShopUI", &S::CloseShopUI);
}
