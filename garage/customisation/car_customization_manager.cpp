/*
 * Runs the garage's car, paint and rim screens: it shows the chosen entry on the car, draws the
 * lock, price or video offer, and handles purchases and rewards. A tap sets SelectionIndex, and
 * the later Buy or reward call works on that index, so selecting must come before buying. Balance,
 * unlocks and current choices live in the prefs, while showing and applying parts goes through
 * MainGarageManager. After a purchase the entry is selected again, which redraws the buttons from
 * the new unlock state and saves the choice. Ad rewards return through callbacks that check
 * whether the manager still exists.
 */
#include "garage/customisation/car_customization_manager.h"

#include <algorithm>
#include <functional>
#include <string>

#include "engine/base/format.h"
#include "engine/base/prefs.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/canvas/canvas.h"
#include "engine/media/media.h"
#include "engine/media/render/camera.h"
#include "garage/garage_camera_controller.h"
#include "garage/main_garage_manager.h"
#include "services/ads/ad_controller.h"
#include "services/ads/ads_manager.h"
#include "services/analytics/zq_remote_config.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_damage_persistence.h"
#include "state/car/part_properties.h"
#include "state/car/stock_car_properties.h"
#include "state/prefs/pref_access.h"
#include "state/scene/scene_loader_manager.h"
#include "state/the_manager.h"

using customization::CurrentUIScreen;
using customization::Screens;

// The key texts exist both in the class and in PrefKeys. These checks stop the build if one side
// is changed alone, as the two would then read and write different prefs.
static_assert(CarCustomizationManager::CashKey == PrefKeys::Cash.text);
static_assert(CarCustomizationManager::FirstTimeCashKey == PrefKeys::FirstTimeCash.text);
static_assert(CarCustomizationManager::CarSelectedID == PrefKeys::CurrentCarIDSelected.text);
static_assert(CarCustomizationManager::RimSelectedID == PrefKeys::CurrentRimIDSelected.text);
static_assert(CarCustomizationManager::PaintSelectedID == PrefKeys::CurrentPaintIDSelected.text);

namespace {

constexpr int kStartCash = 100;
constexpr int kFreeCash = 2000;
constexpr float kSelectCarDelay = 0.05f;
constexpr float kUnlockDelay = 0.2f;
constexpr float kDriveDelay = 0.2f;
constexpr float kRepairDelay = 0.1f;
constexpr float kRepairMorphSeconds = 0.5f;
constexpr float kNotEnoughCashSeconds = 2.0f;
// Rim slots open on every start.
constexpr int kFreeRimSlots[] = {0, 2};

// Fetched from the current engine on each call, so the free helpers below need no component to
// reach the prefs.
engine::Prefs& Prefs() {
    return engine::Engine::current().prefs();
}

// The balance is stored per player name, so changing currentPlayerName changes which balance the
// calls in this file see.
int Cash() {
    return GetPref(Prefs(), PrefKeys::Cash, TheManager::currentPlayerName);
}

void SetCash(int amount) {
    SetPref(Prefs(), PrefKeys::Cash, amount, TheManager::currentPlayerName);
}

// The key is the index followed by the suffix, so entry 2 is stored under "2" plus the suffix. A
// value of 1 means unlocked; anything else counts as locked.
bool Unlocked(std::string_view suffix, int index) {
    return Prefs().getInt(std::to_string(index) + std::string(suffix)) == 1;
}

void Unlock(std::string_view suffix, int index) {
    Prefs().setInt(std::to_string(index) + std::string(suffix), 1);
}

// A handle that is unset or whose object is gone is skipped, so screens may leave out buttons they
// don't need.
void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get()) {
        o->SetActive(shown);
    }
}

// The text of a purchase button, held by its first child.
void SetButtonText(const engine::Handle<engine::GameObject>& button, const std::string& text) {
    engine::GameObject* b = button.get();
    if (!b || b->transform().childCount() == 0) {
        return;
    }
    // Child 0 is the one place searched. A button whose first child has no Text keeps its look.
    if (auto label = b->transform().child(0).gameObject().component<engine::Text>()) {
        label->text = text;
    }
}

// The status image of an entry button: shown with a sprite, or hidden.
void ShowStatus(const customization::SelectionButtons& button,
                const std::shared_ptr<engine::Sprite>& sprite) {
    if (engine::Image* image = button.BuyingstatusImg.get()) {
        image->setEnabled(true);
        image->sprite = sprite;
    }
}

void HideStatus(const customization::SelectionButtons& button) {
    if (engine::Image* image = button.BuyingstatusImg.get()) {
        image->setEnabled(false);
    }
}

// The bought state of a screen's purchase buttons.
void ShowAlreadyBought(const Screens& screen) {
    // This helper and the next two each switch on one of the three purchase buttons and switch off
    // the other two, so a screen's former state doesn't matter.
    SetShown(screen.BuyBtn, false);
    SetShown(screen.RewardedBtn, false);
    SetShown(screen.AlreadyBoughtBtn, true);
}

