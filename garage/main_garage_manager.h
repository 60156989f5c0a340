#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/math/color.h"
#include "engine/base/math/vector3.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/media/tween/arg_table.h"

namespace engine {
template <class T>
class ComponentBuilder;
class AudioClip;
class AudioSource;
class Camera;
class ComponentRegistry;
class GameObject;
class Projector;
class Texture;
class Transform;
class UiButton;
class UiLabel;
class BlurEffect;
class UiSlider;
class UiScrollView;
class UiSprite;
}  // namespace engine

class AskPermissionButton;
class CameraRotateAroundObject;
class CarKeeper;
class MapKeeper;
class PartProperties;
class SliderPercentage;
class TuningColorSetter;
class TuningStanceSetter;
class PartKeeperSimple;
class StockCarProperties;

// The garage and main-menu scene's controller: it writes a new player's defaults, builds the
// showroom from every car template, shows and switches the cars and leaves for a drive. One
// class; each area of operations lives in its own source file (main_garage_manager_*.cpp).
class MainGarageManager : public engine::Component {
  public:
    template <class T>
    using H = engine::Handle<T>;
    using Object = engine::Handle<engine::GameObject>;

    // The live garage, published at its creation.
    static inline H<MainGarageManager> instance;

    // ---- Cameras and pivots ----
    H<engine::Transform> myCamera;
    H<engine::Camera> mainCamera;
    H<engine::Transform> cameraCenter;
    H<engine::Transform> cameraAnimPivot;
    H<engine::Transform> cameraRotatePivot;
    H<CameraRotateAroundObject> cameraRotateAround;
    H<engine::Transform> screenRatioPivot;
    H<engine::Transform> carPosition;
    // Local z of myCamera at creation, for the back navigation.
    float cameraStartZ = 0.0f;
    engine::Vector3 startedCameraCenterPos;
    engine::Vector3 startCamCenterPosition;
    engine::Vector3 startCamPivotPosition;
    engine::Vector3 camAnimStartPosition;

    // ---- Showroom ----
    std::vector<Object> cars;
    int currentCarNumber = 0;
    // -1, 0 or +1: the way the last arrow stepped.
    int currentDirection = 0;
    H<StockCarProperties> scp;
    std::string currentCarID;
    H<CarKeeper> carKeeper;
    H<PartKeeperSimple> currentPartKeeper;
    Object currentPartsPosition;
    Object partsPivot;
    H<engine::Projector> carLedProjector;
    int currentPrice = 0;
    bool garageLoaded = false;
    // The stored "GameStatus" at creation; 1 once the first-run defaults are written.
    int currentGameStatus = 0;
    // Loop counter shared by the component's loops.
    int i = 0;
    // The single-car form of the showroom (InstantiateCurrentCar).
    Object firstCarObject;

    // ---- Menu parents and labels ----
    Object uiRootObject;
    Object firstMenuParent;
    Object carsMenuParent;
    Object driveParent;
    Object mapsMenuParent;
    Object settingsParent;
    Object lookMenuParent;
    Object customizationButtonsParent;
    Object carLockedParent;
    Object carDashboardParent;
    Object nextFade;
    H<engine::UiLabel> mainTitleLabel;
    H<engine::UiLabel> cashLabel;
    H<engine::UiLabel> diamondLabel;
    H<engine::UiLabel> priceLabel;
    H<engine::UiLabel> diamondPriceLabel;
    Object cashPriceParent;
    Object diamondPriceParent;
    H<engine::UiLabel> totalDriveLabel;
    H<engine::UiLabel> buttonNameLabel;
    std::string currentButtonName;

    // ---- Car arrows and main buttons ----
    H<engine::UiButton> rightArrowCars;
    H<engine::UiButton> leftArrowCars;
    H<engine::UiButton> rightArrow;
    H<engine::UiButton> leftArrow;
    H<engine::UiButton> settingsButton;
    H<engine::UiButton> openMarketButton;
    H<engine::UiButton> openMapsButton;
    Object mainButtonsParent;
    Object mainButtonsPivot;
    Object cameraAroundButton;
    std::vector<Object> buttonSprites;
    int currentButtonNumber = 0;

