/*
 * Keeps the canvas display and the saved values behind it in step while the player drives. Start
 * looks up the menu controller and the car's nitro component and paints the saved cash and
 * charges; pickups, the speed camera and car damage then arrive as events between OnEnable and
 * OnDisable. Cash and charges live in the preferences and not in members, so an operation reads
 * them, writes them back and refreshes the labels. Rewarded ads and timed routines finish later,
 * and pausing or leaving the scene goes through the menu controller if one was found.
 */
#include "driving/hud/ui_handler.h"

#include <string>

#include "driving/hud/world_pickups.h"
#include "driving/menu_controller.h"
#include "driving/scene_objects.h"
#include "engine/base/error.h"
#include "engine/base/math/quaternion.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/canvas/canvas.h"
#include "engine/media/render/camera.h"
#include "engine/physics/body.h"
#include "engine/physics/rigidbody.h"
#include "platform/minimap/minimap_stand_ins.h"
#include "services/ads/ads_manager.h"
#include "services/analytics/zq_remote_config.h"
#include "state/car/car_collision.h"
#include "state/car/car_nos.h"
#include "state/car/kelvo_camera.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_damage_persistence.h"
#include "state/car/kelvo_settings.h"
#include "state/prefs/pref_access.h"
#include "state/scene/scene_loader_manager.h"
#include "state/the_manager.h"

namespace {

constexpr float kMiniMapDelay = 1.0f;
constexpr float kMiniMapTpsHeight = 1.33f;
constexpr float kCashRefreshDelay = 0.2f;
constexpr int kEnvCashReward = 10;
constexpr int kNosRewardCharges = 2;
constexpr float kCaptureShownSeconds = 3.0f;
constexpr float kFullHealth = 100.0f;
// The balance has to exceed this price: 200 is refused, 201 is accepted and leaves 1.
constexpr int kRepairCost = 200;
constexpr float kRepairDelay = 0.1f;
constexpr float kResetLift = 2.0f;
constexpr float kDelayedExitSeconds = 0.2f;
// The chase distance of the camera-distance setting: stock x ((m - 0.87) x 1.5 + 1).
constexpr float kViewDistanceCentre = 0.87f;
// At 0.87 the bracket is 1 and the stock distance stands; at 1.07 it is 0.2 x 1.5 + 1 = 1.3 times
// stock, at 0.67 it is 0.7 times.
constexpr float kViewDistanceScale = 1.5f;

void SetText(const engine::Handle<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.get()) {
        t->text = std::move(text);
    }
}

// Stops the car, holds its controller off while it moves it to `position` facing `heading`.
void MoveCarTo(Kelvo_CarControllerV3& car, const engine::Vector3& position, float heading) {
    // Momentum is cleared before the move, or the car would leave its new place with the old
    // velocity.
    if (engine::physics::Rigidbody* body = car.rigid.get()) {
        body->body().setVelocity({});
        body->body().setAngularVelocity({});
    }
    // The controller must not act on the car halfway through the move. It ends up enabled whatever
    // its state was before.
    car.setEnabled(false);
    // Pitch and roll are dropped, so a tilted or overturned car comes back level.
    car.transform().setPositionAndRotation(position, engine::Quaternion::euler(0, heading, 0));
    car.setEnabled(true);
}

}  // namespace

int UI_Handler::NosCount() const {
    return GetPref(engine().prefs(), PrefKeys::NosCount);
}

// Writes the preference alone; the buttons and the label show the old count until
// CheckNOSAvailable runs.
void UI_Handler::SetNosCount(int count) {
    SetPref(engine().prefs(), PrefKeys::NosCount, count);
}

// The player's name is part of the lookup, so the balance belongs to the current player; the nitro
// charges are read without a name.
int UI_Handler::PlayerCashAmount() const {
    return GetPref(engine().prefs(), PrefKeys::Cash, TheManager::currentPlayerName);
}

void UI_Handler::SetPlayerCashAmount(int cash) {
    SetPref(engine().prefs(), PrefKeys::Cash, cash, TheManager::currentPlayerName);
}

void UI_Handler::Awake() {
    // Through Instance(): a display made before the car must not find the settings unloaded.
    Kelvo_Settings::Instance()->controllerType = Kelvo_Settings::ControllerType::Mobile;
}