void ShowBuy(const Screens& screen, int price) {
    SetShown(screen.BuyBtn, true);
    SetButtonText(screen.BuyBtn, std::to_string(price));
    SetShown(screen.RewardedBtn, false);
    SetShown(screen.AlreadyBoughtBtn, false);
}

void ShowRewarded(const Screens& screen, int watched, int needed) {
    SetShown(screen.RewardedBtn, true);
    // Shows progress, not a price: 1 video watched of 3 needed reads "1/3".
    SetButtonText(screen.RewardedBtn, std::to_string(watched) + "/" + std::to_string(needed));
    SetShown(screen.BuyBtn, false);
    SetShown(screen.AlreadyBoughtBtn, false);
}

// The stat bars of the car screen by StatId.
struct StatRow {
    // Matched against CarStat::StatId, so the spelling must agree with the ids entered in the
    // scene.
    std::string_view id;
    // The pref that holds the upgrade level; it is read per car id.
    const IntPref* level;
    // What one upgrade level adds to the bar, in the same unit as the car's dummy value.
    float k;
    // The car's own base value for this stat, which gives the bar its length at level 0.
    float StockCarProperties::*dummy;
    int MainGarageManager::*maxLevel;
    // Members are held as pointers, so one loop can serve all four stats on whichever garage and
    // car are current.
    int (MainGarageManager::*price)() const;
};

constexpr StatRow kStatRows[] = {
    {"TopSpeed", &PrefKeys::CurrentEngineLevel, 20.0f, &StockCarProperties::DummySpeed,
     &MainGarageManager::engineMaxLevel, &MainGarageManager::EngineCustomizationPrice},
    {"Acceleration", &PrefKeys::CurrentTransmissionLevel, 15.0f,
     &StockCarProperties::DummyAccelaration, &MainGarageManager::transmissionMaxLevel,
     &MainGarageManager::TranmissionCustomizationPrice},
    {"Handling", &PrefKeys::CurrentChassisLevel, 12.0f, &StockCarProperties::DummyHandling,
     &MainGarageManager::chassisMaxLevel, &MainGarageManager::ChasisCustomizationPrice},
    {"Nitro", &PrefKeys::CurrentTurboLevel, 10.0f, &StockCarProperties::DummyTurbo,
     &MainGarageManager::turboMaxLevel, &MainGarageManager::TurboCustomizationPrice},
};

// Returns null for an unknown id; the caller then leaves that stat's display as it is.
const StatRow* FindStatRow(std::string_view id) {
    for (const StatRow& row : kStatRows) {
        if (row.id == id) {
            return &row;
        }
    }
    return nullptr;
}

// The upgrades of UPgradCustomizaiton by index.
struct UpgradeCall {
    int (MainGarageManager::*price)() const;
    void (MainGarageManager::*buy)();
};

// The position is the index passed by the upgrade buttons: 0 engine, 1 transmission, 2 chassis, 3
// turbo. Reordering the rows would make a button buy another upgrade.
constexpr UpgradeCall kUpgradeCalls[] = {
    {&MainGarageManager::EngineCustomizationPrice,
     &MainGarageManager::UpgradeEngine_NewCstomization},
    {&MainGarageManager::TranmissionCustomizationPrice,
     &MainGarageManager::UpgradeTransmission_NewCustomization},
    {&MainGarageManager::ChasisCustomizationPrice,
     &MainGarageManager::UpgradeChassis_NewCustomization},
    {&MainGarageManager::TurboCustomizationPrice,
     &MainGarageManager::UpgradeTurbo_NewCustomization},
};

// Dereferenced without a check, so the garage manager must exist before any method here that uses
// it is called.
MainGarageManager& Garage() {
    return *MainGarageManager::instance;
}

}  // namespace

int CarCustomizationManager::PlayerCashAmount() {
    return Cash();
}

void CarCustomizationManager::SetPlayerCashAmount(int amount) {
    SetCash(amount);
}

// Changes the stored balance alone. AddCash also saves the prefs and refreshes the label, so use
// that one when the player should see the change at once.
void CarCustomizationManager::AddCashAmount(int amount) {
    SetCash(Cash() + amount);
}

// A negative price counts as 0 and the balance stops at 0: with 300 cash, a price of 500 leaves 0
// and a price of -50 leaves 300. The reward paths use it, as they don't check the balance
// beforehand.
void CarCustomizationManager::TakeCash(int price) {
    SetCash(std::max(0, Cash() - std::max(0, price)));
}

void CarCustomizationManager::Awake() {
    // A camera assigned in the scene wins; the search runs just when none was set.
    if (!GarageCamera) {
        GarageCamera = engine().findObjectOfType<GarageCameraController>();
    }
}