    // ---- Music ----
    H<engine::AudioSource> backgroundMusicSource;
    std::shared_ptr<engine::AudioClip> intro;
    std::shared_ptr<engine::AudioClip> loop;

    // ---- Menu state ----
    std::string currentMenu;
    std::string currentCustomizationMenu;
    std::string currentAltMenu;
    std::string currentCustomizationName;
    std::string currentTuningType;
    std::string currentTextureSelectingType;

    // ---- Settings and prompts (main_garage_manager_settings.cpp) ----
    H<engine::UiButton> kmButton;
    H<engine::UiButton> mileButton;
    engine::Color activeButtonColor = engine::Color::white();
    engine::Color deactiveButtonColor{0.5f, 0.5f, 0.5f, 1.0f};
    std::vector<H<engine::UiLabel>> KMLabels;
    std::vector<H<engine::UiLabel>> KMHLabels;
    // 1 for kilometres, 0.621371 for miles.
    float mileMultiplier = 1.0f;
    H<engine::UiSlider> audioVolumeSlider;
    // A progress bar, 0..1.
    H<engine::UiSlider> cameraViewDistanceSlider;
    // The marks of the chosen graphics level.
    Object lowGraphicsButton;
    Object mediumGraphicsButton;
    Object highGraphicsButton;
    H<engine::UiButton> arrowsActivateButton;
    H<engine::UiButton> steeringactivateButton;
    H<engine::UiButton> tiltActivateButton;
    Object messageParent;
    H<engine::UiLabel> messageLabel;
    Object messagePivot;
    Object mainWarningParent;
    H<engine::UiLabel> mainWarningLabel;
    Object newCareerCreatedParent;
    Object exitGameConfirmation;
    Object exitGamePivot;
    Object askForEnyingParent;
    Object askForEnyingPivot;
    Object enyingPivot;
    Object notEnyingPivot;
    Object enyingFollowPivot;
    Object thanksForEnyingPivot;
    Object askForFollowingParent;
    Object askForFollowingPivot;
    Object thanksForFollowingPivot;
    H<engine::BlurEffect> blurEffect;
    Object permissionAskParent;
    Object permissionDeniedParent;
    Object permissionRequiredWindowParent;
    Object thanksForPermissionParent;
    Object restartSceneFirstFader;
    H<AskPermissionButton> apb;
    // The privacy-policy page OpenPrivacyPolicy opens.
    std::string privacyPolicyUrl;

    // ---- Market (main_garage_manager_market.cpp) ----
    engine::RoutineHandle freezeCo;
    Object rewardAdSuccesParentCash;
    Object rewardAdSuccesParentDiamond;

    // ---- Customisation menus: shared moves (main_garage_manager_visual.cpp) ----
    // A button row is shown at local y 0 of its pivot and put away at this y.
    static constexpr float kRowPutAwayY = -200.0f;
    // The camera centre's height while a customisation menu is open.
    static constexpr float kMenuCenterHeight = 1.0f;
    int currentCustomizationPrice = 0;
    int currentArrayNumber = 0;
    int lastArrayNumber = 0;
    // The entry the car wears; kNoRememberedEntry when none.
    static constexpr int kNoRememberedEntry = -1000;
    int currentArrayNumberToRemember = kNoRememberedEntry;
    std::vector<Object> currentShowingArray;
    std::vector<std::shared_ptr<engine::Texture>> currentShowingTextures;
    Object partSelectorDots;
    std::vector<Object> selectorDots;
    Object selectorDot;
    Object selectorDotsParent;
    H<engine::UiButton> selectorUpArrow;
    H<engine::UiButton> selectorDownArrow;
    H<engine::AudioSource> clickAudioSource;
    H<engine::AudioSource> effectAudioSource;
    std::shared_ptr<engine::AudioClip> bodyPartsSelectorClip;
    std::shared_ptr<engine::AudioClip> visualSelectorClip;
    std::shared_ptr<engine::AudioClip> visualPaintClip;
    std::vector<std::shared_ptr<engine::AudioClip>> installPartClips;
    std::shared_ptr<engine::AudioClip> upgradeClip;
    Object visualParent;
    Object selectCarParent;
    Object topLeftButtonsParent;
    Object backButtonObject;
    Object buyConfirmationParent;
    Object buyConfirmationPivot;
    H<engine::UiLabel> buyPriceLabel;
    H<engine::UiLabel> buyBankLabel;
    Object cashPriceConfirmationParent;
    Object diamondPriceConfirmationParent;

