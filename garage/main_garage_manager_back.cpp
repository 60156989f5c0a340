// The back button: one press leaves one level of the customisation menus and undoes the
// previews that were not installed.
#include <array>
#include <functional>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "garage/camera_rotate_around_object.h"
#include "garage/garage_ui.h"
#include "garage/main_garage_manager.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/stock_car_properties.h"
#include "state/prefs/pref_access.h"
#include "state/the_manager.h"

namespace {

using engine::Vector3;
using garage_ui::SetActive;
using garage_ui::SetAllActive;

// Written to the car controller's steerInput when the stance menu is left, so the car stands in
// the garage with its wheels turned again.
constexpr float kShowroomSteer = -0.5f;
// Position that cameraCenter moves to when the visual menu is left for the garage; it belongs with
// the rotation below, and GarageCameraFraming applies both.
constexpr Vector3 kGarageCenter{-0.818f, 1.25f, 0.5f};
constexpr float kGarageCenterRotationY = -145.0f;

// Destroys the objects behind the first count handles. The loop also stops at the list's own size,
// so a count taken from another list cannot run past the end: with count 4 and 3 handles it stops
// after 3. Handles whose object is gone are skipped, and the list keeps its entries because it is
// passed as const.
void DestroyAll(const std::vector<engine::Handle<engine::GameObject>>& objects, std::size_t count) {
    engine::Engine& e = engine::Engine::current();
    for (std::size_t k = 0; k < count && k < objects.size(); ++k) {
        if (engine::GameObject* o = objects[k].get()) {
            e.destroy(*o);
        }
    }
}

}  // namespace

// Shared by the "Rims" and "TuningStance" rows of the back button. Both call CameraHome after it,
// so keep that order when changing either row.
void MainGarageManager::BackToVisualRow() {
    MoveLocalY(visualButtonsPivot, 0.0f, 0.5f);
    SetAllActive(allVisualButtons, true);
    SetActive(installButton, false);
    if (cameraCenter) {
        ArgMove(*cameraCenter, {{"y", kMenuCenterHeight},
                                {"time", 1.0f},
                                {"easetype", std::string("easeInOutCubic")}});
    }
}

void MainGarageManager::GarageCameraFraming() {
    CameraHome();
    if (cameraCenter) {
        // The turn and the move below use the same time and easing, so the camera centre finishes
        // both together; change them as a pair.
        ArgRotate(*cameraCenter, {{"y", kGarageCenterRotationY},
                                  {"z", 0.0f},
                                  {"time", 1.0f},
                                  {"easetype", std::string("easeInOutCubic")}});
        ArgMove(*cameraCenter, {{"position", kGarageCenter},
                                {"time", 1.0f},
                                {"easetype", std::string("easeInOutCubic")}});
    }
}