void CarCustomizationManager::Start() {
    engine::Prefs& prefs = Prefs();
    // The starting cash replaces the balance, so the flag must be stored along with it; otherwise
    // each start would reset the balance to 100. Saving at once keeps the two together if the game
    // ends soon after.
    if (GetPref(prefs, PrefKeys::FirstTimeCash) == 0) {
        SetCash(kStartCash);
        SetPref(prefs, PrefKeys::FirstTimeCash, 1);
        prefs.save();
    }
    UpdateCashText();
    // The call is delayed, so the free rim slots below are unlocked by the time a car and a screen
    // are selected. The name has to match the method of this class registered at the end of the
    // file.
    Invoke("SelectCurrentCarONStart", kSelectCarDelay);
    for (int slot : kFreeRimSlots) {
        Unlock(RimUnlockedID, slot);
    }
    AdsManager::ShowBanner();
}

void CarCustomizationManager::OnEnable() {
    // The callback captures this, so OnDisable must remove it under the same name. Subscribing on
    // enable and unsubscribing on disable also keeps a component that is switched off and on from
    // being paid twice.
    OnAddCashAmount.subscribe(*this, "AddCash", [this](int amount) { AddCash(amount); });
}

void CarCustomizationManager::OnDisable() {
    OnAddCashAmount.unsubscribe(*this, "AddCash");
}

// Restores the saved car before opening screen 0, because SelectUIScreen shows lastselectedCar
// again and needs it set.
void CarCustomizationManager::SelectCurrentCarONStart() {
    const int index = GetPref(Prefs(), PrefKeys::CurrentCarIDSelected);
    lastselectedCar = index;
    SelectCar(index);
    SelectUIScreen(0);
}

// Walks through every screen entry: those with another id are hidden and get the unselected tab
// sprite, the match is shown and its saved choice selected. An id that matches no entry hides them
// all and leaves UIScreenSelected as it was.
void CarCustomizationManager::SelectUIScreen(int screen) {
    for (Screens& entry : UI_Screens) {
        if (static_cast<int>(entry.ScreenID) != screen) {
            SetShown(entry.MainScreen, false);
            if (engine::Image* tab = entry.SelectionBtn.get()) {
                tab->sprite = entry.UnselectedSpriteMainBtn;
            }
            continue;
        }
        // Must be set before SelectPaint or SelectTyre below, since both find their buttons
        // through OpenScreen, which goes by this value.
        UIScreenSelected = entry.ScreenID;
        SetShown(entry.MainScreen, true);
        if (engine::Image* tab = entry.SelectionBtn.get()) {
            tab->sprite = entry.SelectedSpriteMainBtn;
        }
        // Uses lastselectedCar rather than SelectionIndex, which may hold a paint or rim index by
        // now.
        Garage().UpdateShowingCar(lastselectedCar);
        IsFirstTimeInScene = false;
        UseCustomizationCamera(entry.ScreenID != CurrentUIScreen::CarSelection);
        switch (entry.ScreenID) {
            case CurrentUIScreen::PaintSelection:
                // Leaving the rims also clears Instantiated, so the next visit to the tyre screen
                // opens them again.
                backFromTyreSleection();
                if (GarageCamera) {
                    GarageCamera->SetCameraMode(CameraMode::Paint);
                }
                ToggleStatsBuyBtn(false);
                SelectPaint(GetPref(Prefs(), PrefKeys::CurrentPaintIDSelected));
                break;
            case CurrentUIScreen::TyreSelection:
                // The rims are opened before SelectTyre moves the garage's selector among them.
                InstantiateRims();
                if (GarageCamera) {
                    GarageCamera->SetCameraMode(CameraMode::Tires);
                }
                ToggleStatsBuyBtn(false);
                SelectTyre(GetPref(Prefs(), PrefKeys::CurrentRimIDSelected));
                break;
            case CurrentUIScreen::CarSelection:
                backFromTyreSleection();
                // Redrawn on every return to the car screen, because the other two screens hide
                // the upgrade buttons.
                UpdateCurrentCar_Stats();
                if (GarageCamera) {
                    GarageCamera->SetCameraMode(CameraMode::Selection);
                }
                ToggleStatsBuyBtn(true);
                break;
        }
    }
    PlaySfx(sidebutoonClick);
}

// Swaps the two cameras so that one is on and the other off. If either is missing nothing changes,
// so the current view isn't switched off without a replacement.
void CarCustomizationManager::UseCustomizationCamera(bool use) {
    engine::Camera* own = GarageCamera ? GarageCamera->Cam.get() : nullptr;
    engine::Camera* garage = Garage().mainCamera.get();
    if (!own || !garage) {
        return;
    }
    own->setEnabled(use);
    garage->setEnabled(!use);
}