// The owner and name given here are the key that OnDisable unsubscribes with, so the strings must
// match in both places.
void UI_Handler::OnEnable() {
    SpeedCameraDetector::OnSpeedDetected.subscribe(
        *this, "OnSpeedCameraDetection", [this](float speed) { OnSpeedCameraDetection(speed); });
    KelvoDamagePersistence::OnCarDestroyed.subscribe(*this, "OnCarDestroyedPanel",
                                                     [this] { OnCarDestroyedPanel(); });
    OnCashPickUpENV.subscribe(*this, "CashPickup_Env", [this] { CashPickup_Env(); });
}

// The events are static and outlive this display, and their callbacks capture `this`; leaving one
// subscribed would let an event reach a display that is gone.
void UI_Handler::OnDisable() {
    SpeedCameraDetector::OnSpeedDetected.unsubscribe(*this, "OnSpeedCameraDetection");
    KelvoDamagePersistence::OnCarDestroyed.unsubscribe(*this, "OnCarDestroyedPanel");
    OnCashPickUpENV.unsubscribe(*this, "CashPickup_Env");
}

void UI_Handler::Start() {
    menuController = engine().findObjectOfType<MenuController>();
    Invoke("EnableMiniMap", kMiniMapDelay);
    UpdateCashUI();
    if (Kelvo_CarControllerV3* car = TheManager::refs.kelvo_controller.get()) {
        // Looked up once, so a car that replaces this one later needs the handle set again.
        CurrentCarNos = car->gameObject().component<CarNOS>();
    }
    CheckNOSAvailable();
}

// Runs a second after Start and reads the car and camera from the manager at that moment. Both are
// handed over before the navigation object is switched on, so they are in place when it becomes
// active. Without a car the map is still shown.
void UI_Handler::EnableMiniMap() {
    if (MinimapNavigation* navigation = navigationSystem.get()) {
        if (engine::GameObject* car = TheManager::refs.carObject.get()) {
            navigation->SetPlayer(engine::handleOf(car->transform()));
        }
        navigation->SetCamera(TheManager::refs.mainGamePlayCam);
        navigation->gameObject().SetActive(true);
    }
    if (MinimapCanvas* canvas = miniMapCanvas.get()) {
        canvas->gameObject().SetActive(true);
    }
    if (Kelvo_Camera* camera = TheManager::refs.kelvo_camera.get()) {
        camera->TPSHeight = kMiniMapTpsHeight;
    }
}

engine::Routine UI_Handler::RefreshCashAfterDelay() {
    // Real time, so the label also catches up at time scale 0. The balance is read after the wait:
    // two pickups in quick succession from 50 both end up showing 70.
    co_await engine::WaitForRealSeconds{kCashRefreshDelay};
    const int cash = PlayerCashAmount();
    SetText(CashText, std::to_string(cash));
    engine().log().info(std::to_string(cash) + "Showamount");
}

void UI_Handler::CashPickup_Env() {
    engine().log().info("EnV CASH PICKED");
    SetPlayerCashAmount(PlayerCashAmount() + kEnvCashReward);
    StartRoutine(RefreshCashAfterDelay());
    Play_Sfx(PickupSfx_clip);
}

void UI_Handler::Play_Sfx(std::shared_ptr<engine::AudioClip> clip) {
    if (engine::AudioSource* source = Sfx_src.get()) {
        source->playOneShot(std::move(clip), 1.0f);
    }
}

void UI_Handler::UpdateCashUI() {
    SetText(CashText, std::to_string(PlayerCashAmount()));
}

void UI_Handler::UpdateCash(int amount) {
    engine().log().info(std::to_string(amount) + "--------------");
    AddCashAmount(amount);
    StartRoutine(RefreshCashAfterDelay());
}

// Saves the sum without touching the label; UpdateCash adds the delayed refresh. A negative amount
// lowers the balance.
void UI_Handler::AddCashAmount(int amount) {
    const int cash = PlayerCashAmount();
    engine().log().info(std::to_string(cash));
    SetPlayerCashAmount(cash + amount);
}

// Exactly one of the two buttons is shown: the rewarded one at 0 charges, the activation one from
// 1 upwards. Call it after a change of the saved count.
void UI_Handler::CheckNOSAvailable() {
    const int charges = NosCount();
    SetActiveIfAny(NosRewardedBtn, charges <= 0);
    SetActiveIfAny(NOSActivateBtn, charges > 0);
    SetText(NosCount_txt, std::to_string(charges));
}

// The count is not lowered here; it is read again after the attempt, so the display follows
// whatever the attempt left saved.
void UI_Handler::NosPressed() {
    if (CarNOS* nos = CurrentCarNos.get()) {
        nos->TryActivateNOS();
    }
    CheckNOSAvailable();
}

