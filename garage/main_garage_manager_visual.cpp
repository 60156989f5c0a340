// The moves shared by the customisation menus: entering them, the camera framings, the install
// confirmation and the up/down selector over rims and vinyl textures.
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/media.h"
#include "engine/media/render/material.h"
#include "engine/media/render/texture.h"
#include "engine/media/toolkit/widgets.h"
#include "garage/camera_rotate_around_object.h"
#include "garage/customisation/tuning_color_setter.h"
#include "garage/customisation/tuning_sliders.h"
#include "garage/garage_ui.h"
#include "garage/main_garage_manager.h"
#include "state/car/part_properties.h"
#include "state/car/stock_car_properties.h"
#include "state/prefs/pref_access.h"
#include "state/the_manager.h"

namespace {

using engine::Vector3;
using garage_ui::FadeIn;
using garage_ui::N0;
using garage_ui::SetActive;

// Degrees of turn around y and tilt around x that CameraHome gives to cameraCenter.
constexpr float kHomeRotationY = -140.0f;
constexpr float kHomeRotationX = 5.0f;
constexpr float kSelectorVolume = 0.6f;

const std::string kInOutCubic = "easeInOutCubic";
const std::string kOutCubic = "easeOutCubic";

}  // namespace

// Only y is in the table, and it is relative to the parent. An empty target is ignored.
void MainGarageManager::MoveLocalY(const Object& target, float y, float seconds) {
    if (engine::GameObject* o = target.get()) {
        ArgMove(o->transform(),
                {{"y", y}, {"time", seconds}, {"islocal", true}, {"easetype", kInOutCubic}});
    }
}

void MainGarageManager::ArgMove(engine::Transform& target, const engine::ArgTable& table) {
    engine::Engine& e = engine::Engine::current();
    engine::mediaOf(e).argTweens().moveTo(target.gameObject(), table, &e.log());
}

void MainGarageManager::ArgRotate(engine::Transform& target, const engine::ArgTable& table) {
    engine::Engine& e = engine::Engine::current();
    engine::mediaOf(e).argTweens().rotateTo(target.gameObject(), table, &e.log());
}

// The pick is used directly as an index, so this relies on range leaving out its upper bound:
// three clips must give 0, 1 or 2. An empty list has no valid index and plays nothing.
void MainGarageManager::PlayInstallClip(float volume) {
    engine::Engine& e = engine::Engine::current();
    if (effectAudioSource && !installPartClips.empty()) {
        const int pick = e.random().range(0, static_cast<int>(installPartClips.size()));
        effectAudioSource->playOneShot(installPartClips[static_cast<std::size_t>(pick)], volume);
    }
}

// Sets the charged amount and its label together, so the price on screen is the one
// ConfirmationAskCustomization later compares with the cash.
void MainGarageManager::SetCustomizationPrice(int price) {
    currentCustomizationPrice = price;
    garage_ui::SetText(customizationCostLabel, N0(price));
}

void MainGarageManager::RefreshPercentage(const H<SliderPercentage>& percentage) {
    if (SliderPercentage* p = percentage.get()) {
        p->UpdateLabel();
    }
}

void MainGarageManager::OpenVisual() {
    StartRoutine(ChangeTitle("CUSTOMIZE"));
    if (scp) {
        SetPref(engine::Engine::current().prefs(), PrefKeys::CurrentCarID, scp->carID);
    }
    // This value is what makes ConfirmYes call ApplyChanges.
    currentMenu = "Visual";
    currentCustomizationMenu = "Main";
    // Only the height of the centre is tweened here; its rotation and the camera's own offset stay
    // as they are.
    if (cameraCenter) {
        ArgMove(*cameraCenter,
                {{"y", kMenuCenterHeight}, {"time", 1.0f}, {"easetype", kInOutCubic}});
    }
    FadeIn(visualParent);
    SetActive(selectCarParent, false);
    SetActive(topLeftButtonsParent, false);
    SetActive(backButtonObject, true);
    garage_ui::SetText(installTextLabel, "PAINT");
}

// Splits a framing in two: the angles turn cameraCenter, while the offsets move the camera in its
// parent's space. Mind the parameter order, which is rotY, posZ, posY, posX, rotX. The tweens all
// last one second, so they finish together.
void MainGarageManager::TweenCamera(float rotY, float posZ, float posY, float posX, float rotX) {
    if (cameraCenter) {
        ArgRotate(*cameraCenter,
                  {{"x", rotX}, {"y", rotY}, {"time", 1.0f}, {"easetype", kInOutCubic}});
    }
    if (myCamera) {
        ArgMove(*myCamera, {{"position", Vector3{posX, posY, posZ}},
                            {"time", 1.0f},
                            {"islocal", true},
                            {"easetype", kInOutCubic}});
    }
    if (CameraRotateAroundObject* rotate = cameraRotateAround.get()) {
        rotate->reset = true;
    }
    // Any turn left on the pivot would add to the requested angles, so it is brought back to zero.
    if (cameraRotatePivot) {
        ArgRotate(*cameraRotatePivot, {{"rotation", Vector3::zero()},
                                       {"time", 1.0f},
                                       {"islocal", true},
                                       {"easetype", kInOutCubic}});
    }
}