    // ---- Paint and material tuning (main_garage_manager_paint.cpp) ----
    H<TuningColorSetter> tuningColorSetter;
    int currentMetalPrice = 0;
    // Spacing of the selector dots.
    int dotDistance = 80;
    std::vector<std::shared_ptr<engine::Texture>> plainVinyls;
    std::vector<std::shared_ptr<engine::Texture>> colorfulVinyls;
    std::vector<std::shared_ptr<engine::Texture>> camouflageVinyls;
    Object installButton;
    H<engine::UiLabel> installTextLabel;
    Object installedSprite;
    Object paintedSprite;
    Object customizationCostParent;
    H<engine::UiLabel> customizationCostLabel;
    Object softnessSlider;
    H<SliderPercentage> softnessPercentage;
    Object tintSlider;
    H<SliderPercentage> transparencyPercentage;
    Object colorSetterParent;
    Object metalSelectorParent;
    std::vector<Object> allVisualButtons;
    std::vector<Object> allPaintButtons;
    std::vector<Object> allVinylButtons;
    std::vector<Object> allMetalButtons;
    Object visualButtonsPivot;
    Object paintButtonsPivot;
    Object vinylButtonsPivot;
    Object metalButtonsPivot;
    Object paintButtonsParent;
    Object vinylButtonsParent;
    Object metalButtonsParent;

    // ---- Performance upgrades (main_garage_manager_upgrade.cpp) ----
    int engineMaxLevel = 5;
    int turboMaxLevel = 5;
    int tiresMaxLevel = 5;
    int transmissionMaxLevel = 5;
    int chassisMaxLevel = 5;
    int suspensionMaxLevel = 5;
    int enginePriceUnit = 500;
    int turboPriceUnit = 300;
    int tiresPriceUnit = 350;
    int transmissionPriceUnit = 400;
    int chassisPriceUnit = 350;
    int suspensionPriceUnit = 300;
    H<engine::UiLabel> engineLevelLabel, turboLevelLabel, tiresLevelLabel, transmissionLevelLabel,
        chassisLevelLabel, suspensionLevelLabel;
    H<engine::UiLabel> enginePriceLabel, turboPriceLabel, tiresPriceLabel, transmissionPriceLabel,
        chassisPriceLabel, suspensionPriceLabel;
    H<engine::UiSprite> engineFillCircle, turboFillCircle, tiresFillCircle, transmissionFillCircle,
        chassisFillCircle, suspensionFillCircle;
    Object engineMaxObject, turboMaxObject, tiresMaxObject, transmissionMaxObject, chassisMaxObject,
        suspensionMaxObject;
    Object engineButton, turboButton, tiresButton, transmissionButton, chassisButton,
        suspensionButton;
    Object upgradeParent;
    Object upgradeEffectParent;
    Object upgradeEffectArrow;
    Object cameraRotateButton;

    // ---- Wheels, rim size and stance (main_garage_manager_parts.cpp) ----
    std::vector<Object> showingRims;
    std::vector<Object> showingRimsFL, showingRimsFR, showingRimsRL, showingRimsRR;
    std::vector<Object> tires;
    std::vector<Object> tiresFL, tiresFR, tiresRL, tiresRR;
    std::vector<std::string> tireIDs;
    int currentTireSizeArrayNumber = 0;
    std::string selectedTireSizeID;
    int currentRimSizeLevel = 0;
    H<engine::UiSlider> rimSizeBar;
    Object rimSizeSetterParent;
    H<engine::UiButton> smallerRimButton;
    H<engine::UiButton> largerRimButton;
    bool rimEditing = false;
    H<PartProperties> CurrentRimPartProprty;
    std::vector<Object> spoilers;
    std::vector<Object> hoods;
    Object partsParent;
    Object tuningStanceParent;
    H<TuningStanceSetter> tuningStanceSetter;
    H<SliderPercentage> camberPercentage;
    H<SliderPercentage> heightPercentage;