// Works in three stages: clean-up that every press does, then closing the settings panel if it is
// open, then one row of the customisation table. Only the "Visual" menu reaches the third stage.
void MainGarageManager::BackButton() {
    engine::Engine& e = engine::Engine::current();
    // The handles stay in selectorDots after the objects are destroyed, so the null test is what
    // lets a later press pass over dots that are already gone.
    for (const Object& dot : selectorDots) {
        if (engine::GameObject* d = dot.get()) {
            e.destroy(*d);
        }
    }
    SetActiveAllButtons(true);
    if (CameraRotateAroundObject* rotate = cameraRotateAround.get()) {
        rotate->reset = true;
    }
    if (currentAltMenu == "SettingsMenu") {
        // The settings panel closes inside the same press; the menu under it comes back.
        SetActive(settingsParent, false);
        if (currentMenu == "Maps") {
            SetActive(mapsMenuParent, true);
        }
        if (currentMenu == "Drive") {
            SetActive(driveParent, true);
        }
        // Besides stopping the freeze routine, this clears the main camera's target texture and
        // switches that camera on.
        DisableBlur();
        // Clearing the name is what ends the settings level; otherwise the next press would enter
        // this block again.
        currentAltMenu.clear();
        UpdateKMLabels();
    }
    if (currentMenu != "Visual") {
        return;
    }
    SetActive(paintedSprite, false);

    // Common way back from the paint, vinyl and metal categories: the category's row moves to its
    // put-away height while the visual row returns to y 0. Setting the state to "Main" makes the
    // next press leave the visual menu.
    const auto backToMainRow = [&](const Object& categoryPivot) {
        SetAllActive(allVisualButtons, true);
        SetAllActive(allPaintButtons, false);
        MoveLocalY(categoryPivot, kRowPutAwayY, 0.4f);
        MoveLocalY(visualButtonsPivot, 0.0f, 0.6f);
        currentCustomizationMenu = "Main";
    };
    const auto hideTuning = [&] {
        SetActive(colorSetterParent, false);
        SetActive(installButton, false);
        SetActive(customizationCostParent, false);
    };
    // Rows in the order they are tested; the first whose state matches runs, so one press goes
    // back exactly one level.
    using Row = std::pair<std::string_view, std::function<void()>>;
    // The table is built anew on each press because its actions capture this call's locals by
    // reference, so it must not be kept after the call. States are compared whole, so "Paint" and
    // "PaintMain" never match each other's row. From "Paint", three presses go to "PaintMain",
    // then "Main", then the garage.
    const std::array<Row, 11> rows = {{
        {"Main",
         [&] {
             StartRoutine(ChangeTitle("GARAGE"));
             // From here the check for "Visual" above ends later presses early. The customisation
             // state is left at "Main".
             currentMenu = "Garage";
             SetActive(visualParent, false);
             SetActive(selectCarParent, true);
             SetActive(topLeftButtonsParent, true);
             SetActive(backButtonObject, false);
             GarageCameraFraming();
         }},
        {"PaintMain", [&] { backToMainRow(paintButtonsPivot); }},
        {"VinylsMain", [&] { backToMainRow(vinylButtonsPivot); }},
        {"MetalMain", [&] { backToMainRow(metalButtonsPivot); }},
        {"Paint",
         [&] {
             SetAllActive(allPaintButtons, true);
             MoveLocalY(paintButtonsPivot, 0.0f, 0.6f);
             hideTuning();
             SetActive(softnessSlider, false);
             // Sets the part colours again, which drops a colour that was tried but not installed.
             TheManager::SetPartColors();
             ShortCameraReturn();
             currentCustomizationMenu = "PaintMain";
         }},
        {"Vinyls",
         [&] {
             SetAllActive(allPaintButtons, true);
             MoveLocalY(vinylButtonsPivot, 0.0f, 0.6f);
             SetActive(selectorDotsParent, false);
             hideTuning();
             TheManager::SetPartColors();
             ShortCameraReturn();
             currentCustomizationMenu = "VinylsMain";
         }},
        {"Metal",
         [&] {
             // The index is held below both list sizes, so neither list is read past its end when
             // the lengths differ.
             for (std::size_t k = 0; k < allPaintButtons.size() && k < allMetalButtons.size();
                  ++k) {
                 SetActive(allMetalButtons[k], true);
             }
             if (metalButtonsPivot) {
                 // Puts the row at its hidden height at once, so that the move below starts from
                 // there wherever the row was left.
                 metalButtonsPivot->transform().setLocalPosition(Vector3{0.0f, kRowPutAwayY, 0.0f});
             }
             MoveLocalY(metalButtonsPivot, 0.0f, 0.6f);
             SetActive(selectorDotsParent, false);
             hideTuning();
             SetActive(metalSelectorParent, false);
             SetActive(softnessSlider, false);
             TheManager::SetPartColors();
             ShortCameraReturn();
             currentCustomizationMenu = "MetalMain";
         }},
        {"Leds",
         [&] {
             SetAllActive(allVisualButtons, true);
             MoveLocalY(visualButtonsPivot, 0.0f, 0.6f);
             SetActive(selectorDotsParent, false);
             hideTuning();
             // The lights are restored through their own call, where the paint, vinyl, metal and
             // tint rows use SetPartColors.
             UpdateCarLeds();
             ShortCameraReturn();
             currentCustomizationMenu = "Main";
         }},
        {"WindowTint",
         [&] {
             SetAllActive(allVisualButtons, true);
             MoveLocalY(visualButtonsPivot, 0.0f, 0.6f);
             SetActive(selectorDotsParent, false);
             hideTuning();
             SetActive(tintSlider, false);
             TheManager::SetPartColors();
             ShortCameraReturn();
             currentCustomizationMenu = "Main";
         }},
        {"Rims",
         [&] {
             SetActive(selectorDotsParent, false);
             BackToVisualRow();
             CameraHome();
             rimEditing = false;
             SetActive(customizationCostParent, false);
             SetActive(rimSizeSetterParent, false);
             // The tyres on all four wheels are removed before InstantiateCurrentRims runs below,
             // so old and new parts do not stand in the same place.
             for (const std::vector<Object>* wheel : {&tiresFL, &tiresFR, &tiresRL, &tiresRR}) {
                 DestroyAll(*wheel, tires.size());
             }
             if (StockCarProperties* props = scp.get()) {
                 // The index runs over tiresFirst but also reads rimsFirst, so rimsFirst must be
                 // at least as long.
                 for (std::size_t k = 0; k < props->tiresFirst.size(); ++k) {
                     DestroyAll({props->tiresFirst[k], props->rimsFirst[k]}, 2);
                 }
                 // The menu showed the stock size; the car goes back to its saved parts.
                 TheManager::GetCurrentCarValues(false);
                 // Must follow GetCurrentCarValues, so that the rebuild works from the reloaded
                 // values and not from those of the menu.
                 InstantiateCurrentRims(currentCarNumber, *props);
             }
             // The rims put up for choosing are separate objects from the mounted ones, so they
             // need their own removal.
             for (const std::vector<Object>* wheel :
                  {&showingRimsFL, &showingRimsFR, &showingRimsRL, &showingRimsRR}) {
                 DestroyAll(*wheel, showingRims.size());
             }
             currentCustomizationMenu = "Main";
         }},
        {"TuningStance",
         [&] {
             SetActive(tuningStanceParent, false);
             BackToVisualRow();
             engine::Prefs& prefs = e.prefs();
             // Camber and height are read back from the preferences of the current car, so values
             // that were tried but never stored are lost here.
             TheManager::SetSuspension(
                 GetPref(prefs, PrefKeys::CurrentCamberValue, currentCarID),
                 GetPref(prefs, PrefKeys::CurrentSuspensionHeightValue, currentCarID));
             CameraHome();
             SetActive(customizationCostParent, false);
             if (Kelvo_CarControllerV3* controller = TheManager::refs.kelvo_controller.get()) {
                 controller->steerInput = kShowroomSteer;
             }
             currentCustomizationMenu = "Main";
         }},
    }};
    // A state that has no row falls through the loop, and the press then does no more than the
    // common clean-up above.
    for (const auto& [state, action] : rows) {
        if (currentCustomizationMenu == state) {
            action();
            return;
        }
    }
}
