/*
 * Declares the one class that holds the driving scene's state, so that groups of methods in
 * separate sources can share it without passing it around. Widgets and scene objects are handles,
 * resolved with get() and tested before use, and sequences that take time are routines. UI_Handler
 * finds the controller when it starts, mutes its music while paused, and on closing the pause
 * calls ResetCarInputs and UseTPSCamera. Before leaving the scene it calls UpdateDriveKM and then
 * SaveCurrentValues, in that order.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/math/color.h"
#include "engine/base/math/quaternion.h"
#include "engine/base/math/vector3.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "state/car/driving_scene_link.h"

namespace engine {
// These types appear here inside handles, shared pointers and references, so a declaration is
// enough. Vectors, colours and quaternions are held by value and need their full headers above.
class AudioClip;
class AudioSource;
class GameObject;
class Text;
class Transform;
class UiButton;
class UiLabel;
class UiSlider;
class UiSprite;
}  // namespace engine

class CheckpointRotator;
class EventProperties;
class GamePlayManager;
class SliderDecreaseValueOverTime;
class TimerObject;

// ResetCarInputs reads members of the car, gas, hand brake and arrow types, so its source includes
// their full headers.
class Kelvo_CarControllerV3;
class ArrowsControlButton;
class GasButton;
class HandBrakeButton;
class SteeringWheel;

// The driving scene's controller: it owns the older heads-up display and runs the scene's
// controls, scoring, pickups, zones, events, pause and settings. One class; each group of
// operations lives in its own source file (menu_controller_*.cpp).
class MenuController : public DrivingSceneLink {
  public:
    // The scene's controller, published when it is created.
    static inline engine::Handle<MenuController> instance;

    // ---- Shared by several groups ----
    engine::Handle<GamePlayManager> gpm;
    // ResetCarInputs works on this handle, while UI_Handler reaches the car through
    // TheManager::refs. Both must refer to the same car, or closing the pause would enable one car
    // and reset the inputs of another.
    engine::Handle<Kelvo_CarControllerV3> kelvoController;
    engine::Handle<EventProperties> eventProperties;
    engine::Handle<engine::AudioSource> effectAudioSource;
    // UI_Handler mutes this source when its pause screen opens and unmutes it on closing, so a
    // mute set for another reason is lost when that screen closes.
    engine::Handle<engine::AudioSource> musicAudioSource;
    engine::Handle<engine::AudioSource> clickAudioSource;
    // Clips are held by shared ownership and stay loaded while a member refers to them, unlike the
    // objects behind the handles, which can go away at any time.
    std::shared_ptr<engine::AudioClip> musicClip;
    std::shared_ptr<engine::AudioClip> generalClick;
    std::shared_ptr<engine::AudioClip> smallCrashClip;
    std::shared_ptr<engine::AudioClip> boxImpactClip;
    // Empty until filled, so picking a clip needs a size check first.
    std::vector<std::shared_ptr<engine::AudioClip>> crashHumanClips;
    engine::Vector3 lastCarPosition;
    engine::Vector3 currentCarPosition;
    float startedDriveKM = 0.0f;
    float startedCarDriveKM = 0.0f;
    float startedDriftKM = 0.0f;
    float startedJumpKM = 0.0f;
    bool driftEventMode = false;
    int eventLevel = 0;
    int eventLevelNoZero = 0;
    float stockTpsHeight = 0.0f;
    float defaultRange = 0.0f;
    bool burnedTires = false;
    // A factor of 1 leaves a product unchanged, so this and driftMultiplier have no effect until
    // they are changed.
    float mileMultiplier = 1.0f;
    // Starts very high so that the first real distance compared with it is the smaller one and
    // replaces it.
    float closestDistance = 1'000'000.0f;
    float driftMultiplier = 1.0f;
    // DisableHeadLights clears this flag together with the lights, the button colour and the two
    // markers. Setting it alone would leave the screen showing the other state.
    bool headLightsOn = false;
    std::string currentCameraMode;
    int currentCameraModeNumber = 0;
    engine::Color gearTriangleColor;
    engine::Color gearTriangleShiftingColor;

    // ---- Controls (menu_controller_controls.cpp) ----
    engine::Handle<engine::GameObject> arrowsControllerParent;
    engine::Handle<engine::GameObject> steeringControllerParent;
    engine::Handle<engine::GameObject> tiltControllerParent;
    engine::Handle<engine::GameObject> nosPivot;
    // ResetCarInputs zeroes the pedal's input, clears the shared pressed flag and then calls its
    // Pressed(), in that order.
    engine::Handle<GasButton> gasButton;
    engine::Handle<HandBrakeButton> handBrakeButton;
    // Both arrow objects carry a left and a right pressing flag, and a reset clears the two flags
    // on both.
    engine::Handle<ArrowsControlButton> leftButton;
    engine::Handle<ArrowsControlButton> rightButton;
    engine::Handle<SteeringWheel> steeringWheelController;
    // Shown while the gearbox is manual and hidden while it is automatic; the two
    // Enable...Shifting methods keep it in step with the vehicle setting.
    engine::Handle<engine::GameObject> manualGearShiftingParent;
    // The first child of this button and of the automatic one is a marker. Choosing a mode lights
    // its own marker and puts out the other, so the order of the children in the scene matters.
    engine::Handle<engine::GameObject> EnableManualShiftingButton;
    engine::Handle<engine::GameObject> EnableAutomaticShiftingButton;
    engine::Handle<engine::UiButton> headLightButton;
    // DisableHeadLights hides this marker and shows headlightsOffObject, so one of the pair is
    // visible at a time.
    engine::Handle<engine::GameObject> headlightsOnObject;
    engine::Handle<engine::GameObject> headlightsOffObject;
    engine::Handle<engine::GameObject> absOnObject;
    engine::Handle<engine::GameObject> absOffObject;
    engine::Handle<engine::GameObject> espOnObject;
    engine::Handle<engine::GameObject> espOffObject;
    engine::Handle<engine::GameObject> tcsOnObject;
    engine::Handle<engine::GameObject> tcsOffObject;
    engine::Handle<engine::GameObject> driftOnObject;
    engine::Handle<engine::GameObject> gripOnObject;

    // ---- Scene roots and faders ----
    engine::Handle<engine::GameObject> faderpanel;
    engine::Handle<engine::GameObject> faderstart;
    engine::Handle<engine::GameObject> faderEvent;
    engine::Handle<engine::GameObject> renderTexturePanel;
    std::vector<engine::Handle<engine::GameObject>> guiScalePivots;
    // A toolkit label, although its name ends in Txt; cashLabel further down is a canvas text. Go
    // by the declared type when assigning a widget.
    engine::Handle<engine::UiLabel> CashTxt;

    // ---- Speed cameras (read by the dispatcher) ----
    float requiredSpeed = 0.0f;
    engine::Quaternion speedCameraRot = engine::Quaternion::identity();

    // Set-up when the scene starts (menu_controller_setup.cpp).
    void Awake() override;
    void OnEnable() override;
    void SetGuiSizes();
    // UI_Handler calls this whenever its pause closes, after writing the new chase distance, so it
    // has to cope with a chase view that is already active.
    void UseTPSCamera();
    // A routine is handed to StartRoutine, as UI_Handler does with its own. Other code runs while
    // it is suspended, so an object fetched before a co_await has to be fetched from its handle
    // again afterwards.
    engine::Routine KeepCarSamePlace();
    engine::Routine PlayLoop();
    void DestroyFader();

    // Crash voice, respawn and pickups (menu_controller_zones.cpp).
    void CrashedCar(float impact) override;
    void PlayCrashHuman();
    virtual void RestartZone(engine::Handle<engine::GameObject> point);
    // The handle is passed by value on purpose: a coroutine keeps its own copy of such a
    // parameter, whereas a reference could outlive the caller's object during a wait.
    engine::Routine RestartZoneCar(engine::Handle<engine::GameObject> point);
    // Virtual, as are its neighbours for cash, items and diamonds, so a derived controller can
    // replace the reaction while callers keep using this type.
    virtual void ShopTrigger(std::string shopName, bool entering);
    virtual void GeneralCash(int amount);
    virtual void GeneralItem(std::string itemType, std::string itemID);
    virtual void DiamondCollect(std::string diamondID);
    virtual void LockedMapInfo(std::string mapName);
    virtual void DisableLockedMapInfo();
    // Names scenes may call that do nothing in this game.
    void DisableTerrain() {}
    void ActivateTerrain() {}
    void DisableCityProps() {}
    void ActivateCityProps() {}
    void UnlockMapLocked() {}
    void DestructedProp(int /*prop*/) {}

    // ======== Challenge events, offers, boosts, speed cameras (menu_controller_event_*.cpp,
    // menu_controller_boosts.cpp, menu_controller_speed_camera.cpp, menu_controller_screen.cpp)
    using Object = engine::Handle<engine::GameObject>;
    using Label = engine::Handle<engine::UiLabel>;
    using Text = engine::Handle<engine::Text>;

    // Flags and level.
    bool eventMenu = false;
    bool eventFinished = false;
    // UI_Handler::ShowPauseScreen stops time without setting this flag itself, so the flag alone
    // does not tell whether that screen is open.
    bool paused = false;
    bool map = false;
    // Handles to running routines, one for each sequence, so that one can be dealt with without
    // disturbing the others. They start out empty.
    engine::RoutineHandle eventCo;
    engine::RoutineHandle countdownCo;
    engine::RoutineHandle smashCo;
    engine::RoutineHandle gravityCo;
    engine::RoutineHandle freezeFrameCo;
    engine::RoutineHandle doubleDriftCo;
    // The kind of the event under way, kept past the destruction of its won starter.
    std::string runningEventType;

    // Checkpoints.
    std::vector<Object> checkpoints;
    int currentCheckpointNumber = 0;
    engine::Handle<CheckpointRotator> cr;
    engine::Handle<engine::Transform> lastCheckpointPosition;
    int currentLap = 0;
    // Inside this class `Label` is a handle to a toolkit label and `Text` a handle to a canvas
    // text. The two are not interchangeable, and the widget types themselves have to be written
    // with `engine::`.
    Label completedCheckpointLabel, totalCheckpointLabel, parkourCompleted, parkourTotal,
        driftCurrentCheckpointLabel, driftTotalCheckpointsLabel, currentLapLabel, totalLapLabel;

    // Timer and count-down.
    Object timerObject;
    engine::Handle<TimerObject> timerClass;
    Label currentTimerLabel;
    Object starterWaitParent;
    Text starterWaitLabel;
    // The type applies to every name in the list, so these are four separate shared pointers, all
    // null until assigned.
    std::shared_ptr<engine::AudioClip> threeClip, twoClip, oneClip, goClip;

    // Panels, fades and buttons.
    Object gamePlayParent, pauseParent, topBarParent, freeroamParent, pauseChallangeParent,
        pauseFreeroamParent, leaveEventButton, eventLoadingParent, eventTriggerParent, firstParent,
        freeModeStart;
    Object flashEventContinue, flashEvent;
    std::vector<Object> allGamePlayButtons;
    // leaveEventbutton here and leaveEventButton in the panel list above differ only in the case
    // of one letter and are two separate handles; the compiler accepts either, so check which one
    // is meant.
    Object startEventButton, eventFinishedContinueButton, retryEventButton, leaveEventbutton,
        openMarketButton, rewardedVideoGameplayButtonObject;
    Label currentDashboardTitleLabel;

    // Finish and failure screens, top-bar wallet.
    Object finishedParent, finishedTextParent, finishedTotalParent, finishedTopLeftText,
        finishedCashPivot, cashBackground, eventFinishedScalePivot, continueButtonWidgetObject,
        finalButtonsParent, eventFailedParent, eventFailedButtonsParent, nextLeagueIcon;
    Text finishedCashLabel, cashLabel, diamondLabel;

    // Event kinds.
    Object timeTrialParent, parkourParent, streetShowParent, driftExtremeParent;
    // The kinds have a dashboard each, and the street show also has its own finish panel. A new
    // kind needs its own handles here beside its value in EventKind.
    Object timeTrialDashboardParent, parkourDashboardParent, streetShowDashboardParent,
        driftExtremeDashboardParent, streetShowFinishParent, restartCarButton, returnParkourButton,
        returnParkourAdvisorParent;
    Object extraTimeTrialButton, nextCheckpointParkourButton, extraTimeSmashButton,
        doubleDriftButton;
    Text extraTimeTrialDiamondLabel, nextCheckpointDiamondLabel, extraTimeSmashDiamondLabel,
        doubleDriftDiamondLabel;
    Label timeTrialTimerLabel, streetShowTimerLabel, driftExtremeTimerLabel;
    Object timeTrialLapParent, timeTrialNoLapParent;
    Text extraTimeTimeLabel, extraTimeSmashLabel;
    float wrongWayCount = 0.0f;
    Object gravityEffect, gravitySoundObject;
    std::shared_ptr<engine::AudioClip> gravityLoopUp, gravityDownClip;
    // Smash points are counted in whole numbers, while currentDriftPoints below is fractional.
    // Comparing drift points with a whole-number target therefore mixes int and float.
    int smashPoints = 0;
    int tempSmashPoints = 0;
    int requiredPointsToComplete = 0;
    engine::Handle<engine::UiSlider> streetShowSlider, driftExtremeSlider;
    Label streetShowCurrentPointsLabel, streetShowRequiredPointsLabel, smashPointLabel,
        driftExtremeCurrentPointsLabel, driftExtremeRequiredPointsLabel;
    Object smashPointParent, driftExtremeTimeParent, driftExtremeCheckpointParent;
    float currentDriftPoints = 0.0f;

    // Offer and bet panels.
    Object firstTitlePivot, acceptBetParent, acceptBetPivot;
    Text eventTitleLabel, acceptWinCashLabel;
    Label acceptLoseCashLabel, rewardedVideoBetLabel, acceptBetTipLabel;
    engine::Handle<engine::UiButton> acceptButton, cancelBetButton, rewardedVideoButtonBet;
    engine::Handle<engine::UiSprite> loseBackground;
    engine::Color loseBackgroundColor = engine::Color::white();

    // Speed cameras and their info panel.
    float currentSpeed = 0.0f;
    Object speedCapturedParent, flash, tooSlowParent, tooSlowBackground, tooSlowBackEffect,
        tooSlowCapturedPivot, tooSlowRequiredPivot, tooSlowText;
    Text speedCamCapturedCashLabel, speedCapturedSpeedLabel;
    std::shared_ptr<engine::AudioClip> speedCapturedClip;
    Label tooSlowRequiredSpeedLabel, tooSlowCapturedSpeedLabel, lowerSpeedDiamondLabel;
    Object fastEventInfoParent, fastEventObject;
    Label fastEventNameLabel, fastEventPurposeLabel, fastEventCashLabel;

    // Boost feedback and the league panel.
    Object extraTimeParent, extraTimePivot, doubleDriftParent, nextLevelParent;
    Label extraTimeLabel;
    // The slider and the component that runs it down are separate handles, and either can be empty
    // while the other is set, so test them one by one.
    engine::Handle<engine::UiSlider> doubleDriftSlider;
    engine::Handle<SliderDecreaseValueOverTime> doubleDriftSliderDecrease;

    // Life cycle (menu_controller_event_start.cpp, menu_controller_event_flow.cpp).
    void StartEvent();
    void RetryButton();
    void LeaveButton();
    void FinishedContinue();
    virtual void MoveCheckpointCollider();
    void FinishedEvent();
    void FailedEvent();
    void CancelEvent();
    void SetActiveAllButtons(bool active);
    void NextLeague();
    void DisableFaderPanel();
    void DisableFreeModeParent();
    engine::Routine CountDownChallenge();
    // The flag carries the outcome, so a won and a lost event share one closing sequence.
    engine::Routine FinishedGameCoroutine(bool finished);
    engine::Routine FinishedContinueCo();
    engine::Routine LeaveChallenge();
    // Helpers of the life cycle.
    engine::Handle<engine::GameObject> ReplaceStarter(const EventProperties& event);
    // Takes the kind as text and not the event object, so it can still be called with
    // runningEventType once the starter has been destroyed.
    void DestroyCourse(const std::string& eventType);
    void StopDoubleDrift();
    void ShowTraffic();

    // Kinds (menu_controller_event_start.cpp, menu_controller_event_kinds.cpp).
    engine::Routine StartTimeTrial();
    engine::Routine StartParkour();
    engine::Routine StartStreetShow();
    engine::Routine StartDriftExtreme();
    // The start routine the four kinds share, with the kind's differences.
    enum class EventKind { TimeTrial, Parkour, StreetShow, DriftExtreme };
    // Takes the kind by value, so it stays valid across the routine's waits. A value added to
    // EventKind has to be handled here too.
    engine::Routine StartKind(EventKind kind);
    virtual void StreetShowPointUp(int points);
    virtual void StreetShowPointDown(int points);
    void SetStreetShowSliderValue();
    void ShowSmashPopup();
    engine::Routine SmashPointsCoroutine();
    virtual void SetDriftExtremeDashboard();
    void ReturnParkour();
    void FalledFromParkour();
    void ActivateReturnParkourAdvisor();
    void DisableReturnParkourAdvisor();
    void EnterNoGravityZone();
    void ExitNoGravityZone();
    engine::Routine GravityEffect();
    void DisableGravityEffect();

    // Offers, bets, boosts, market, league (menu_controller_boosts.cpp) and speed cameras
    // (menu_controller_speed_camera.cpp).
    virtual void ActivateEventTriggerParent();
    virtual void CancelEventTrigger();
    void ActivateAcceptBetParent();
    void DisableAcceptBetParent();
    virtual void SpeedCamera();
    void DisableCapturedSpeed();
    void DisableFlash();
    void DisableTooSlow();
    void PlaySpeedCapturedClip();
    virtual void EventInfo(engine::Handle<engine::GameObject> eventParent);
    // Yields 1 on every call, whatever the event or its level.
    int eventBoostDiamond() const { return 1; }
    void ExtraTime();
    void ExtraTimeSmash();
    void NextParkourCheckpoint();
    void DoubleDrift();
    engine::Routine DoubleDriftPoints();
    void DisableExtraTimeParent();
    void OpenMarket();
    void CloseMarket();
    void CloseMarketAsk();
    void CheckForNextLeague();
    void DisableNextLeagueParent();
    engine::Routine ReduceLoseText();
    // One diamond for a boost; with none left the market opens and false is returned.
    bool TakeBoostDiamond();
    // The text is taken by reference, which is fine for a plain method that ends before the caller
    // goes on; as a routine it would need its own copy.
    void ShowBoostMessage(const std::string& text);

    // Screen services shared with the pause menu (menu_controller_screen.cpp).
    void EnableCarSounds(bool enabled);
    void UpdateTopBar();
    engine::Routine FreezeFrame();
    void DisableBlur();
    void PlayGame();
    // ======== end of the events block

    // ---- Speed, gear and rpm display; drift and jump scoring; cash bonus; wrong way ----
    engine::Handle<engine::UiLabel> speedlabel_Tmp;
    engine::Handle<engine::UiLabel> gearLabel_Tmp;
    engine::Handle<engine::GameObject> rpmArrowGui;
    engine::Handle<engine::GameObject> scorePopupParent;
    engine::Handle<engine::UiLabel> scoreLabel;
    engine::Handle<engine::UiLabel> scoreTypeLabel;
    engine::Handle<engine::GameObject> driftMultiplierLabel;
    engine::Handle<engine::GameObject> doubleScoreEffect;
    float scoreToShow = 0.0f;
    float jumpScore = 0.0f;
    bool jumpActivated = false;
    bool driftActivated = false;
    bool collidedDrifting = false;
    engine::Vector3 prevDriftPoint;
    std::string scoreType;
    bool cashBonusActive = false;
    float bonusStartedScore = 0.0f;
    int bonusCashTemp = 0;
    engine::Handle<engine::GameObject> cashBonusParent;
    engine::Handle<engine::GameObject> bonusCashPivot;
    engine::Handle<engine::UiLabel> bonusCashLabel;
    bool activateWrongWay = false;
    engine::Handle<engine::GameObject> checkpointCollider;
    float distanceFromCheckpoint = 0.0f;
    bool wrongWayStarted = false;
    engine::Vector3 wrongWayStartedPosition;
    float wrongWayDistance = 0.0f;
    bool wrongWay = false;
    engine::Handle<engine::GameObject> wrongWayParent;
    // Can lag behind the car's real distance until UpdateDriveKM runs, so a reader that needs the
    // exact figure calls that first.
    float driveKM = 0.0f;
    float driftKM = 0.0f;
    float jumpKM = 0.0f;
    float extraNos = 0.0f;
    engine::Handle<engine::UiLabel> extraNosLabel;
    float totalDriftScore = 0.0f;
    float totalCollectedCash = 0.0f;

    // Scoring (menu_controller_scoring.cpp).
    void Update() override;
    void JumpedScore();
    void DriftingScore();
    void StartedScore();
    void FinishedJumpScore();
    virtual void FinishedScore();
    engine::Routine FinalizeDrifting();
    void CashBonusArea();
    engine::Routine ExitCashBonus();
    void CashBonusAreaEnter();
    void CashBonusAreaExit();
    // A handle and not a reference, so a trigger destroyed in the meantime shows up as an empty
    // get().
    void DoubleScoreTrigger(engine::Handle<engine::GameObject> trigger);
    void CollidedCar();
    engine::Routine LostDrift();
    void ExtraNos();
    void DisableExtraNosLabel();
    void DisableScorePopup();
    void UpdateDriveKM();
    // Call UpdateDriveKM first, as UI_Handler does before leaving the scene; otherwise the
    // distance saved is the one from the previous update.
    void SaveCurrentValues();
    void SaveGame();

    // Camera views and the navigation arrow (menu_controller_cameras.cpp).
    bool usingCinematicCamera = false;
    int previousCinematicRandom = 0;
    engine::Handle<engine::GameObject> finishedEventCinematicFade;
    engine::Handle<engine::GameObject> navArrow;
    void UseInsideCamera();
    void UseHoodCamera();
    void ChangeCamera();
    void UseCinematicCamera();
    engine::Routine ChangeCinematicCameraPosition();
    void DisableCinematicFade();
    // Both parameters have the same type, so swapped arguments still compile: the target to point
    // at comes first, the car second.
    void InstantiateNavArrow(engine::Handle<engine::Transform> lookTarget,
                             engine::Handle<engine::Transform> carPosition);
    engine::Routine DisableMainCamera(float time);

    // Pause and settings (menu_controller_pause.cpp).
    void CashUpdate();
    // The empty body keeps existing calls valid without any effect.
    void AskRewarded() {}
    void DisableRenderTexture();

    // Head lights off: lights and head flares hidden, the button grey, the off marker shown.
    void DisableHeadLights();
    // Manual gearbox: the vehicle settings' automatic gear off and the gear buttons shown.
    void EnableManualShifting();
    // The reverse of EnableManualShifting: the automatic gear is switched on, the gear buttons are
    // hidden and the marker moves to the automatic button.
    void EnableAutomaticShifting();
    // The car and the on-screen controls back at rest.
    void ResetCarInputs();

    // Control modes, stored in "SelectedController": arrows 0, wheel 1, tilt 2.
    void ActivateArrowsController();
    // The modes are saved as the numbers listed above, so renumbering them would turn a stored
    // choice into another one: a saved 1 has to go on meaning the wheel.
    void ActivateSteeringController();
    void ActivateTiltController();
    void ManualShiftingButton();
    void AutomaticShiftingButton();
    void GearUp();
    void GearDown();
    void HeadLightsButton();
    // Has to undo what DisableHeadLights does: the lights, the head flares, the button colour, the
    // flag and both markers.
    void EnableHeadLights();
    void AbsButton();
    void EspButton();
    void TCSButton();
    void DriftGripButton();
    // Holds the car for a showcase: inputs at rest, the hand brake on.
    void StopCarForVisual();

    // The handle is static and outlives the controller it points to. Resetting it leaves it empty,
    // so later readers get null until a new controller publishes itself.
    static void ResetStatics() { instance.reset(); }

  private:
    // Takes the same numbers as the stored setting, 0 to 2; ActivateTiltController, for example,
    // stands for mode 2. As a plain int it accepts other values, so callers have to keep to that
    // range.
    void ActivateControlMode(int mode);
    void HangCameraOnAnchor(bool inside);
    // Takes a reference and not a handle, so the caller must have resolved the point and found it
    // present.
    void HangRigOn(engine::GameObject& point);

    // A plain member and not a static, so it begins as false again with every new controller.
    bool firstEnableDone_ = false;
};

// The four wheels re-apply grip or drift friction by the drift-mode flag.
void ApplyWheelBehaviour(Kelvo_CarControllerV3& car);