    // ---- Maps (main_garage_manager_maps.cpp) ----
    // The map templates of "MapObjects/", and per template its card, the card's data and unit
    // label, in template order; built on the first opening of the map menu in a visit.
    std::vector<Object> mapObjects;
    std::vector<Object> mapParents;
    std::vector<H<MapKeeper>> mapKeepers;
    std::vector<H<engine::UiLabel>> mapKMLabels;
    // Index of the centred card.
    int currentMapArrayNo = 0;
    // The carousel; a centre-on-child component on its object centres the chosen card.
    H<engine::UiScrollView> mapScroll;
    H<engine::UiButton> leftMapArrow;
    H<engine::UiButton> rightMapArrow;
    // The card every map card is copied from.
    Object mapMenuObject;
    // Its height places the cards; destroyed once they exist.
    Object mapMenuPivot;
    H<engine::UiButton> nextMapButton;
    // The celebration panel of an unlock.
    Object mapUnlockedParent;
    Object mapUnlockedPivot;
    Object mapUnlockedBackground;
    Object mapUnlockedVortex;

    // ---- Creation and start (main_garage_manager.cpp) ----
    void Awake() override;
    void Start() override;
    void OnDisable() override {}
    engine::Routine PlayLoop();

    // ---- Showroom (main_garage_manager_showroom.cpp) ----
    void SetFirstTimeSettings();
    // The new car's defaults for the car named by currentCarID with scp.
    void SetCarPrefs();
    // The same for any car, leaving currentCarID and scp as they are.
    void SetCarPrefs(const std::string& carId, const StockCarProperties& props);
    void InstantiateCars();
    void InstantiateCurrentCar();
    void InstantiateCurrentRims(int carNumber, StockCarProperties& props);
    void UpdateShowingCar();
    void UpdateShowingCar(int carnumber);
    void UpdateCarValues();
    void UpdateMaterials();
    void UpdateCarLeds();
    void UpdateMainLabels();
    void SetActiveArrows();
    void SetActiveAllButtons(bool active);
    void DisableArrows();
    void UpdatePerformanceBars() {}
    engine::Routine ChangeTitle(std::string text);
    engine::Routine KeepCarSamePlace();
    engine::Routine UpdateButtonLabel();

    // ---- Menu buttons (main_garage_manager_showroom.cpp) ----
    void OpenCars();
    void OpenFirstMenu();
    void SelectCarButton();
    void DriveButton();
    void FreeModeButton();
    void TrafficModeButton();
    void LookButton();
    engine::Routine DriveCo();

    // ---- Settings (main_garage_manager_settings.cpp) ----
    void UseKM();
    void UseMile();
    void UpdateKMLabels();
    void SetGraphicsQuality();
    void OpenSettings();
    void LowGraphics();
    void MediumGraphics();
    void HighGraphics();
    void ActivateArrowsController();
    void ActivateSteeringController();
    void ActivateTiltController();
    void SetCameraViewDistance();
    void SetAudioVolume() {}
    void OpenPrivacyPolicy();
    void ExitGameButton();
    void ExitGame();

    // ---- Messages and prompt chains (main_garage_manager_prompts.cpp) ----
    void OpenMessage(std::string message);
    void CloseMessage();
    void DisableMessage();
    void MainWarning(std::string warningMessage);
    void CloseCareerCreatedParent();
    void DisableCareerCreatedParent();
    void EnyingButton();
    void NotEnyingButton();
    void ReviewButton();
    void NoReviewButton();
    void OpenFacebookFromWindow();
    void OpenTwitterFromWindow();
    void AskForFollowing();
    void OpenFacebookFromWindowAsk();
    void OpenTwitterFromWindowAsk();
    void DisableEnyingAsk();
    void DisableFollowAsk();
    void OpenFacebook() {}
    void OpenTwitter() {}
    void OpenStore() {}

    // ---- Storage permission (main_garage_manager_permission.cpp) ----
    engine::Routine AskPermissionCoroutine();
    void PermissionGranted();
    engine::Routine PermissionGrantedCoroutine();