void UI_Handler::WatchVideoGetNOS() {
    // The reward can arrive after this display is destroyed, so the callback holds a handle and
    // not `this`, and does nothing if the handle comes back empty.
    const engine::Handle<UI_Handler> self = engine::handleOf(*this);
    AdsManager::ShowRewardedAd("nitro_get", [self] {
        if (UI_Handler* ui = self.get()) {
            ui->NosReward();
        }
    });
}

void UI_Handler::NosReward() {
    engine().log().info("NosCount before reward: " + std::to_string(NosCount()));
    // Sets the count and does not add to it: 0 and 1 both become 2.
    SetNosCount(kNosRewardCharges);
    engine().log().info("NosCount after reward: " + std::to_string(NosCount()));
    CheckNOSAvailable();
}

void UI_Handler::OnSpeedCameraDetection(float speed) {
    capturedSpeed = static_cast<float>(engine::toIntSaturating(speed));
    StartRoutine(ShowCapturedSpeed());
}

engine::Routine UI_Handler::ShowCapturedSpeed() {
    Play_Sfx(SpeedCameraSfx_clip);
    SetActiveIfAny(Fader, true);
    SetText(SpeedDetected_Text,
            "CAPTURED SPEED IS : " + std::to_string(engine::toIntSaturating(capturedSpeed)));
    SetActiveIfAny(SpeedCamSpeedDetetedBar, true);
    co_await engine::WaitForSeconds{kCaptureShownSeconds};
    SetActiveIfAny(Fader, false);
    SetActiveIfAny(SpeedCamSpeedDetetedBar, false);
}

// The comparison uses the exact value, not the whole number shown, so 99.5 already enables the
// repair button and its marker; 100 switches both off.
void UI_Handler::UpdateCarHealth(float health) {
    const bool damaged = health < kFullHealth;
    if (engine::Button* button = RepairCarButton.get()) {
        SetFirstChildActive(engine::handleOf(button->gameObject()), damaged);
        button->interactable = damaged;
    }
    SetText(CarHealthText, std::to_string(engine::toIntSaturating(health)));
}

void UI_Handler::OnCarDestroyedPanel() {
    SetActiveIfAny(RepairCarScreen, true);
}

void UI_Handler::RepairCarRewarded(bool fromPanel) {
    // Stored before the ad is requested because RepairCar, called from the reward, has no
    // parameter and reads this member to decide whether to close the repair screen.
    isFromPanel = fromPanel;
    const engine::Handle<UI_Handler> self = engine::handleOf(*this);
    AdsManager::ShowRewardedAd(fromPanel ? "repair_dmgcar_free" : "car_repair", [self] {
        if (UI_Handler* ui = self.get()) {
            ui->RepairCar();
        }
    });
}

// The balance is tested before anything else, so a refused repair brings no ad; with enough cash
// the repair is started first and the configured ad follows.
void UI_Handler::RepairCarCash() {
    if (PlayerCashAmount() <= kRepairCost) {
        return;
    }
    const bool interstitial = ZQRemoteConfig::Intr_car_dmg;
    RepairCashCallBack();
    if (interstitial) {
        AdsManager::ShowInterstitialAd("Intr_car_dmg", false);
    }
}

void UI_Handler::RepairCashCallBack() {
    // Tested again because this method is public and can be called without RepairCarCash. From 250
    // the balance goes to 50.
    if (PlayerCashAmount() <= kRepairCost) {
        return;
    }
    SetPlayerCashAmount(PlayerCashAmount() - kRepairCost);
    UpdateCashUI();
    // Makes RepairCar close the repair screen.
    isFromPanel = true;
    RepairCar();
}

// The screen closes at once, while the body is repaired 0.1 s later by the routine.
void UI_Handler::RepairCar() {
    StartRoutine(RepairAfterDelay());
    if (isFromPanel) {
        SetActiveIfAny(RepairCarScreen, false);
    }
}

engine::Routine UI_Handler::RepairAfterDelay() {
    co_await engine::WaitForRealSeconds{kRepairDelay};
    // Checked after the wait, since the car can disappear while the routine is suspended.
    if (TheManager::refs.carObject) {
        TheManager::RepairCarBody();
    }
}

