#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/math/color.h"
#include "engine/base/math/vector3.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {
class AudioClip;
class AudioSource;
class Camera;
class ComponentRegistry;
class GameObject;
class Projector;
class Transform;
class UiButton;
class UiLabel;
class UiSlider;
}  // namespace engine

class CameraRotateAroundObject;
class CarKeeper;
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
    H<engine::UiSlider> cameraViewDistanceSlider;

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
    // ---- Market (main_garage_manager_market.cpp) ----
    void GetCarsPrice();

  private:
    // Shows car `index`, clamped to the showroom, as the current car (both forms of
    // UpdateShowingCar).
    void ShowCarAt(int index, bool saveAsCurrent);
    // Takes the shown car's holders into the fields and statics (InstantiateCars, OpenFirstMenu).
    void TakeShownCar();
    void ApplyShownCarLook();
    void MoveLocal(engine::Transform& target, const engine::Vector3& to, float seconds);
};

void RegisterMainGarageManager(engine::ComponentRegistry& registry);