// By position the arguments mean y turn -140, z cameraStartZ, no y or x offset, and x tilt 5.
void MainGarageManager::CameraHome() {
    TweenCamera(kHomeRotationY, cameraStartZ, 0.0f, 0.0f, kHomeRotationX);
}

// Restores the camera offset and the centre height but leaves the rotations alone. The camera
// takes two seconds, the height one.
void MainGarageManager::ShortCameraReturn() {
    if (myCamera) {
        ArgMove(*myCamera, {{"position", Vector3{0.0f, 0.0f, cameraStartZ}},
                            {"time", 2.0f},
                            {"islocal", true},
                            {"easetype", kOutCubic}});
    }
    if (cameraCenter) {
        ArgMove(*cameraCenter, {{"y", kMenuCenterHeight}, {"time", 1.0f}, {"easetype", kOutCubic}});
    }
}

// Opens the dialog only; no cash is taken here. currentCustomizationPrice must already hold the
// price of the chosen item.
void MainGarageManager::ConfirmationAskCustomization() {
    const int cash =
        GetPref(engine::Engine::current().prefs(), PrefKeys::Cash, TheManager::currentPlayerName);
    // Cash equal to the price passes. The early return also skips SetActiveAllButtons(false), so a
    // refusal does not switch the buttons off here.
    if (cash < currentCustomizationPrice) {
        NotEnoughCash();
        return;
    }
    FadeIn(buyConfirmationParent);
    if (engine::GameObject* pivot = buyConfirmationPivot.get()) {
        TheManager::ScaleTweener(*pivot);
    }
    SetActiveAllButtons(false);
    garage_ui::SetText(buyPriceLabel, N0(currentCustomizationPrice));
    garage_ui::SetText(buyBankLabel, N0(cash));
    // The dialog has a diamond and a cash price block. Both are set, so a block left on from an
    // earlier use does not stay visible.
    SetActive(diamondPriceConfirmationParent, false);
    SetActive(cashPriceConfirmationParent, true);
}

// Also closes the confirmation, in case it was open when the cash ran short.
void MainGarageManager::NotEnoughCash() {
    OpenMarket();
    SetActive(buyConfirmationParent, false);
}

// Applies the changes whatever currentMenu holds, unlike ConfirmYes.
void MainGarageManager::BuyCustomizationYes() {
    SetActive(buyConfirmationParent, false);
    ApplyChanges();
}

// One confirm handler for several menus, chosen by currentMenu. In a menu that is not named here
// it just closes the dialog and refreshes the labels.
void MainGarageManager::ConfirmYes() {
    if (currentMenu == "Visual" || currentMenu == "Parts") {
        ApplyChanges();
    }
    if (currentMenu == "Maps") {
        UnlockMapYes();
    }
    SetActive(buyConfirmationParent, false);
    UpdateMainLabels();
}

// Moves the selection one step and updates the preview, price and buttons. At index 2 with
// direction 1 and dotDistance 40, lastArrayNumber becomes 2, the index 3 and the dots go to y 120.
// The index is not clamped here; the arrows switched off by DisableSelectorArrow mark the ends.
void MainGarageManager::SelectorArrow() {
    // Must be stored before the step, because UpdateShowingRim uses it to hide the rim being left.
    lastArrayNumber = currentArrayNumber;
    currentArrayNumber += currentDirection;
    const float dotsY = static_cast<float>(currentArrayNumber * dotDistance);
    if (currentTuningType == "Parts") {
        if (clickAudioSource) {
            clickAudioSource->playOneShot(bodyPartsSelectorClip, kSelectorVolume);
        }
        MoveLocalY(partSelectorDots, dotsY, 0.5f);
        UpdateShowingRim();
        const engine::Handle<engine::GameObject> item =
            engine::checkedIndex(currentShowingArray, currentArrayNumber);
        // An empty slot, or an object without PartProperties, gets price 0.
        const engine::Handle<PartProperties> part =
            item ? item->component<PartProperties>() : engine::Handle<PartProperties>{};
        SetCustomizationPrice(part ? part->price : 0);
        SetActive(installButton, true);
        SetActive(customizationCostParent, true);
        SetActive(installedSprite, false);
    }
    if (currentTuningType == "Visual") {
        if (clickAudioSource) {
            clickAudioSource->playOneShot(visualSelectorClip);
        }
        MoveLocalY(partSelectorDots, dotsY, 0.5f);
        UpdateShowingTexture();
        // The remembered index is the texture already installed, so landing on it replaces the
        // install button and the price with the installed mark.
        const bool worn = currentArrayNumber == currentArrayNumberToRemember;
        SetActive(installButton, !worn);
        SetActive(customizationCostParent, !worn);
        SetActive(installedSprite, worn);
    }
    // Comes last because it judges the ends from the new index.
    DisableSelectorArrow();
}