// Works in two steps: from paint or tyres it goes back to screen 0, and from the car screen it
// opens the exit dialog.
void CarCustomizationManager::ExitBtn() {
    if (UIScreenSelected != CurrentUIScreen::CarSelection) {
        SelectUIScreen(0);
    } else {
        SetShown(ExitScreen, true);
    }
}

// Returns a pointer into UI_Screens, to be used at once and not kept, or null if no entry has the
// current id.
Screens* CarCustomizationManager::OpenScreen() {
    for (Screens& entry : UI_Screens) {
        if (entry.ScreenID == UIScreenSelected) {
            return &entry;
        }
    }
    return nullptr;
}

// SelectionIndex is shared by cars, rims and paints, so the car's index is kept in lastselectedCar
// as well; it survives a later choice on another screen.
void CarCustomizationManager::SelectCar(int selectedIndex) {
    SelectionIndex = selectedIndex;
    lastselectedCar = selectedIndex;
    // The garage is told of the car first, because the stats below are read from its scp and
    // currentCarID.
    Garage().UpdateShowingCar(selectedIndex);
    backFromTyreSleection();
    UpdateCurrentCar_Stats();
    // This call also looks up the car's damage component, which the repair button's routine needs
    // later.
    const bool damaged = GetCurrentCarDamageStatus();
    engine().log().info(engine::formatBool(damaged) + "REPAIER STATUS");
    SetShown(RepairDamageBtn, damaged);
    PlaySfx(CarSelectSfx);
    Screens* screen = OpenScreen();
    if (!screen) {
        return;
    }
    const auto& buttons = screen->SelectionButtonsForScreen;
    for (int k = 0; k < static_cast<int>(buttons.size()); ++k) {
        const customization::SelectionButtons& button = buttons[static_cast<std::size_t>(k)];
        // The chosen entry gets the selected sprite and becomes the saved car. The others go by
        // their own unlock pref, where 1 removes the badge and anything else shows the lock.
        if (k == selectedIndex) {
            ShowStatus(button, SelectedSprite);
            ShowAlreadyBought(*screen);
            SetPref(Prefs(), PrefKeys::CurrentCarIDSelected, SelectionIndex);
        } else if (Prefs().getInt(button.Car2unlock_ID) == 1) {
            HideStatus(button);
        } else {
            ShowStatus(button, LockedSprite);
        }
    }
}

bool CarCustomizationManager::GetCurrentCarDamageStatus() {
    // Cleared first, so that without a controller or damage component the handle of the former car
    // doesn't stay behind and get repaired.
    CurrentCarDamageScript = {};
    if (Kelvo_CarControllerV3* controller = TheManager::refs.kelvo_controller.get()) {
        CurrentCarDamageScript = controller->gameObject().component<KelvoDamagePersistence>();
    }
    return CurrentCarDamageScript && CurrentCarDamageScript->DamageState;
}

// Redraws the bars, prices and upgrade buttons from the stored levels. Run it after a change of
// car or level, since nothing here follows the prefs by itself.
void CarCustomizationManager::UpdateCurrentCar_Stats() {
    MainGarageManager& garage = Garage();
    const StockCarProperties* props = garage.scp.get();
    if (!props) {
        return;
    }
    for (int k = 0; k < static_cast<int>(CarStats.size()); ++k) {
        customization::CarStat& stat = CarStats[static_cast<std::size_t>(k)];
        const StatRow* row = FindStatRow(stat.StatId);
        if (!row) {
            continue;
        }
        const float level = static_cast<float>(GetPref(Prefs(), *row->level, garage.currentCarID));
        const float dummy = props->*row->dummy;
        // The bar is full at the highest level. With a dummy value of 100, 5 levels and k = 20,
        // full is 200, so level 2 fills (40 + 100) / 200 = 0.7.
        const float full = dummy + static_cast<float>(garage.*row->maxLevel) * row->k;
        // The check avoids dividing by zero when a car has neither a base value nor levels; the
        // bar is then empty.
        const float fill = full > 0.0f ? (level * row->k + dummy) / full : 0.0f;
        if (engine::Image* bar = stat.ProgressSlider.get()) {
            bar->setFillAmount(std::clamp(fill, 0.0f, 1.0f));
        }
        const std::string price = std::to_string((garage.*row->price)());
        engine::Text* label = stat.UpgradePrice.get();
        // The TopSpeed price is written just while that stat can still be upgraded, in the branch
        // below; the other labels are written in either case.
        if (label && row->id != "TopSpeed") {
            label->text = price;
        }
        // The garage is asked by position in CarStats, while the row was found by StatId. The
        // order of CarStats must therefore follow the garage's own numbering of upgrades.
        if (!garage.IsFullyUpgraded(k)) {
            SetShown(stat.BuyBtn, true);
            if (label) {
                label->text = price;
            }
        } else {
            SetShown(stat.BuyBtn, false);
        }
    }
}

