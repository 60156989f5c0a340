// Wheels, rim size and stance: the rim list on the four wheels, the seven tyre sizes and the
// stance screen, and the "Parts" entry.
#include <array>
#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/media/toolkit/widgets.h"
#include "garage/customisation/tuning_stance_setter.h"
#include "garage/garage_ui.h"
#include "garage/main_garage_manager.h"
#include "state/car/car_part_holders.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/part_properties.h"
#include "state/car/stock_car_properties.h"
#include "state/prefs/pref_access.h"
#include "state/the_manager.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using garage_ui::SetActive;
using garage_ui::SetAllActive;

// The order is front left, front right, rear left, rear right, both in the lists below and in the
// keeper's wheelPositions.
constexpr int kWheelCount = 4;
// The rim-size bar shows level x this step, so level 6 reads 0.999996.
constexpr float kRimSizeBarStep = 0.166666f;
constexpr int kStancePriceBase = 300;

// Size levels from the largest tyre to the smallest; level 3 ("040") is the fallback.
constexpr std::array<std::string_view, 7> kTireSizeIds = {"070", "060", "050", "040",
                                                          "030", "020", "010"};
constexpr int kFallbackSizeLevel = 3;
// With seven sizes this is 6, the level at which the larger-rim button is disabled.
constexpr int kMaxSizeLevel = static_cast<int>(kTireSizeIds.size()) - 1;

// Gives an empty string for an empty handle or an object without PartProperties, so lists of IDs
// keep one entry per object.
std::string PartNoOf(const engine::Handle<GameObject>& object) {
    if (GameObject* o = object.get()) {
        if (auto part = o->component<PartProperties>()) {
            return part->partNo;
        }
    }
    return {};
}

}  // namespace

// Level 0 gives "070" and level 6 gives "010", so a higher level means a smaller tyre number.
// Levels outside 0 to 6, such as -1 or 7, give "040".
std::string MainGarageManager::getTireSizeID(int rimSizeLevel) {
    if (rimSizeLevel < 0 || rimSizeLevel > kMaxSizeLevel) {
        return std::string(kTireSizeIds[kFallbackSizeLevel]);
    }
    return std::string(kTireSizeIds[static_cast<std::size_t>(rimSizeLevel)]);
}

// The inverse of getTireSizeID: "050" gives 2. An ID not in the table gives 3, so the result is a
// valid level for the slider and buttons.
int MainGarageManager::getRimSizeLevel(std::string_view tireSizeID) {
    for (std::size_t k = 0; k < kTireSizeIds.size(); ++k) {
        if (kTireSizeIds[k] == tireSizeID) {
            return static_cast<int>(k);
        }
    }
    return kFallbackSizeLevel;
}

void MainGarageManager::OpenParts() {
    StartRoutine(ChangeTitle("PARTS"));
    // Saves the shown car as the current one before its parts are edited; with no shown car the
    // stored choice is left alone.
    if (scp) {
        SetPref(engine::Engine::current().prefs(), PrefKeys::CurrentCarID, scp->carID);
    }
    currentMenu = "Parts";
    currentCustomizationMenu = "Main";
    if (cameraCenter) {
        ArgMove(*cameraCenter, {{"y", kMenuCenterHeight},
                                {"time", 1.0f},
                                {"easetype", std::string("easeInOutCubic")}});
    }
    garage_ui::FadeIn(partsParent);
    SetActive(selectCarParent, false);
    SetActive(topLeftButtonsParent, false);
    SetActive(backButtonObject, true);
    garage_ui::SetText(installTextLabel, "INSTALL");
}

