/*
 * Scene components that fit ads around the game's own screens: a timed interstitial break, a
 * medium rectangle tied to a panel, and small switches for ad objects. InGameAd runs in a cycle:
 * it waits, freezes the game, counts down and opens the break panel, then ShowTimerInterstitial
 * unfreezes the game and starts the next wait. Mrec_Ad_Handler shows and hides with its own object
 * and moves its panel to suit the remote switches. Those ads go through static AdsManager calls,
 * and ZQRemoteConfig is read at the moment of each decision.
 */
#include "services/ads/scene_ad_components.h"

#include <array>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/media/canvas/canvas.h"
#include "engine/physics/collider_components.h"
#include "services/ads/ad_constants.h"
#include "services/ads/ads_manager.h"
#include "services/analytics/zq_remote_config.h"

namespace {

constexpr const char* kTimerPlacement = "Intr_timer_ad";
constexpr float kCountStepSeconds = 0.5f;
constexpr float kAfterCountSeconds = 0.1f;
constexpr float kCounterHideSeconds = 0.1f;
constexpr float kExitResetSeconds = 15.0f;

// Indexed by the numeric value of Mrec_ad_placement, so the order must follow that enum. The
// strings are handed to AdsManager as written, odd spellings included.
constexpr std::array<std::string_view, 8> kPlacementNames = {
    "Mrec",       "Mrec_timer_ad",   "Mrec_rateus", "serisly_dmg",
    "bck_to_grg", "driving_loading", "quit_pnl",    "sting_pnl"};

void SetActive(const engine::Handle<engine::GameObject>& object, bool active) {
    if (engine::GameObject* target = object.get()) {
        target->SetActive(active);
    }
}

}  // namespace

std::string_view PlacementName(Mrec_ad_placement placement) {
    // A negative value turns into a very large index, so it falls back to "Mrec" just like one
    // past the end.
    const auto index = static_cast<std::size_t>(placement);
    return index < kPlacementNames.size() ? kPlacementNames[index] : "Mrec";
}

// --- InGameAd ---

void InGameAd::Awake() {
    // The first live component keeps the slot; a later one stays in its scene without taking over.
    if (!instance) {
        instance = engine::handleOf(*this);
    }
}

void InGameAd::Start() {
    CheckScenerio();
}

void InGameAd::CheckScenerio() {
    // The setting is the wait in seconds, and 0 or less turns the breaks off. It is read again for
    // each cycle, so a changed value applies from the next break.
    if (ZQRemoteConfig::Intr_timer_ad > 0 && AdConstants::shouldDisplayAds()) {
        StartRoutine(BreakRoutine(static_cast<float>(ZQRemoteConfig::Intr_timer_ad)));
    }
}

void InGameAd::SetNumbering(const char* text) {
    if (engine::Text* label = numbering.get()) {
        label->text = text;
    }
}

// From the freeze to the panel takes three steps of 0.5 and a last 0.1, or 1.6 real seconds. The
// routine ends with the game still frozen; ShowTimerInterstitial is what sets time going again.
engine::Routine InGameAd::BreakRoutine(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    engine().time().setTimeScale(0.0f);
    // The game is frozen now, so the count-down runs on real time.
    SetActive(adCounter, true);
    SetNumbering("Loading AD in 3");
    co_await engine::WaitForRealSeconds{kCountStepSeconds};
    SetNumbering("Loading AD in 2");
    co_await engine::WaitForRealSeconds{kCountStepSeconds};
    SetNumbering("Loading AD in 1");
    co_await engine::WaitForRealSeconds{kCountStepSeconds};
    co_await engine::WaitForRealSeconds{kAfterCountSeconds};
    SetActive(adCounter, false);
    SetActive(AdBreakPanel, true);
}

void InGameAd::ShowTimerInterstitial() {
    AdsManager::ShowInterstitialAd(kTimerPlacement, false);
    SetActive(AdBreakPanel, false);
    // Sets normal speed rather than the speed before the break. The next wait runs on game time,
    // so it could not pass while the scale stayed at 0.
    engine().time().setTimeScale(1.0f);
    CheckScenerio();
}

// --- Mrec_Ad_Handler ---

void Mrec_Ad_Handler::OnEnable() {
    ShowForce();
}

void Mrec_Ad_Handler::ShowForce() {
    if (CanShow) {
        // Only two placements have a remote switch; the others pass. A closed gate shows nothing,
        // yet the panel is still placed and the event still fires. RcPlacement picks the switch,
        // while MaxPlacement picks the name sent with the ad.
        bool gate = true;
        if (RcPlacement == Mrec_ad_placement::Mrec_rateus) {
            gate = ZQRemoteConfig::Mrec_rateus;
        } else if (RcPlacement == Mrec_ad_placement::Mrec_timer_ad) {
            gate = ZQRemoteConfig::Mrec_timer_ad;
        }
        if (gate) {
            ShowMrec();
        }
    } else {
        HideMrec();
    }
    AdjustPanel();
    OnENableEvent.invoke();
}