void CarCustomizationManager::ToggleStatsBuyBtn(bool toggle) {
    for (int k = 0; k < static_cast<int>(CarStats.size()); ++k) {
        if (!toggle) {
            SetShown(CarStats[static_cast<std::size_t>(k)].BuyBtn, false);
        } else if (!Garage().IsFullyUpgraded(k)) {
            SetShown(CarStats[static_cast<std::size_t>(k)].BuyBtn, true);
        }
    }
}

void CarCustomizationManager::UPgradCustomizaiton(int index) {
    // An index outside the table buys nothing; just the cash label is refreshed.
    if (index >= 0 && index < static_cast<int>(std::size(kUpgradeCalls))) {
        MainGarageManager& garage = Garage();
        const UpgradeCall& call = kUpgradeCalls[index];
        if (Cash() >= (garage.*call.price)()) {
            (garage.*call.buy)();
            // The new level changes the bar, the next price and perhaps whether the button stays,
            // so the stats are drawn again.
            UpdateCurrentCar_Stats();
        } else {
            ShowNotEnoughCashScreen();
        }
    }
    UpdateCashText();
}

void CarCustomizationManager::InstantiateRims() {
    // Selecting the tyre screen again while the rims are open must not open them a second time;
    // backFromTyreSleection lifts the block.
    if (!Instantiated) {
        Garage().OpenRims_NewCustomization();
        Instantiated = true;
    }
}

void CarCustomizationManager::backFromTyreSleection() {
    Garage().Back_Rim_newCustomization();
    Instantiated = false;
}

// Also serves as the redraw after a purchase or a watched video, when it is called with the same
// index.
void CarCustomizationManager::SelectTyre(int selectedIndex) {
    SelectionIndex = selectedIndex;
    MainGarageManager& garage = Garage();
    // The selector moves before the buttons are drawn, because the offer below asks the garage for
    // its current rim.
    garage.SelectorArrow_NewCustomizaiton(selectedIndex);
    PlaySfx(RimSelectSfx);
    ShowEntryButtons(
        selectedIndex, RimUnlockedID,
        [&] {
            // Reached for an unlocked rim alone, so trying out a locked one doesn't replace the
            // saved choice.
            garage.ApplyChanges_NewCustomization("RIMS");
            SetPref(Prefs(), PrefKeys::CurrentRimIDSelected, selectedIndex);
        },
        [&](const Screens& screen) {
            const engine::Handle<PartProperties> rim = garage.GetCurrentRimProperty();
            // Without rim properties there is no price to show, and the purchase buttons keep
            // their state.
            if (!rim) {
                return;
            }
            // A rim tied to videos shows its progress until enough are watched; from then on, and
            // for ordinary rims, the cash price is offered.
            if (!rim->IsRewardedUnlock || rim->IsVideoUnlocked()) {
                ShowBuy(screen, rim->price);
            } else {
                ShowRewarded(screen, rim->VideosWatched(), rim->VideosToUnlock);
            }
        });
}

// Shared by rims and paints. Entries other than the chosen one just show or lose the lock; the
// chosen one runs saveChosen if unlocked, or offer if locked. Both callbacks finish before this
// returns, so callers may capture locals by reference. If chosen lies outside the button list,
// neither runs.
void CarCustomizationManager::ShowEntryButtons(int chosen, std::string_view unlockedSuffix,
                                               const std::function<void()>& saveChosen,
                                               const std::function<void(const Screens&)>& offer) {
    Screens* screen = OpenScreen();
    if (!screen) {
        return;
    }
    const auto& buttons = screen->SelectionButtonsForScreen;
    for (int k = 0; k < static_cast<int>(buttons.size()); ++k) {
        const customization::SelectionButtons& button = buttons[static_cast<std::size_t>(k)];
        const bool unlocked = Unlocked(unlockedSuffix, k);
        if (k != chosen) {
            unlocked ? HideStatus(button) : ShowStatus(button, LockedSprite);
        } else if (unlocked) {
            ShowStatus(button, SelectedSprite);
            ShowAlreadyBought(*screen);
            saveChosen();
        } else {
            ShowStatus(button, LockedSprite);
            offer(*screen);
        }
    }
}

void CarCustomizationManager::BuyTyre() {
    MainGarageManager& garage = Garage();
    // The price is the garage's current one, so SelectTyre must have run for the rim being bought.
    const int price = garage.currentCustomizationPrice;
    // An exact balance is enough: 500 cash for a price of 500 goes through and leaves 0.
    if (Cash() < price) {
        ShowNotEnoughCashScreen();
        engine().log().info("NO CASH");
        return;
    }
    Unlock(RimUnlockedID, SelectionIndex);
    SetCash(Cash() - price);
    garage.ApplyChanges_NewCustomization("RIMS");
    UpdateCashText();
    // Comes after the unlock, so the rim is now drawn as bought and saved as the current one.
    SelectTyre(SelectionIndex);
}