// Puts a copy of each template on the four wheels and records it at the template's own position,
// so entry k is the same part in the four lists. The caller must make sure that currentPartKeeper
// is set.
void MainGarageManager::InstantiateOnWheels(const std::vector<Object>& templates,
                                            std::vector<Object>& fl, std::vector<Object>& fr,
                                            std::vector<Object>& rl, std::vector<Object>& rr) {
    engine::Engine& e = engine::Engine::current();
    std::array<std::vector<Object>*, kWheelCount> lists = {&fl, &fr, &rl, &rr};
    for (std::vector<Object>* list : lists) {
        // The lists are sized up front, so an empty template leaves an empty slot instead of
        // shifting the later parts.
        list->assign(templates.size(), {});
    }
    PartKeeperSimple& keeper = *currentPartKeeper;
    // Odd wheel numbers are the right-hand ones, front right at 1 and rear right at 3, so w % 2
    // selects them below.
    const Quaternion turned = Quaternion::euler(0.0f, 180.0f, 0.0f);
    for (std::size_t k = 0; k < templates.size(); ++k) {
        const GameObject* source = templates[k].get();
        if (!source) {
            continue;
        }
        for (int w = 0; w < kWheelCount; ++w) {
            engine::Transform& anchor = engine::checkedIndex(keeper.wheelPositions, w)->transform();
            // The copy starts in the anchor's pose as its child. Its local rotation is then
            // replaced, so the anchor's world rotation still carries through the parent.
            GameObject& made = e.instantiate(*source, anchor.position(), anchor.rotation(), anchor);
            // Right-hand wheels face outwards.
            made.transform().setLocalRotation(w % 2 == 1 ? turned : Quaternion::identity());
            (*lists[static_cast<std::size_t>(w)])[k] = engine::handleOf(made);
        }
    }
}

void MainGarageManager::InstantiateRims() {
    engine::Engine& e = engine::Engine::current();
    std::string names;
    for (const Object& rim : showingRims) {
        names += (names.empty() ? "" : ", ") + (rim ? rim->name() : std::string("null"));
    }
    e.log().info("showingRims[" + names + "]");
    // A list that already has entries is kept, whether set up beforehand or loaded by an earlier
    // opening; only the wheel copies are made anew.
    if (showingRims.empty()) {
        showingRims = e.resources().loadAllObjects("Wheels/Rims");
        e.log().info("showingRims1" + std::to_string(showingRims.size()));
    }
    InstantiateOnWheels(showingRims, showingRimsFL, showingRimsFR, showingRimsRL, showingRimsRR);
    for (std::size_t k = 0; k < showingRims.size(); ++k) {
        // Rims of every kind are built at once and only the worn one is shown, so browsing can
        // switch visibility instead of building objects. If no rim matches the current ID, none is
        // shown.
        const bool worn = PartNoOf(showingRims[k]) == TheManager::currentRimID;
        for (const std::vector<Object>* wheel :
             {&showingRimsFL, &showingRimsFR, &showingRimsRL, &showingRimsRR}) {
            SetActive((*wheel)[k], worn);
        }
    }
}

// The tyres are reloaded at each call, unlike the rims. tireIDs is filled in the same order as the
// wheel lists, which SetRimSize relies on to match an ID to its copies.
void MainGarageManager::InstantiateTires() {
    engine::Engine& e = engine::Engine::current();
    TheManager::currentTireType = "Standard";
    tires = e.resources().loadAllObjects("Wheels/Tires/" + TheManager::currentTireType);
    InstantiateOnWheels(tires, tiresFL, tiresFR, tiresRL, tiresRR);
    tireIDs.assign(tires.size(), {});
    for (std::size_t k = 0; k < tires.size(); ++k) {
        tireIDs[k] = PartNoOf(tires[k]);
        // If no tyre has the stock size, the array number keeps its earlier value.
        if (scp && tireIDs[k] == scp->stockTireSizeID) {
            currentTireSizeArrayNumber = static_cast<int>(k);
        }
    }
}

// Shows the tyre of this size on the four wheels and scales the rims to fit it. It changes the
// preview and the selected size; nothing is saved until the install.
void MainGarageManager::SetRimSize(std::string tireSizeID) {
    const float x = TheManager::CurrentRimSize(tireSizeID);
    for (std::size_t k = 0; k < tireIDs.size(); ++k) {
        const bool shown = tireIDs[k] == tireSizeID;
        for (const std::vector<Object>* wheel : {&tiresFL, &tiresFR, &tiresRL, &tiresRR}) {
            // The wheel lists may be shorter than tireIDs, so each is checked before it is
            // indexed.
            if (k < wheel->size()) {
                SetActive((*wheel)[k], shown);
            }
        }
    }
    for (const std::vector<Object>* wheel :
         {&showingRimsFL, &showingRimsFR, &showingRimsRL, &showingRimsRR}) {
        for (const Object& rim : *wheel) {
            if (GameObject* r = rim.get()) {
                // Local x stays 1, so the size changes in y and z alone: a factor of 1.1 gives (1,
                // 1.1, 1.1). Hidden rims are scaled too, so the next one browsed to already has
                // the chosen size.
                r->transform().setLocalScale(Vector3{1.0f, x, x});
            }
        }
    }
    // Moved last because the ID is still compared in the loop above. This is the value a rim
    // install saves.
    selectedTireSizeID = std::move(tireSizeID);
}