    // ---- Customisation menus: shared moves (main_garage_manager_visual.cpp) ----
    void OpenVisual();
    void TweenCamera(float cameraCenterRotationY, float cameraObjectPositionZ,
                     float cameraObjectPositionY, float cameraObjectPositionX,
                     float cameraCenterRotationX);
    void ConfirmationAskCustomization();
    void BuyCustomizationYes();
    void ConfirmYes();
    void NotEnoughCash();
    void SelectorArrow();
    void UpdateShowingRim();
    void UpdateShowingTexture();
    void DisableSelectorArrow();
    void UpdateShowingPart();
    // The open item's price, also on the cost label.
    void SetCustomizationPrice(int price);
    void RefreshPercentage(const H<SliderPercentage>& percentage);

    // ---- Back navigation (main_garage_manager_back.cpp) ----
    void BackButton();
    // The camera's garage framing: home, and the centre turned and moved back to the showroom.
    void GarageCameraFraming();

    // ---- Paint and material tuning (main_garage_manager_paint.cpp) ----
    void OpenPaint();
    void OpenVinyls();
    void OpenMetal();
    void OpenFullPaint();
    void OpenRimPaint();
    void OpenCaliperPaint();
    void OpenHoodPaint();
    void OpenRoofPaint();
    void OpenSpoilerPaint();
    void OpenFullMetal();
    void OpenRimMetal();
    void OpenHoodMetal();
    void OpenRoofMetal();
    void OpenSpoilerMetal();
    void OpenCaliperMetal();
    void OpenLeds();
    void OpenWindowTint();
    void OpenWindowStickers() {}
    void OpenPlainVinyls();
    void OpenColorfulVinyls();
    void OpenCamouflageVinyls();
    void ApplyChanges();
    void ApplyChanges_NewCustomization(std::string currentCustomizationName);

    // ---- Performance upgrades (main_garage_manager_upgrade.cpp) ----
    void OpenUpgrade();
    void UpgradeEngine();
    void UpgradeTurbo();
    void UpgradeTires();
    void UpgradeTransmission();
    void UpgradeChassis();
    void UpgradeSuspension();
    void UpgradePerformanceVisual(engine::Transform& pos);
    void DisableUpgradeVisual();
    int GetCurrentCusotmizationPrice() const;

    // ---- Wheels, rim size and stance (main_garage_manager_parts.cpp) ----
    void OpenParts();
    void OpenRims();
    void OpenTuningStance();
    void LargerRimButton();
    void SmallerRimButton();
    void InstantiateRims();
    void InstantiateTires();
    void SetRimSize(std::string tireSizeID);
    void SetRimSizeSlider();
    void SetActiveRimSizeButtons();
    static std::string getTireSizeID(int rimSizeLevel);
    static int getRimSizeLevel(std::string_view tireSizeID);
    void UpdateTireSizeButton();
    void InstantiateSpoilers();
    void InstantiateHoods();

    // ---- Market (main_garage_manager_market.cpp) ----
    void GetCarsPrice();
    void OpenMarket();
    void CloseMarket();
    void DisableBlur();
    engine::Routine FreezeFrame();
    // Top-ups bound in the scene: they credit only while the driving scene's reward timer is up.
    void GiveReward();
    void GiveReward_2();
    void CloseRewardedAdSucces();
    void ShowRewardedVideoDiamond() {}
    void ShowRewardedVideoCash() {}
    void AskRewarded() {}

    // ---- Customisation screen back end (main_garage_manager_new_customization.cpp) ----
    void OpenRims_NewCustomization();
    void Back_Rim_newCustomization();
    // Shows rim `index` of the rim list on the four wheels, at its price.
    void SelectorArrow_NewCustomizaiton(int index);
    // The shown rim's data (also kept in CurrentRimPartProprty); empty when none is shown.
    H<PartProperties> GetCurrentRimProperty();
    void OpenFullPaint_NewCustomization(engine::Color color);
    // The customisation screen's prices: unit x (level + 1), whatever the car's level.
    int EngineCustomizationPrice() const;
    int TranmissionCustomizationPrice() const;
    int ChasisCustomizationPrice() const;
    int TurboCustomizationPrice() const;
    void UpgradeEngine_NewCstomization();
    void UpgradeTransmission_NewCustomization();
    void UpgradeChassis_NewCustomization();
    void UpgradeTurbo_NewCustomization();
    // Engine 0, transmission 1, chassis 2, turbo 3 at their max level; any other index is.
    bool IsFullyUpgraded(int index) const;