void CarCustomizationManager::SelectPaint(int selectedIndex) {
    // Stored even when the index turns out to be invalid, which is why BuyPaint and the reward
    // methods check the range again before using it.
    SelectionIndex = selectedIndex;
    if (selectedIndex < 0 || selectedIndex >= static_cast<int>(CarBodyColor.size())) {
        engine().log().error("No paint entry " + std::to_string(selectedIndex));
        return;
    }
    MainGarageManager& garage = Garage();
    const customization::BodyColor& paint = CarBodyColor[static_cast<std::size_t>(selectedIndex)];
    // The colour goes onto the car before the unlock check, so a locked paint can be previewed.
    garage.OpenFullPaint_NewCustomization(paint.MainBodyColor);
    PlaySfx(PaintSelectSfx);
    ShowEntryButtons(
        selectedIndex, PaintUnlockedID,
        [&] {
            garage.ApplyChanges_NewCustomization("FULL BODY PAINT");
            SetPref(Prefs(), PrefKeys::CurrentPaintIDSelected, SelectionIndex);
        },
        [&](const Screens& screen) {
            const int watched = paint.VideosWatched();
            // With 3 videos needed, 2 watched shows "2/3"; at 3 the cash price appears instead.
            if (paint.RewardedUnlock && watched < paint.VideosToUnlock) {
                ShowRewarded(screen, watched, paint.VideosToUnlock);
            } else {
                ShowBuy(screen, paint.PricetoUnlock);
            }
        });
}

void CarCustomizationManager::BuyPaint() {
    // SelectionIndex may come from another screen or a rejected selection, so it is checked before
    // it indexes the colours.
    if (SelectionIndex < 0 || SelectionIndex >= static_cast<int>(CarBodyColor.size())) {
        engine().log().error("No paint entry " + std::to_string(SelectionIndex));
        return;
    }
    const int price = CarBodyColor[static_cast<std::size_t>(SelectionIndex)].PricetoUnlock;
    if (Cash() < price) {
        ShowNotEnoughCashScreen();
        engine().log().info("NO CASH");
        return;
    }
    SetCash(Cash() - price);
    // Must precede SelectPaint, which would otherwise still find the entry locked and offer it
    // again.
    Unlock(PaintUnlockedID, SelectionIndex);
    Garage().ApplyChanges_NewCustomization("FULL BODY PAINT");
    UpdateCashText();
    SelectPaint(SelectionIndex);
}

namespace {

// A reward action that runs only while the screen still exists.
std::function<void()> WhileAlive(CarCustomizationManager& screen,
                                 void (CarCustomizationManager::*action)()) {
    // The callback holds a handle instead of a pointer, as an ad may end after the scene has
    // changed; the reward is then dropped rather than run on a destroyed object.
    return [self = engine::handleOf(screen), action] {
        if (CarCustomizationManager* s = self.get()) {
            (s->*action)();
        }
    };
}

}  // namespace

// Starts the ad and returns; counting the video and unlocking the rim happen in TyreReward.
void CarCustomizationManager::BuyTyreRewarded() {
    AdsManager::ShowRewardedAd("buy_tyre", WhileAlive(*this, &CarCustomizationManager::TyreReward));
}

void CarCustomizationManager::BuyPaintRewarded() {
    AdsManager::ShowRewardedAd("Buy_paint",
                               WhileAlive(*this, &CarCustomizationManager::PaintReward));
}

void CarCustomizationManager::FreeCashReward() {
    AdsManager::ShowRewardedAd("grg_csh_btn",
                               WhileAlive(*this, &CarCustomizationManager::GiveRewardFreeCash));
}

void CarCustomizationManager::RepairCarRewarded() {
    // Repair asks the ad controller directly, unlike the other rewards, which go through
    // AdsManager.
    AdController* controller = AdController::instance.get();
    if (!controller) {
        // As the ad facade does without a controller: the reward at once.
        engine().log().info("No ad controller; repairing without an ad");
        RepairCar();
        return;
    }
    controller->ShowRewardedAd(WhileAlive(*this, &CarCustomizationManager::RepairCar),
                               "repair_dmgcar_free");
}

// Adds one video to the garage's current rim. With 3 needed, the second reward just redraws the
// button as "2/3", while the third starts the delayed unlock.
void CarCustomizationManager::TyreReward() {
    const engine::Handle<PartProperties> rim = Garage().GetCurrentRimProperty();
    if (!rim) {
        engine().log().error("A rim reward arrived with no rim shown");
        return;
    }
    rim->SetVideosWatched(rim->VideosWatched() + 1);
    if (rim->VideosWatched() < rim->VideosToUnlock) {
        SelectTyre(SelectionIndex);
    } else {
        StartRoutine(BuyTyreAfterVideos());
    }
}

