#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/core/static_event.h"
#include "garage/customisation/customization_records.h"

namespace engine {
class AudioClip;
class AudioSource;
class CanvasGroup;
class ComponentRegistry;
class GameObject;
class Sprite;
class Text;
}  // namespace engine

class GarageCameraController;
class KelvoDamagePersistence;

// The canvas customisation screen beside the older menus: car selection with four stat bars
// and upgrades, rims and full-body paint bought for cash or unlocked by rewarded videos, free
// cash, the repair of the shown car and the drive button. Its work is done through the
// "NewCustomization" back end of MainGarageManager.
class CarCustomizationManager : public engine::Component {
  public:
    static constexpr std::string_view CashKey = "Cash";
    static constexpr std::string_view FirstTimeCashKey = "FirstTimeCash";
    static constexpr std::string_view CarSelectedID = "CurrentCarIDSelected";
    static constexpr std::string_view RimSelectedID = "CurrentRimIDSelected";
    static constexpr std::string_view PaintSelectedID = "CurrentPaintIDSelected";
    static constexpr std::string_view RimUnlockedID = "CurrentRimIDUnlocked";
    static constexpr std::string_view PaintUnlockedID = "CurrentPaintIDUnlocked";

    template <class T>
    using H = engine::Handle<T>;
    using Object = engine::Handle<engine::GameObject>;
    using Clip = std::shared_ptr<engine::AudioClip>;

    Object ExitScreen;
    Object RepairDamageBtn;
    Object NotEnoughCashScreen;
    Object ShopScreen;
    Object StatsScreenMainObj;
    H<engine::Text> Cashtxt;
    H<engine::CanvasGroup> UICanvasGroup;
    H<GarageCameraController> GarageCamera;
    Object _SettingsManager;
    std::vector<customization::BodyColor> CarBodyColor;
    std::vector<customization::Screens> UI_Screens;
    std::vector<customization::CarStat> CarStats;
    std::shared_ptr<engine::Sprite> LockedSprite;
    std::shared_ptr<engine::Sprite> SelectedSprite;
    H<KelvoDamagePersistence> CurrentCarDamageScript;
    customization::CurrentUIScreen UIScreenSelected = customization::CurrentUIScreen::CarSelection;
    int SelectionIndex = 0;
    int lastselectedCar = 0;
    bool Instantiated = false;
    bool IsFirstTimeInScene = true;
    H<engine::AudioSource> Sfx_Src;
    Clip BuySfx;
    Clip CarSelectSfx;
    Clip PaintSelectSfx;
    Clip RimSelectSfx;
    Clip DriveBtnSfx;
    Clip sidebutoonClick;

    // Raised by the cash shop with the amount it pays.
    static inline engine::StaticEvent<int> OnAddCashAmount;
    // The wallet ("Cash").
    static int PlayerCashAmount();
    static void SetPlayerCashAmount(int amount);
    // "Cash" += amount, without saving.
    static void AddCashAmount(int amount);

    // GarageCamera, when the content leaves it empty, is the scene's GarageCameraController:
    // the camera lives outside the screen's template.
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // ---- Bound to the screen's buttons ----
    void SelectUIScreen(int screen);
    void ExitBtn();
    void DriveBtn();
    void SelectCar(int selectedIndex);
    void SelectTyre(int selectedIndex);
    void SelectPaint(int selectedIndex);
    void BuyTyre();
    void BuyTyreRewarded();
    void BuyPaint();
    void BuyPaintRewarded();
    void UPgradCustomizaiton(int index);
    void FreeCashReward();
    void RepairCarRewarded();
    void SelectedObjectIndex(int i) { SelectionIndex = i; }
    void ShowNotEnoughCashScreen();

    // ---- Called by others ----
    // The whole screen shown and pressable, or faded out and letting touches through.
    void ToggleUIVisibility(bool toggle);
    void AddCash(int Amount);

    // ---- Steps ----
    void SelectCurrentCarONStart();
    void UpdateCurrentCar_Stats();
    void ToggleStatsBuyBtn(bool toggle);
    void InstantiateRims();
    void backFromTyreSleection();
    bool GetCurrentCarDamageStatus();
    void UpdateCashText();
    void PlaySfx(const Clip& clip);

    // ---- Reward actions ----
    void TyreReward();
    void PaintReward();
    void GiveRewardFreeCash();
    void RepairCar();

    engine::Routine BuyTyreAfterVideos();
    engine::Routine BuyPaintAfterVideos();
    engine::Routine RepairCarCo();
    engine::Routine NotEnoughCashCo();
    engine::Routine DriveCo();

  private:
    customization::Screens* OpenScreen();
    // The entry buttons of the open screen once entry `chosen` was picked: an unlocked chosen
    // entry is marked selected and saved (saveChosen), a locked one shows its offer; the other
    // entries show whether they are locked.
    void ShowEntryButtons(int chosen, std::string_view unlockedSuffix,
                          const std::function<void()>& saveChosen,
                          const std::function<void(const customization::Screens&)>& offer);
    // The customisation camera draws while the rim or paint screen is open, the garage's own
    // camera otherwise.
    void UseCustomizationCamera(bool use);
    static void StartDrive();
    // Takes min(price, wallet): a rewarded unlock never leaves a negative wallet.
    static void TakeCash(int price);
};

void RegisterCarCustomizationManager(engine::ComponentRegistry& registry);