void MainGarageManager::SetRimSizeSlider() {
    if (engine::UiSlider* bar = rimSizeBar.get()) {
        // Level 3 gives 0.499998, the middle of the bar.
        bar->setValue(static_cast<float>(currentRimSizeLevel) * kRimSizeBarStep);
    }
}

// Both buttons are enabled first and then one is disabled at its end of the range. The step
// methods do not clamp the level, so this is what keeps it within 0 to 6.
void MainGarageManager::SetActiveRimSizeButtons() {
    garage_ui::SetInteractable(largerRimButton, true);
    garage_ui::SetInteractable(smallerRimButton, true);
    if (currentRimSizeLevel >= kMaxSizeLevel) {
        garage_ui::SetInteractable(largerRimButton, false);
    }
    if (currentRimSizeLevel <= 0) {
        garage_ui::SetInteractable(smallerRimButton, false);
    }
}

// The level changes first because the bar, the size and the buttons are all derived from it. From
// level 2 it goes to 3, changing the tyre from "050" to "040".
void MainGarageManager::LargerRimButton() {
    currentRimSizeLevel += 1;
    SetRimSizeSlider();
    SetRimSize(getTireSizeID(currentRimSizeLevel));
    SetActive(customizationCostParent, true);
    SetActiveRimSizeButtons();
}

// The mirror step: from level 3 to 2 the tyre goes from "040" back to "050".
void MainGarageManager::SmallerRimButton() {
    currentRimSizeLevel -= 1;
    SetRimSizeSlider();
    SetRimSize(getTireSizeID(currentRimSizeLevel));
    SetActive(customizationCostParent, true);
    SetActiveRimSizeButtons();
}

void MainGarageManager::OpenRims() {
    engine::Engine& e = engine::Engine::current();
    currentTuningType = "Parts";
    SetActive(installButton, true);
    SetActive(customizationCostParent, true);
    currentCustomizationMenu = "Rims";
    rimEditing = true;
    SetActive(selectorDotsParent, true);
    SetActive(rimSizeSetterParent, true);
    TweenCamera(-130.0f, -4.5f, 0.2f, 0.0f, 5.0f);
    SetAllActive(allVisualButtons, false);

    // The steps below read the stock size from scp and place wheels through the part keeper, so
    // neither can be missing.
    if (!scp || !currentPartKeeper) {
        e.log().error("The rim menu has no shown car");
        return;
    }
    InstantiateRims();
    InstantiateTires();
    TheManager::currentTireSizeID = scp->stockTireSizeID;
    // Needs the rims and tyres built just above. The level is then worked out from the same ID, so
    // the bar and buttons agree with the tyre on the car.
    SetRimSize(TheManager::currentTireSizeID);
    currentRimSizeLevel = getRimSizeLevel(TheManager::currentTireSizeID);
    SetRimSizeSlider();
    SetActiveRimSizeButtons();

    // Browsing and the install both index this list, so it must be set before a position in it is
    // used.
    currentShowingArray = showingRims;
    for (std::size_t k = 0; k < scp->tiresFirst.size(); ++k) {
        SetActive(scp->tiresFirst[k], false);
        SetActive(scp->rimsFirst[k], false);
    }
    MakeSelectorDots(showingRims.size());
    // A saved rim the list lacks starts the browse at the first rim.
    currentArrayNumber = 0;
    // The search runs to the end, so if two rims share the number the later one is chosen.
    for (std::size_t k = 0; k < showingRims.size(); ++k) {
        if (PartNoOf(showingRims[k]) == TheManager::currentRimID) {
            currentArrayNumber = static_cast<int>(k);
        }
    }
    if (GameObject* dots = partSelectorDots.get()) {
        Vector3 at = dots->transform().localPosition();
        at.y = static_cast<float>(dotDistance * currentArrayNumber);
        dots->transform().setLocalPosition(at);
    }
    MoveLocalY(visualButtonsPivot, kRowPutAwayY, 0.5f);
    // Stays 0 when the list is empty or the rim has no PartProperties.
    int price = 0;
    if (!showingRims.empty()) {
        if (auto part = showingRims[static_cast<std::size_t>(currentArrayNumber)]
                            ->component<PartProperties>()) {
            price = part->price;
        }
    }
    SetCustomizationPrice(price);
    DisableSelectorArrow();
    garage_ui::SetText(installTextLabel, "INSTALL");
    // ApplyChanges tests for this exact text, as rims are installed by name and not through a part
    // menu row.
    currentCustomizationName = "RIMS";
}