// Hides the old rim on the four wheels before showing the new one. If both indexes are equal, the
// rim ends up visible; the opposite order would leave it hidden. Each list is checked against its
// own size, so a shorter list or an index of -1 is skipped.
void MainGarageManager::UpdateShowingRim() {
    for (std::vector<Object>* wheel :
         {&showingRimsFL, &showingRimsFR, &showingRimsRL, &showingRimsRR}) {
        if (lastArrayNumber >= 0 && lastArrayNumber < static_cast<int>(wheel->size())) {
            SetActive((*wheel)[static_cast<std::size_t>(lastArrayNumber)], false);
        }
    }
    for (std::vector<Object>* wheel :
         {&showingRimsFL, &showingRimsFR, &showingRimsRL, &showingRimsRR}) {
        if (currentArrayNumber >= 0 && currentArrayNumber < static_cast<int>(wheel->size())) {
            SetActive((*wheel)[static_cast<std::size_t>(currentArrayNumber)], true);
        }
    }
}

void MainGarageManager::UpdateShowingTexture() {
    // Index 0 hides the colour controls; every other index shows them.
    SetActive(colorSetterParent, currentArrayNumber != 0);
    const std::shared_ptr<engine::Texture> texture =
        engine::checkedIndex(currentShowingTextures, currentArrayNumber);
    // The same overlay goes on body, hood and roof so that they match; a material that is not set
    // is skipped.
    for (const auto* m :
         {&TheManager::carMainMaterial, &TheManager::hoodMat, &TheManager::roofMat}) {
        if (engine::Material* material = m->get()) {
            material->setTexture("_OverlayMainTex", texture);
        }
    }
    // Each newly shown texture starts from white. The colour has to be set before the two calls,
    // which bring the thumbs and the applied colour into line with it.
    if (TuningColorSetter* setter = tuningColorSetter.get()) {
        setter->color = engine::Color::white().toHsb();
        setter->SetThumpPositions();
        setter->ApplyColor();
    }
}

// Turns both arrows on and then switches off those at an end, so an arrow disabled by the previous
// step recovers. With five entries, index 4 disables down and index 0 disables up; a single entry
// disables both.
void MainGarageManager::DisableSelectorArrow() {
    garage_ui::SetInteractable(selectorUpArrow, true);
    garage_ui::SetInteractable(selectorDownArrow, true);
    auto ends = [&](std::size_t count) {
        // The cast comes before the subtraction: an empty list gives -1 and disables the arrow,
        // while unsigned arithmetic would wrap to a huge number.
        if (currentArrayNumber >= static_cast<int>(count) - 1) {
            garage_ui::SetInteractable(selectorDownArrow, false);
        }
        if (currentArrayNumber <= 0) {
            garage_ui::SetInteractable(selectorUpArrow, false);
        }
    };
    if (currentTuningType == "Parts") {
        ends(currentShowingArray.size());
    }
    // The handle is tested before it is dereferenced. When the up arrow is not visible in the
    // hierarchy, both arrows stay interactable.
    if (currentTuningType == "Visual" && selectorUpArrow &&
        selectorUpArrow->gameObject().activeInHierarchy()) {
        ends(currentShowingTextures.size());
    }
}

// Works out the entry being left from the direction, not from lastArrayNumber, so it must run
// after the index has moved and before the direction changes. At index 3 with direction -1 it
// hides 4 and shows 3. Out-of-range indexes are skipped on either side.
void MainGarageManager::UpdateShowingPart() {
    const int previous = currentArrayNumber - currentDirection;
    if (previous >= 0 && previous < static_cast<int>(currentShowingArray.size())) {
        SetActive(currentShowingArray[static_cast<std::size_t>(previous)], false);
    }
    if (currentArrayNumber >= 0 &&
        currentArrayNumber < static_cast<int>(currentShowingArray.size())) {
        SetActive(currentShowingArray[static_cast<std::size_t>(currentArrayNumber)], true);
    }
}