engine::Routine CarCustomizationManager::BuyTyreAfterVideos() {
    co_await engine::WaitForSeconds{kUnlockDelay};
    MainGarageManager& garage = Garage();
    Unlock(RimUnlockedID, SelectionIndex);
    // The balance isn't checked on this path; TakeCash takes what is there, down to 0, so too
    // little cash doesn't stop the unlock.
    TakeCash(garage.currentCustomizationPrice);
    garage.ApplyChanges_NewCustomization("RIMS");
    SelectTyre(SelectionIndex);
    UpdateCashText();
}

void CarCustomizationManager::PaintReward() {
    // The range is checked before the count is raised, so a reward without a valid paint entry is
    // logged and changes no counter.
    if (SelectionIndex < 0 || SelectionIndex >= static_cast<int>(CarBodyColor.size())) {
        engine().log().error("A paint reward arrived for no paint entry " +
                             std::to_string(SelectionIndex));
        return;
    }
    const customization::BodyColor& paint = CarBodyColor[static_cast<std::size_t>(SelectionIndex)];
    paint.SetVideosWatched(paint.VideosWatched() + 1);
    if (paint.VideosWatched() < paint.VideosToUnlock) {
        SelectPaint(SelectionIndex);
    } else {
        StartRoutine(BuyPaintAfterVideos());
    }
}

engine::Routine CarCustomizationManager::BuyPaintAfterVideos() {
    co_await engine::WaitForSeconds{kUnlockDelay};
    // Read after the wait and kept in a local, so the price, the unlock and the redraw all concern
    // the same entry.
    const int index = SelectionIndex;
    if (index < 0 || index >= static_cast<int>(CarBodyColor.size())) {
        // Another screen's entry was chosen meanwhile.
        engine().log().error("The unlocked paint entry " + std::to_string(index) +
                             " is gone; nothing is bought");
        co_return;
    }
    TakeCash(CarBodyColor[static_cast<std::size_t>(index)].PricetoUnlock);
    Unlock(PaintUnlockedID, index);
    // By now the entry is unlocked, so this also saves it as the current paint.
    SelectPaint(index);
    Garage().ApplyChanges_NewCustomization("FULL BODY PAINT");
    UpdateCashText();
}

void CarCustomizationManager::GiveRewardFreeCash() {
    AddCash(kFreeCash);
    UpdateCashText();
}

// Serves both the OnAddCashAmount event and the free cash reward. The prefs are saved at once, so
// the added cash isn't lost if the game closes.
void CarCustomizationManager::AddCash(int Amount) {
    SetCash(Cash() + Amount);
    Prefs().save();
    UpdateCashText();
    engine().log().info("CASH ADDED ");
}

// A plain method around the routine, so it can be passed to WhileAlive and registered by name.
void CarCustomizationManager::RepairCar() {
    StartRoutine(RepairCarCo());
}

engine::Routine CarCustomizationManager::RepairCarCo() {
    co_await engine::WaitForSeconds{kRepairDelay};
    // The handle was filled when the car was selected. It is checked after the wait, since the car
    // may have gone in the meantime.
    if (!CurrentCarDamageScript) {
        co_return;
    }
    if (Kelvo_CarControllerV3* controller = TheManager::refs.kelvo_controller.get()) {
        // The controller is told to start repairing now; the damage state is cleared half a second
        // later, about 0.6 seconds after the call in all.
        controller->repairNow = true;
    }
    SetShown(RepairDamageBtn, false);
    engine::mediaOf(engine()).tweens().delayedCall(
        kRepairMorphSeconds, [damage = CurrentCarDamageScript] {
            if (KelvoDamagePersistence* d = damage.get()) {
                d->RepairCar();
                d->DamageState = false;
            }
        });
}

void CarCustomizationManager::ShowNotEnoughCashScreen() {
    StartRoutine(NotEnoughCashCo());
}

engine::Routine CarCustomizationManager::NotEnoughCashCo() {
    // The shop stays open after the message disappears, so the player can go on to get cash there.
    SetShown(ShopScreen, true);
    SetShown(NotEnoughCashScreen, true);
    co_await engine::WaitForSeconds{kNotEnoughCashSeconds};
    SetShown(NotEnoughCashScreen, false);
}

void CarCustomizationManager::DriveBtn() {
    PlaySfx(DriveBtnSfx);
    // With the remote switch on, loading waits a fixed 0.2 seconds after the ad is requested; it
    // isn't tied to the ad's end.
    if (ZQRemoteConfig::Intr_driving_btn) {
        AdsManager::ShowInterstitialAd("driving_loading", false);
        StartRoutine(DriveCo());
        return;
    }
    StartDrive();
}

engine::Routine CarCustomizationManager::DriveCo() {
    co_await engine::WaitForSeconds{kDriveDelay};
    StartDrive();
}

