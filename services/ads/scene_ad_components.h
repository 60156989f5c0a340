#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/physics/physics_events.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

// Components designers place in scenes to tie ads to what is on screen. Every request goes
// through the facade.

// The timed ad break of the driving scene: after "Intr_timer_ad" seconds of play the game
// freezes, counts down in real time, and waits for the break panel's button.
class InGameAd : public engine::Component {
  public:
    static inline engine::Handle<InGameAd> instance;

    engine::Handle<engine::GameObject> adCounter;
    engine::Handle<engine::Text> numbering;
    engine::Handle<engine::GameObject> AdBreakPanel;

    void Awake() override;
    void Start() override;
    void CheckScenerio();
    void ShowTimerInterstitial();

    static void ResetStatics() { instance.reset(); }

  private:
    engine::Routine BreakRoutine(float seconds);
    void SetNumbering(const char* text);
};

// The placements a panel may ask the medium rectangle for; the names are sent as they are.
enum class Mrec_ad_placement {
    Mrec = 0,
    Mrec_timer_ad = 1,
    Mrec_rateus = 2,
    serisly_dmg = 3,
    bck_to_grg = 4,
    driving_loading = 5,
    quit_pnl = 6,
    sting_pnl = 7,
};
std::string_view PlacementName(Mrec_ad_placement placement);

// Shows the medium rectangle while its panel is enabled. The handlers share one rectangle:
// a process-wide count of shows minus hides decides when it really goes.
class Mrec_Ad_Handler : public engine::Component {
  public:
    static inline std::int32_t ShowCallCount = 0;

    bool DebugRc_Val = false;
    Mrec_ad_placement MaxPlacement = Mrec_ad_placement::Mrec;
    Mrec_ad_placement RcPlacement = Mrec_ad_placement::Mrec;
    bool CanShow = true;
    engine::Handle<engine::RectTransform> Mrec_Rc_onPos;
    engine::Handle<engine::RectTransform> Mrec_Rc_offPos;
    engine::Handle<engine::RectTransform> panel;
    engine::EventList OnENableEvent;
    engine::EventList OnDisableEvent;

    void OnEnable() override;
    void OnDisable() override;
    void ShowForce();
    void ShowMrec();
    void HideMrec();

    static void ResetStatics() { ShowCallCount = 0; }

  private:
    void AdjustPanel();
    void CopyPosition(const engine::RectTransform& from);
};

// Hides the medium rectangle whenever it is enabled.
class hideMrec : public engine::Component {
  public:
    void OnEnable() override;
};

// The home screen's in-scene ad objects, switched off at start when "Im_all" is off.
class ImmersiveAds_Handling : public engine::Component {
  public:
    std::vector<engine::Handle<engine::GameObject>> Im_home;
    void Start() override;
};

// The main menu's and the garage's in-scene ad objects. They stay hidden for the whole game.
class MainMenuImmersive : public engine::Component {
  public:
    static inline engine::Handle<MainMenuImmersive> instance;

    engine::Handle<engine::GameObject> mainMenuImmersiveAd;
    engine::Handle<engine::GameObject> gerageImmersiveAd;

    void Awake() override;
    void HideMainMenuImmersiveAd();
    void HideGerageImmersive();
    void ShowMainMenuImmersive() {}
    void ShowGerageImmersive() {}

    static void ResetStatics() { instance.reset(); }
};

// The driving scene's ad counter overlay. Nothing starts its counter routines.
class AdManager : public engine::Component {
  public:
    static inline engine::Handle<AdManager> instance;

    engine::Handle<engine::GameObject> adCounter;
    engine::Handle<engine::Text> numbering;
    engine::RoutineHandle currentCoroutine;

    void Awake() override;
    void StopTimerAd();
    void CheckScenerio() {}
    engine::Routine TimerAd(float seconds);
    engine::Routine Counter();

    static void ResetStatics() { instance.reset(); }
};

// Logs a while after the player's car has left its trigger.
class NativeAdExitHandler : public engine::Component, public engine::physics::TriggerListener {
  public:
    void OnTriggerExit(engine::physics::ColliderComponent& other) override;

  private:
    engine::Routine ResetAfterExit();
};
