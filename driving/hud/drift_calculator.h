#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

class Kelvo_CarControllerV3;
class UI_Handler;

// The canvas display's drift meter: it grows while the car drifts faster than minSpeed, shows
// distance and cash, and once the drift is over sends pooled cash icons flying to the cash
// counter; the meter's whole metres are paid when the burst's last icon lands.
class DriftCalculator : public engine::Component {
  public:
    engine::Handle<Kelvo_CarControllerV3> car;
    float minSpeed = 30.0f;
    float distanceMultiplier = 0.2f;
    float hideDelay = 2.0f;
    engine::Handle<engine::GameObject> driftBar;
    engine::Handle<engine::Text> driftText;
    float driftDistance = 0.0f;
    int cashEarnedThisDrift = 0;
    float uiUpdateTimer = 0.0f;
    float uiUpdateInterval = 0.1f;
    float driftEndTimer = 0.0f;
    bool isDriftingActive = false;
    engine::Handle<UI_Handler> uiHandler;
    engine::Handle<engine::GameObject> cashIconPrefab;
    int poolSize = 10;
    engine::Handle<engine::RectTransform> cashTargetUI;
    std::vector<engine::Handle<engine::GameObject>> pool;  // idle icons, first out first
    engine::Handle<engine::RectTransform> poolParent;
    int IconAnimated = 0;

    void Start() override;
    void Update() override;

    // One icon from the pool flies from start to end and, landing, counts towards the payout of
    // `amount`. Nothing happens when the pool is empty.
    void SpawnCashIcon(engine::Handle<engine::RectTransform> start,
                       engine::Handle<engine::RectTransform> end, int amount);
    // A burst of `count` icons that pays `amount` once when its last icon lands.
    void PlayCashAnimation(engine::Handle<engine::RectTransform> start,
                           engine::Handle<engine::RectTransform> end, int count, int amount);

    // Icons in flight and bursts still waiting for their last icon (read by tests).
    int IconsInFlight() const { return inFlight_; }

  private:
    // Icons sent in one go once a drift is over (spread over frames while the pool lasts).
    struct Burst {
        int id = 0;
        int spawned = 0;
        int landed = 0;
        int amount = 0;
        bool open = true;  // more icons may still join it
    };

    engine::Routine StartUp();
    void OpenRun();
    void CloseRun();
    void SpawnBurstIcons();
    void CloseBurst();
    void IconLanded(engine::Handle<engine::GameObject> icon, int burstId);
    void PayIfDone(int burstId);
    Burst* FindBurst(int burstId);
    void ShowMeter();

    bool ready_ = false;
    std::vector<Burst> bursts_;
    int openBurst_ = 0;  // id of the burst icons join now; 0 when none
    int nextBurstId_ = 1;
    int inFlight_ = 0;
};