void CarCustomizationManager::StartDrive() {
    // The scene loaded here is Loader, and the name of the real target is left in a static, so it
    // must be set before the load.
    SceneLoaderManager::sceneNameToLoad = "GamePlayScene";
    engine::Engine::current().scenes().load("Loader");
}

// Transparency alone would leave the hidden buttons able to take touches, so input and raycasts
// are switched along with it.
void CarCustomizationManager::ToggleUIVisibility(bool toggle) {
    if (engine::CanvasGroup* group = UICanvasGroup.get()) {
        group->alpha = toggle ? 1.0f : 0.0f;
        group->interactable = toggle;
        group->blocksRaycasts = toggle;
    }
}

// The label isn't bound to the pref, so each change of the balance needs this call to become
// visible.
void CarCustomizationManager::UpdateCashText() {
    if (engine::Text* text = Cashtxt.get()) {
        text->text = std::to_string(Cash());
    }
}

void CarCustomizationManager::PlaySfx(const Clip& clip) {
    // A missing source or clip just means no sound, so clips may be left unset in the scene.
    if (engine::AudioSource* source = Sfx_Src.get(); source && clip) {
        source->playOneShot(clip, 1.0f);
    }
}

void RegisterCarCustomizationManager(engine::ComponentRegistry& reg) {
    using C = CarCustomizationManager;
    // The record types come first, because fields such as UI_Screens and CarStats are made of
    // them.
    customization::RegisterCustomizationRecords(reg);
    reg.add<C>("CarCustomizationManager")
        .field("ExitScreen", &C::ExitScreen)
        .field("RepairDamageBtn", &C::RepairDamageBtn)
        .field("NotEnoughCashScreen", &C::NotEnoughCashScreen)
        .field("ShopScreen", &C::ShopScreen)
        .field("StatsScreenMainObj", &C::StatsScreenMainObj)
        .field("Cashtxt", &C::Cashtxt)
        .field("UICanvasGroup", &C::UICanvasGroup)
        .field("GarageCamera", &C::GarageCamera)
        .field("_SettingsManager", &C::_SettingsManager)
        .field("CarBodyColor", &C::CarBodyColor)
        .field("UI_Screens", &C::UI_Screens)
        .field("CarStats", &C::CarStats)
        .field("LockedSprite", &C::LockedSprite)
        .field("SelectedSprite", &C::SelectedSprite)
        .field("CurrentCarDamageScript", &C::CurrentCarDamageScript)
        .field("UIScreenSelected", &C::UIScreenSelected)
        .field("SelectionIndex", &C::SelectionIndex)
        .field("lastselectedCar", &C::lastselectedCar)
        .field("Instantiated", &C::Instantiated)
        .field("IsFirstTimeInScene", &C::IsFirstTimeInScene)
        .field("Sfx_Src", &C::Sfx_Src)
        .field("BuySfx", &C::BuySfx)
        .field("CarSelectSfx", &C::CarSelectSfx)
        .field("PaintSelectSfx", &C::PaintSelectSfx)
        .field("RimSelectSfx", &C::RimSelectSfx)
        .field("DriveBtnSfx", &C::DriveBtnSfx)
        .field("sidebutoonClick", &C::sidebutoonClick)
        .method("SelectUIScreen", &C::SelectUIScreen)
        .method("ExitBtn", &C::ExitBtn)
        .method("DriveBtn", &C::DriveBtn)
        .method("SelectCar", &C::SelectCar)
        .method("SelectTyre", &C::SelectTyre)
        .method("SelectPaint", &C::SelectPaint)
        .method("BuyTyre", &C::BuyTyre)
        .method("BuyTyreRewarded", &C::BuyTyreRewarded)
        .method("BuyPaint", &C::BuyPaint)
        .method("BuyPaintRewarded", &C::BuyPaintRewarded)
        .method("UPgradCustomizaiton", &C::UPgradCustomizaiton)
        .method("FreeCashReward", &C::FreeCashReward)
        .method("RepairCarRewarded", &C::RepairCarRewarded)
        .method("SelectedObjectIndex", &C::SelectedObjectIndex)
        .method("ShowNotEnoughCashScreen", &C::ShowNotEnoughCashScreen)
        .method("ToggleUIVisibility", &C::ToggleUIVisibility)
        .method("AddCash", &C::AddCash)
        .method("SelectCurrentCarONStart", &C::SelectCurrentCarONStart)
        .method("UpdateCurrentCar_Stats", &C::UpdateCurrentCar_Stats)
        .method("ToggleStatsBuyBtn", &C::ToggleStatsBuyBtn)
        .method("TyreReward", &C::TyreReward)
        .method("PaintReward", &C::PaintReward)
        .method("GiveRewardFreeCash", &C::GiveRewardFreeCash)
        .method("RepairCar", &C::RepairCar);
}