void MainGarageManager::OpenTuningStance() {
    currentTuningType = "Parts";
    // Picks up the properties of the car now selected, since the stock positions below come from
    // scp. With no valid car the earlier scp is kept.
    if (currentCarNumber >= 0 && currentCarNumber < static_cast<int>(cars.size()) &&
        cars[static_cast<std::size_t>(currentCarNumber)]) {
        scp = cars[static_cast<std::size_t>(currentCarNumber)]->component<StockCarProperties>();
    }
    currentCustomizationMenu = "TuningStance";
    TweenCamera(-140.0f, -4.5f, 0.2f, 0.0f, 5.0f);
    SetAllActive(allVisualButtons, false);
    if (Kelvo_CarControllerV3* controller = TheManager::refs.kelvo_controller.get()) {
        // Clears leftover steering input before the wheels are adjusted.
        controller->steerInput = 0.0f;
    }
    if (scp) {
        // Copied before UpdateSliders runs, so the stance code finds this car's stock wheel
        // positions and not those of a car opened earlier.
        TheManager::stockFrontPositionX = scp->stockFrontPositionX;
        TheManager::stockRearPositionX = scp->stockRearPositionX;
    }
    if (TuningStanceSetter* stance = tuningStanceSetter.get()) {
        stance->UpdateSliders();
    }
    SetActive(tuningStanceParent, true);
    MoveLocalY(visualButtonsPivot, kRowPutAwayY, 0.5f);
    // Both labels are refreshed after the sliders have been updated, so they show the new
    // positions.
    RefreshPercentage(camberPercentage);
    RefreshPercentage(heightPercentage);
    garage_ui::SetText(installTextLabel, "INSTALL");
    currentCustomizationName = "TUNING STANCE";
    SetCustomizationPrice(TheManager::partPrice(kStancePriceBase));
}

void MainGarageManager::UpdateTireSizeButton() {
    // Relies on InstantiateTires having filled tireIDs, since the array number is a position in
    // that list.
    SetRimSize(engine::checkedIndex(tireIDs, currentTireSizeArrayNumber));
}

namespace {

// Loads the part templates in a folder and returns copies of them placed under the pivot, in the
// same order. Empty entries stay empty, so positions still match the folder's list.
std::vector<engine::Handle<GameObject>> PartsUnder(const engine::Handle<GameObject>& pivot,
                                                   const std::string& folder) {
    engine::Engine& e = engine::Engine::current();
    std::vector<engine::Handle<GameObject>> parts = e.resources().loadAllObjects(folder);
    GameObject* at = pivot.get();
    if (!at) {
        e.log().error("No parts pivot for \"" + folder + "\"");
        // Returns an empty list rather than the loaded templates, so callers do not end up holding
        // originals as if they were parts on the car.
        return {};
    }
    // Taken by reference: each template handle is replaced in place by the handle of its copy.
    for (auto& part : parts) {
        if (const GameObject* source = part.get()) {
            part = engine::handleOf(e.instantiate(*source, at->transform().position(),
                                                  Quaternion::identity(), at->transform()));
        }
    }
    return parts;
}

}  // namespace

void MainGarageManager::InstantiateSpoilers() {
    // The folder depends on the current car's ID, so the ID has to be set before this is called.
    // The previous list is replaced as a whole.
    spoilers = PartsUnder(partsPivot, "CarParts/" + TheManager::currentCarID + "/Spoilers");
}

void MainGarageManager::InstantiateHoods() {
    // Works as for spoilers and shares their pivot, but reads the car's Hoods folder.
    hoods = PartsUnder(partsPivot, "CarParts/" + TheManager::currentCarID + "/Hoods");
}