    // ---- Maps (main_garage_manager_maps.cpp) ----
    // Nothing in the garage starts it: the scene's map button does.
    engine::Routine OpenMaps();
    // The map button's click: starts OpenMaps.
    void StartOpenMaps();
    void OpenMapsButton();
    void BackToCarsButton();
    engine::Routine BackCars();
    void ClickedMapArrowRight();
    void ClickedMapArrowLeft();
    void SetActiveMapArrows();
    engine::Routine UiCenterMap();
    void UnlockMap();
    void UnlockMapYes();
    void SelectMap();
    engine::Routine SelectMapCoroutine();
    void ClickedMapSelectButton() {}
    // The card at currentMapArrayNo, or null before the cards exist.
    MapKeeper* CentredMapKeeper() const;

  private:
    // The menus' argument-table moves: local y of a pivot, and the camera moves.
    void MoveLocalY(const Object& target, float y, float seconds);
    void ArgMove(engine::Transform& target, const engine::ArgTable& table);
    void ArgRotate(engine::Transform& target, const engine::ArgTable& table);
    // TweenCamera with the camera's home framing, and the short return after a part menu.
    void CameraHome();
    void ShortCameraReturn();
    // One row of the part-menu table opened (paint, plating, LEDs, tint, vinyls).
    void OpenPartMenu(int row);
    void OpenCategoryMenu(int category);
    // The four wheel lists of a part made from templates, shown where `shown` holds.
    void InstantiateOnWheels(const std::vector<Object>& templates, std::vector<Object>& fl,
                             std::vector<Object>& fr, std::vector<Object>& rl,
                             std::vector<Object>& rr);
    // One level of upgrade `row` bought.
    void BuyUpgrade(int row);
    void ShowUpgradeRow(int row, int level);
    void MakeSelectorDots(std::size_t count);
    // A random install clip on the effect source.
    void PlayInstallClip(float volume);
    // The way back from the rim and stance screens to the visual row.
    void BackToVisualRow();
    // One level of the customisation screen's upgrade `row` (engine, transmission, chassis,
    // turbo).
    void BuyUpgrade_NewCustomization(int row);
    // Shows car `index`, clamped to the showroom, as the current car (both forms of
    // UpdateShowingCar).
    void ShowCarAt(int index, bool saveAsCurrent);
    // Takes the shown car's holders into the fields and statics (InstantiateCars, OpenFirstMenu).
    void TakeShownCar();
    void ApplyShownCarLook();
    void MoveLocal(engine::Transform& target, const engine::Vector3& to, float seconds);
    // The map menu's carousel made from every map template, and a card's unlocked face.
    void BuildMapCards();
    void ShowMapUnlocked(MapKeeper& card);
    void CentreMapCard(int index);
    // Stores the graphics level and shows only its mark.
    void ChooseGraphics(int level);
    // Stores the controller type and colours its button as the chosen one.
    void ChooseController(int type);
    // One step of a prompt chain: `shown` enters, `hidden` goes.
    void ShowPromptCard(const Object& shown, const Object& hidden);
};

void RegisterMainGarageManager(engine::ComponentRegistry& registry);
// The customisation menus' part of the class table.
void RegisterMainGarageManagerCustomisation(engine::ComponentBuilder<MainGarageManager>& builder);
void RegisterMainGarageManagerMarket(engine::ComponentBuilder<MainGarageManager>& builder);
void RegisterMainGarageManagerMaps(engine::ComponentBuilder<MainGarageManager>& builder);
// Settings, messages, prompt chains and the storage permission.
void RegisterMainGarageManagerSettings(engine::ComponentBuilder<MainGarageManager>& builder);
