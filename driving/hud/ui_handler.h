#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/core/static_event.h"

namespace engine {
class AudioClip;
class AudioSource;
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

class CarNOS;
class MenuController;
class MinimapCanvas;
class MinimapNavigation;
class SettingsManager;

// The canvas heads-up display: cash, car health and nitro charges, the repair offer, the
// speed-camera capture, the car resets, its pause screen, the way home and the minimap. It
// stands beside the controller's older display; both read and write the same saved values.
class UI_Handler : public engine::Component {
  public:
    static constexpr const char* CashKey = "Cash";
    static constexpr const char* NosCountKey = "NosCount";

    // Raised by every cash pickup of the world; the display pays it.
    static inline engine::StaticEvent<> OnCashPickUpENV;

    engine::Handle<engine::GameObject> Pause_SettingsScreen;
    engine::Handle<SettingsManager> SettingsScreen;
    std::string HomeSceneName;
    engine::Handle<engine::Text> CashText;
    engine::Handle<engine::Button> RepairCarButton;  // its first child is a marker
    engine::Handle<engine::Text> CarHealthText;
    engine::Handle<engine::GameObject> RepairCarScreen;
    engine::Handle<engine::Image> CarHealthIndicator;
    engine::Handle<MinimapCanvas> miniMapCanvas;
    engine::Handle<MinimapNavigation> navigationSystem;
    engine::Handle<engine::GameObject> SpeedCamSpeedDetetedBar;
    engine::Handle<engine::GameObject> Fader;
    engine::Handle<engine::Text> SpeedDetected_Text;
    engine::Handle<engine::AudioSource> Sfx_src;
    std::shared_ptr<engine::AudioClip> PickupSfx_clip;
    std::shared_ptr<engine::AudioClip> SpeedCameraSfx_clip;
    engine::Handle<engine::Transform> ResetCheckpoint;
    engine::Handle<engine::AudioSource> MusicSrc;
    engine::Handle<engine::Text> NosCount_txt;
    engine::Handle<engine::GameObject> NosRewardedBtn;
    engine::Handle<engine::GameObject> NOSActivateBtn;

    // Run-time state.
    engine::Handle<MenuController> menuController;
    float capturedSpeed = 0.0f;
    engine::Handle<CarNOS> CurrentCarNos;
    bool isFromPanel = false;

    // Saved nitro charges ("NosCount", 1 when absent) and cash ("Cash", 0 when absent).
    int NosCount() const;
    void SetNosCount(int count);
    int PlayerCashAmount() const;
    void SetPlayerCashAmount(int cash);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void EnableMiniMap();

    // Cash.
    void CashPickup_Env();
    void Play_Sfx(std::shared_ptr<engine::AudioClip> clip);
    void UpdateCashUI();
    void UpdateCash(int amount);
    void AddCashAmount(int amount);

    // Nitro charges.
    void CheckNOSAvailable();
    void NosPressed();
    void WatchVideoGetNOS();
    void NosReward();

    // Speed camera and health.
    void OnSpeedCameraDetection(float speed);
    void UpdateCarHealth(float health);
    void OnCarDestroyedPanel();

    // Repair.
    void RepairCarRewarded(bool fromPanel);
    void RepairCarCash();
    void RepairCashCallBack();
    void RepairCar();

    // Resets.
    void ResetCar();
    void ResetCarTOStartPoint();

    // Pause and home.
    void TogglePauseSettings(bool open);
    void TogglePauseSettings_FromExitPanel(bool open);
    void GotoHome();
    void LoadNewScene();
    // The same exit after 0.2 s, leaving the time scale alone; nothing starts it yet.
    engine::Routine LoadNewSceneDelayed();

    static void ResetStatics() { OnCashPickUpENV.clear(); }

  private:
    engine::Routine RefreshCashAfterDelay();
    engine::Routine ShowCapturedSpeed();
    engine::Routine RepairAfterDelay();
    void ShowPauseScreen(bool open);
    // Brings the drive's distance up to date and saves it before the scene is left.
    void SaveDriveBeforeExit();
};