void UI_Handler::ResetCar() {
    AdsManager::ShowInterstitialAd("", false);
    Kelvo_CarControllerV3* car = TheManager::refs.kelvo_controller.get();
    CarCollision* ground = TheManager::refs.carCollision.get();
    // The car must be touching something or be on the ground; a car in free flight stays where it
    // is.
    if (!car || !ground || !(ground->touched || ground->grounded)) {
        return;
    }
    const engine::Transform& at = car->transform();
    // `at` refers to the live transform, so the new position and heading are worked out before the
    // move changes it: (5, 1, 9) becomes (5, 3, 9) with the same heading.
    MoveCarTo(*car, at.position() + engine::Vector3{0, kResetLift, 0}, at.eulerAngles().y);
    // Cleared so that the old contact does not permit another reset after the move.
    ground->touched = false;
}

void UI_Handler::ResetCarTOStartPoint() {
    AdsManager::ShowInterstitialAd("", false);
    Kelvo_CarControllerV3* car = TheManager::refs.kelvo_controller.get();
    const engine::Transform* point = ResetCheckpoint.get();
    if (!car || !point) {
        return;
    }
    // Unlike ResetCar this needs no ground contact, and it takes the checkpoint's own position and
    // heading without a lift.
    MoveCarTo(*car, point->position(), point->eulerAngles().y);
    if (CarCollision* ground = TheManager::refs.carCollision.get()) {
        ground->touched = false;
    }
}

void UI_Handler::TogglePauseSettings(bool open) {
    ShowPauseScreen(open);
    if (ZQRemoteConfig::Intr_sting_clos) {
        AdsManager::ShowInterstitialAd("Intr_sting_clos", false);
    }
}

// The same switch without the configured ad.
void UI_Handler::TogglePauseSettings_FromExitPanel(bool open) {
    ShowPauseScreen(open);
}

// Opening stops the controller, the car sounds, the time scale and the music, then returns.
// Closing undoes these and also resets the inputs, recomputes the chase distance and goes back to
// the chase camera. A missing car, menu or camera skips just its own steps.
void UI_Handler::ShowPauseScreen(bool open) {
    SetActiveIfAny(Pause_SettingsScreen, open);
    Kelvo_CarControllerV3* car = TheManager::refs.kelvo_controller.get();
    MenuController* menu = menuController.get();
    engine::AudioSource* music = menu ? menu->musicAudioSource.get() : nullptr;
    if (open) {
        if (car) {
            car->setEnabled(false);
            TheManager::EnableCarSounds(false);
        }
        engine().time().setTimeScale(0.0f);
        if (music) {
            music->mute = true;
        }
        return;
    }
    if (car) {
        car->setEnabled(true);
    }
    engine().time().setTimeScale(1.0f);
    if (car) {
        TheManager::EnableCarSounds(true);
    }
    if (menu) {
        // Clears a pedal or arrow that was held when the pause opened, so the car does not drive
        // off on stale input.
        menu->ResetCarInputs();
    }
    Kelvo_Camera* camera = TheManager::refs.kelvo_camera.get();
    if (camera && TheManager::refs.carObject) {
        const float m = GetPref(engine().prefs(), PrefKeys::CarViewDistanceMultiplier,
                                TheManager::currentPlayerName);
        // Worked out from the stock distance and not from the current one, so repeated pauses do
        // not compound the factor.
        camera->TPSDistance = TheManager::stockCarViewDistance() *
                              ((m - kViewDistanceCentre) * kViewDistanceScale + 1.0f);
    }
    SetActiveIfAny(TheManager::refs.carObject, true);
    if (menu) {
        menu->UseTPSCamera();
    }
    if (music) {
        music->mute = false;
    }
}

void UI_Handler::GotoHome() {
    if (ZQRemoteConfig::Intr_grg_bck) {
        AdsManager::ShowInterstitialAd("Intr_grg_bck", false);
    }
    LoadNewScene();
}

void UI_Handler::LoadNewScene() {
    // Saved before the load is requested, while the menu controller is still there to ask.
    SaveDriveBeforeExit();
    SceneLoaderManager::LoadThroughLoader(engine(), HomeSceneName);
}

engine::Routine UI_Handler::LoadNewSceneDelayed() {
    engine().log().info("START COROT");
    co_await engine::WaitForSeconds{kDelayedExitSeconds};
    engine().log().info("START COROT NOW CALLED");
    // Saved after the wait, so the distance driven during it counts too.
    SaveDriveBeforeExit();
    SceneLoaderManager::LoadThroughLoader(engine(), HomeSceneName, false);
}

void UI_Handler::SaveDriveBeforeExit() {
    if (MenuController* menu = menuController.get()) {
        // The distance has to be updated first, or the save would write the older figure.
        menu->UpdateDriveKM();
        menu->SaveCurrentValues();
    }
}