void Mrec_Ad_Handler::OnDisable() {
    HideMrec();
    OnDisableEvent.invoke();
}

void Mrec_Ad_Handler::ShowMrec() {
    AdsManager::ShowMrec(std::string(PlacementName(MaxPlacement)));
    ++ShowCallCount;
}

void Mrec_Ad_Handler::HideMrec() {
    engine().log().info(std::to_string(ShowCallCount) + "adadadadadadada");
    // Only the last counted show is really hidden. With a count of 2, the first call leaves the
    // rectangle up and lowers the count to 1; the second hides it and reaches 0.
    if (ShowCallCount <= 1) {
        AdsManager::HideMrec();
    }
    --ShowCallCount;  // may go below 0 when a handler hides without having shown
}

void Mrec_Ad_Handler::AdjustPanel() {
    engine().log().info("MREC WTF222");
    engine::RectTransform* on = Mrec_Rc_onPos.get();
    engine::RectTransform* off = Mrec_Rc_offPos.get();
    // CopyPosition dereferences panel without a check, so a missing one has to stop here.
    if (panel.get() == nullptr || on == nullptr || off == nullptr) {
        return;
    }
    engine().log().info("MREC WTF22");
    switch (RcPlacement) {
        case Mrec_ad_placement::Mrec:
            // This placement has no remote switch, so it takes the "on" position every time.
            CopyPosition(*on);
            break;
        case Mrec_ad_placement::Mrec_timer_ad:
        case Mrec_ad_placement::Mrec_rateus: {
            engine().log().info("MREC WTF");
            const bool shown = RcPlacement == Mrec_ad_placement::Mrec_timer_ad
                                   ? ZQRemoteConfig::Mrec_timer_ad
                                   : ZQRemoteConfig::Mrec_rateus;
            if (shown) {
                engine().log().info("MREC WTF2");
                CopyPosition(*on);
            } else {
                engine().log().info("MREC WTF3");
                CopyPosition(*off);
            }
            break;
        }
        // Other placements leave the panel where the scene put it.
        default:
            break;
    }
}

// Anchors and pivot are copied too, because anchoredPosition is measured from them and would land
// elsewhere on its own.
void Mrec_Ad_Handler::CopyPosition(const engine::RectTransform& from) {
    engine::RectTransform& target = *panel;
    target.anchorMin = from.anchorMin;
    target.anchorMax = from.anchorMax;
    target.pivot = from.pivot;
    target.anchoredPosition = from.anchoredPosition;
}

// --- the small ones ---

void hideMrec::OnEnable() {
    // Goes straight to AdsManager, so no handler's ShowCallCount changes.
    AdsManager::HideMrec();
}

void ImmersiveAds_Handling::Start() {
    // With the switch on, the objects keep the state the scene gave them; otherwise each one
    // listed is turned off.
    if (ZQRemoteConfig::Im_all) {
        return;
    }
    for (const auto& object : Im_home) {
        SetActive(object, false);
    }
}

void MainMenuImmersive::Awake() {
    if (MainMenuImmersive* older = instance.get(); older != nullptr && older != this) {
        engine().destroy(*older);
    } else {
        instance = engine::handleOf(*this);
    }
    // Runs after either branch, so both ad objects begin hidden.
    SetActive(mainMenuImmersiveAd, false);
    SetActive(gerageImmersiveAd, false);
}

void MainMenuImmersive::HideMainMenuImmersiveAd() {
    SetActive(mainMenuImmersiveAd, false);
}

void MainMenuImmersive::HideGerageImmersive() {
    SetActive(gerageImmersiveAd, false);
}

void AdManager::Awake() {
    // A later copy destroys its own object, and the first one stays registered.
    if (instance && instance.get() != this) {
        engine().destroy(gameObject());
        return;
    }
    instance = engine::handleOf(*this);
}

void AdManager::StopTimerAd() {
    StopRoutine(currentCoroutine);
}

engine::Routine AdManager::TimerAd(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    // Counter runs as a routine of its own, so with 10 seconds the counter object goes off after
    // about 10.1 seconds of game time.
    StartRoutine(Counter());
}

engine::Routine AdManager::Counter() {
    co_await engine::WaitForSeconds{kCounterHideSeconds};
    SetActive(adCounter, false);
}

void NativeAdExitHandler::OnTriggerExit(engine::physics::ColliderComponent& other) {
    if (other.gameObject().hasTag("Player")) {
        // Each exit by the player starts its own wait and cancels no earlier one: exits 5 seconds
        // apart finish 15 and 20 seconds after the first.
        StartRoutine(ResetAfterExit());
    }
}

engine::Routine NativeAdExitHandler::ResetAfterExit() {
    co_await engine::WaitForSeconds{kExitResetSeconds};
    engine().log().info("ResetTriggerByColliderAdFetchCondition");
}
