// Paint, plating, LEDs, window tint and vinyls: the part menus of the customisation screen and
// the install that saves them.
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/render/effects.h"
#include "engine/media/render/material.h"
#include "engine/media/render/texture.h"
#include "engine/media/toolkit/widgets.h"
#include "garage/customisation/part_menus.h"
#include "garage/customisation/tuning_color_setter.h"
#include "garage/customisation/tuning_sliders.h"
#include "garage/customisation/tuning_stance_setter.h"
#include "garage/garage_ui.h"
#include "garage/main_garage_manager.h"
#include "state/car/car_part_holders.h"
#include "state/car/part_properties.h"
#include "state/prefs/pref_access.h"
#include "state/the_manager.h"

namespace {

using engine::Vector3;
using garage_ui::SetActive;
using garage_ui::SetAllActive;

constexpr float kInstallClipVolume = 0.7f;
// The shadow projector is sized from the LED projector: a size of 2.0 gives a shadow of 1.4.
constexpr float kLedShadowFactor = 0.7f;
constexpr float kLedShadowAlpha = 0.5f;
// One view shared by the paint, vinyl and metal categories; the part menus bring their own camera
// in their table row.
constexpr PartCamera kCategoryCamera{-140, -4.5f, 0.2f, 0, 5};

// Maps a menu row's target to the live material to recolour. Full body and vinyl share the car's
// main material, so both start from the same object.
TheManager::MaterialRef MaterialOf(PartTarget target) {
    switch (target) {
        case PartTarget::FullBody:
        case PartTarget::Vinyl:
            return TheManager::carMainMaterial;
        case PartTarget::Rim:
            return TheManager::rimMat;
        case PartTarget::Caliper:
            return TheManager::caliperMat;
        case PartTarget::Hood:
            return TheManager::hoodMat;
        case PartTarget::Roof:
            return TheManager::roofMat;
        case PartTarget::Spoiler:
            return TheManager::spoilerMat;
        case PartTarget::Led:
            return TheManager::carLedMat;
        case PartTarget::Windows:
            return TheManager::windowMat;
    }
    // Reached only for a value outside the cases above. The empty reference makes OpenPartMenu
    // fall back to white where it reads a colour.
    return {};
}

// The full-body rows save the body, hood, roof and spoiler alike.
struct BodyPartKeys {
    // Pointers to the preference keys, so one loop can write the same paint to several panels.
    const ColorPref* color;
    const FloatPref* softness;
    const FloatPref* metallic;
};
constexpr BodyPartKeys kFullBodyKeys[] = {
    {&PrefKeys::CurrentBodyColor, &PrefKeys::CurrentBodySoftness, &PrefKeys::CurrentBodyMetallic},
    {&PrefKeys::CurrentHoodColor, &PrefKeys::CurrentHoodSoftness, &PrefKeys::CurrentHoodMetallic},
    {&PrefKeys::CurrentRoofColor, &PrefKeys::CurrentRoofSoftness, &PrefKeys::CurrentRoofMetallic},
    {&PrefKeys::CurrentSpoilerColor, &PrefKeys::CurrentSpoilerSoftness,
     &PrefKeys::CurrentSpoilerMetallic},
};

// Stores colour, softness and metallic for one car. The colour is passed separately because paint
// and metal installs take it from different setter fields.
void SavePaint(engine::Prefs& prefs, const PartMenuRow& row, const engine::Color& color,
               const TuningColorSetter& setter, const std::string& carId) {
    // A full-body install overwrites the separate hood, roof and spoiler paint too, so those
    // panels do not keep an older colour.
    if (row.target == PartTarget::FullBody) {
        for (const BodyPartKeys& keys : kFullBodyKeys) {
            SetPref(prefs, *keys.color, color, carId);
            SetPref(prefs, *keys.softness, setter.softness, carId);
            SetPref(prefs, *keys.metallic, setter.metallic, carId);
        }
        return;
    }
    // From here the row's own three key pointers are dereferenced, so a row passed in with another
    // target must have them set.
    SetPref(prefs, *row.colorKey, color, carId);
    SetPref(prefs, *row.softnessKey, setter.softness, carId);
    SetPref(prefs, *row.metallicKey, setter.metallic, carId);
}

}  // namespace

// ---- Category menus ----

void MainGarageManager::OpenCategoryMenu(int category) {
    // Pointers to the manager's own button lists and objects, so the three categories share one
    // opening sequence and differ only in data.
    struct Category {
        std::vector<Object>* buttons;
        Object* pivot;
        Object* parent;
        const char* state;
    };
    // Positions 0, 1 and 2 are the numbers passed by OpenPaint, OpenVinyls and OpenMetal. The
    // index is not checked, so a new category needs both a row and a matching caller.
    const Category categories[] = {
        {&allPaintButtons, &paintButtonsPivot, &paintButtonsParent, "PaintMain"},
        {&allVinylButtons, &vinylButtonsPivot, &vinylButtonsParent, "VinylsMain"},
        {&allMetalButtons, &metalButtonsPivot, &metalButtonsParent, "MetalMain"},
    };
    const Category& c = categories[category];
    currentTuningType = "Visual";
    SetAllActive(allVisualButtons, false);
    SetAllActive(*c.buttons, true);
    const PartCamera& cam = kCategoryCamera;
    TweenCamera(cam.rotationY, cam.positionZ, cam.positionY, cam.positionX, cam.rotationX);
    // The row is first put at its hidden height so the slide to 0 starts from there, even if an
    // earlier move left it elsewhere. The visual row slides the other way at the same time.
    if (engine::GameObject* pivot = c.pivot->get()) {
        pivot->transform().setLocalPosition(Vector3{0.0f, kRowPutAwayY, 0.0f});
    }
    MoveLocalY(*c.pivot, 0.0f, 0.6f);
    MoveLocalY(visualButtonsPivot, kRowPutAwayY, 0.4f);
    SetActive(*c.parent, true);
    currentCustomizationMenu = c.state;
}

void MainGarageManager::OpenPaint() {
    OpenCategoryMenu(0);
}
void MainGarageManager::OpenVinyls() {
    OpenCategoryMenu(1);
}
void MainGarageManager::OpenMetal() {
    OpenCategoryMenu(2);
}

// ---- Part menus ----

void MainGarageManager::OpenFullPaint() {
    // The number is a row position in PartMenus(), as in the openers below, which use 0 to 16.
    // Inserting a row in the middle of that table would shift which menu each of them opens.
    OpenPartMenu(0);
}
void MainGarageManager::OpenRimPaint() {
    OpenPartMenu(1);
}
void MainGarageManager::OpenCaliperPaint() {
    OpenPartMenu(2);
}
void MainGarageManager::OpenHoodPaint() {
    OpenPartMenu(3);
}
void MainGarageManager::OpenRoofPaint() {
    OpenPartMenu(4);
}
void MainGarageManager::OpenSpoilerPaint() {
    OpenPartMenu(5);
}
void MainGarageManager::OpenFullMetal() {
    OpenPartMenu(6);
}
void MainGarageManager::OpenRimMetal() {
    OpenPartMenu(7);
}
void MainGarageManager::OpenHoodMetal() {
    OpenPartMenu(8);
}
void MainGarageManager::OpenRoofMetal() {
    OpenPartMenu(9);
}
void MainGarageManager::OpenSpoilerMetal() {
    OpenPartMenu(10);
}
void MainGarageManager::OpenCaliperMetal() {
    OpenPartMenu(11);
}
void MainGarageManager::OpenLeds() {
    OpenPartMenu(12);
}
void MainGarageManager::OpenWindowTint() {
    OpenPartMenu(13);
}
void MainGarageManager::OpenPlainVinyls() {
    OpenPartMenu(14);
}
void MainGarageManager::OpenColorfulVinyls() {
    OpenPartMenu(15);
}
void MainGarageManager::OpenCamouflageVinyls() {
    OpenPartMenu(16);
}

// Opens a part menu from its table row: shared lookups first, then the steps of the row's kind. It
// saves and charges nothing; ApplyChanges does that later from the name and setter values left
// here.
void MainGarageManager::OpenPartMenu(int index) {
    engine::Engine& e = engine::Engine::current();
    engine::Prefs& prefs = e.prefs();
    const PartMenuRow& row = engine::checkedIndex(PartMenus(), index);
    TuningColorSetter* setter = tuningColorSetter.get();
    // Tested before any state or panel is changed, so a missing setter leaves the previous menu as
    // it was.
    if (!setter) {
        e.log().error("The customisation menus have no colour setter");
        return;
    }
    // Can be empty, so the cases below test it before reading a colour and use white instead.
    const TheManager::MaterialRef target = MaterialOf(row.target);
    const std::string& carId = TheManager::currentCarID;
    const auto camera = [&] {
        const PartCamera& c = row.camera;
        TweenCamera(c.rotationY, c.positionZ, c.positionY, c.positionX, c.rotationX);
    };
    const auto setSoftnessSlider = [&] {
        // The slider shows a converted value while the setter keeps the saved one. The setter is
        // written last, so it ends up with the exact saved softness whatever moving the slider
        // does.
        const float saved = GetPref(prefs, *row.softnessKey, carId);
        if (engine::GameObject* o = softnessSlider.get()) {
            if (auto slider = o->component<engine::UiSlider>()) {
                slider->setValue(SliderOfSoftness(saved));
            }
        }
        setter->softness = saved;
    };
    const auto setName = [&] {
        // This name is the link to the install: ApplyChanges passes it to FindPartMenu to get the
        // same row back.
        currentCustomizationName = std::string(row.name);
        garage_ui::SetText(installTextLabel, std::string(row.installText));
    };
    setter->paintingType = std::string(row.paintingType);
    currentCustomizationMenu = std::string(row.menuState);

    switch (row.kind) {
        case PartMenuKind::Paint:
            SetAllActive(allPaintButtons, false);
            camera();
            setter->colorToSet = target ? target->color() : engine::Color::white();
            // For a full-body row materialToSet keeps its earlier value, so it must not be read as
            // the body's material while that menu is open.
            if (row.target != PartTarget::FullBody) {
                setter->materialToSet = target;
            }
            setSoftnessSlider();
            // Paint starts non-metallic. SavePaint stores this field, so installing paint replaces
            // a saved metallic value with 0 unless it is changed in the meantime.
            setter->metallic = 0.0f;
            MoveLocalY(paintButtonsPivot, kRowPutAwayY, 0.5f);
            SetActive(colorSetterParent, true);
            SetActive(softnessSlider, true);
            RefreshPercentage(softnessPercentage);
            setter->SetThumpPositions();
            SetActive(installButton, true);
            setName();
            SetCustomizationPrice(TheManager::paintPrice(row.priceBase));
            break;
        case PartMenuKind::Metal:
            SetAllActive(allMetalButtons, false);
            camera();
            MoveLocalY(metalButtonsPivot, kRowPutAwayY, 0.5f);
            if (row.target != PartTarget::FullBody) {
                setter->materialToSet = target;
            }
            setSoftnessSlider();
            // Unlike paint, metal resumes from the saved metallic value.
            setter->metallic = GetPref(prefs, *row.metallicKey, carId);
            SetActive(metalSelectorParent, true);
            // Only the base price is kept here; the other kinds turn theirs into a customisation
            // price at this point.
            currentMetalPrice = row.priceBase;
            SetActive(paintedSprite, true);
            setName();
            break;
        case PartMenuKind::Leds:
            currentTuningType = "Visual";
            SetAllActive(allVisualButtons, false);
            MoveLocalY(visualButtonsPivot, kRowPutAwayY, 0.4f);
            camera();
            setter->materialToSet = target;
            setter->colorToSet = target ? target->color() : engine::Color::white();
            SetActive(colorSetterParent, true);
            setter->SetThumpPositions();
            SetCustomizationPrice(TheManager::paintPrice(row.priceBase));
            if (CarKeeper* keeper = carKeeper.get()) {
                SetActive(keeper->ledProjector, true);
                // Either projector may be missing. The shadow is resized only when both are found,
                // because its size is derived from the LED's.
                auto led = keeper->ledProjector
                               ? keeper->ledProjector->componentInChildren<engine::Projector>(true)
                               : engine::Handle<engine::Projector>{};
                auto shadow =
                    keeper->shadowProjector
                        ? keeper->shadowProjector->componentInChildren<engine::Projector>(true)
                        : engine::Handle<engine::Projector>{};
                if (led && shadow) {
                    shadow->orthographicSize = led->orthographicSize * kLedShadowFactor;
                    if (shadow->material) {
                        shadow->material->setFloat("_Alpha", kLedShadowAlpha);
                    }
                }
            }
            setName();
            break;
        case PartMenuKind::WindowTint: {
            currentTuningType = "Visual";
            SetAllActive(allVisualButtons, true);
            MoveLocalY(visualButtonsPivot, kRowPutAwayY, 0.4f);
            camera();
            // Only the alpha of the saved window colour is used: it sets both the slider, after
            // conversion, and the working transparency. The install writes that transparency back
            // as alpha.
            const float alpha = GetPref(prefs, e.log(), PrefKeys::CurrentWindowColor, carId).a;
            if (engine::GameObject* o = tintSlider.get()) {
                if (auto slider = o->component<engine::UiSlider>()) {
                    slider->setValue(SliderOfTransparency(alpha));
                }
            }
            setter->transparency = alpha;
            SetActive(colorSetterParent, true);
            setter->SetThumpPositions();
            SetActive(tintSlider, true);
            RefreshPercentage(transparencyPercentage);
            SetCustomizationPrice(TheManager::paintPrice(row.priceBase));
            setName();
            break;
        }
        case PartMenuKind::Vinyls: {
            SetAllActive(allVinylButtons, true);
            MoveLocalY(vinylButtonsPivot, kRowPutAwayY, 0.4f);
            camera();
            // A reference, so a load below fills the manager's own list and the next opening of
            // this type skips it. A type other than Plain or Colorful uses the camouflage list. A
            // folder that yields nothing is tried again next time.
            std::vector<std::shared_ptr<engine::Texture>>& cache =
                row.vinylType == "Plain"      ? plainVinyls
                : row.vinylType == "Colorful" ? colorfulVinyls
                                              : camouflageVinyls;
            if (cache.empty()) {
                cache =
                    e.resources().loadAll<engine::Texture>("Vinyls/" + std::string(row.vinylType));
            }
            currentShowingTextures = cache;
            currentTextureSelectingType = "Vinyls";
            // A vinyl starts opaque and white rather than in the saved vinyl colour.
            setter->transparency = 1.0f;
            setter->colorToSet = engine::Color::white();
            SetActive(colorSetterParent, true);
            setter->SetThumpPositions();
            SetCustomizationPrice(TheManager::paintPrice(row.priceBase));
            // Marks that no saved vinyl has been found yet; after the search it tells a match at
            // position 0 from no match.
            currentArrayNumberToRemember = kNoRememberedEntry;
            MakeSelectorDots(currentShowingTextures.size());
            // Type and name must both match, since a name is only looked for within its own
            // folder. With the saved vinyl at position 4, both numbers become 4.
            if (TheManager::currentVinylType == row.vinylType) {
                for (std::size_t k = 0; k < currentShowingTextures.size(); ++k) {
                    const auto& texture = currentShowingTextures[k];
                    if (texture && texture->name() == TheManager::currentVinylID) {
                        currentArrayNumber = static_cast<int>(k);
                        currentArrayNumberToRemember = static_cast<int>(k);
                    }
                }
            }
            if (currentArrayNumberToRemember == kNoRememberedEntry) {
                // Another category, or a saved name this one lacks: the empty vinyl.
                currentArrayNumber = 0;
                // An empty list has no entry 0 to show, so the preview is skipped.
                if (!currentShowingTextures.empty()) {
                    UpdateShowingTexture();
                }
                // Undoes the activation above: the colour controls stay hidden until a real vinyl
                // is selected.
                SetActive(colorSetterParent, false);
            }
            SetActive(selectorDotsParent, true);
            if (engine::GameObject* dots = partSelectorDots.get()) {
                Vector3 at = dots->transform().localPosition();
                // The column rises by as much as the chosen dot hangs below it, which brings that
                // dot to height 0. With a distance of 40 and entry 3, the dot sits at -120 and the
                // column at 120.
                at.y = static_cast<float>(dotDistance * currentArrayNumber);
                dots->transform().setLocalPosition(at);
            }
            setName();
            DisableSelectorArrow();
            break;
        }
    }
}

// Builds one dot per list entry as children of the dot column, spaced downwards. OpenPartMenu and
// OpenRims then move the column to bring the current dot level.
void MainGarageManager::MakeSelectorDots(std::size_t count) {
    engine::Engine& e = engine::Engine::current();
    // Sized before the template check, so after a failure the list still has one entry per item,
    // each an empty handle.
    selectorDots.assign(count, {});
    engine::GameObject* dot = selectorDot.get();
    engine::GameObject* column = partSelectorDots.get();
    if (!dot || !column) {
        e.log().error("The part selector has no dot template or dot column");
        return;
    }
    for (std::size_t k = 0; k < count; ++k) {
        engine::GameObject& made = e.instantiate(*dot, column->transform());
        // Dot k hangs k steps below the column's origin: at a distance of 40, the first three are
        // at 0, -40 and -80.
        made.transform().setLocalPosition(
            Vector3{0.0f, -static_cast<float>(dotDistance) * static_cast<float>(k), 0.0f});
        made.transform().setLocalScale(Vector3::one());
        // Makes the copy visible even when the template itself is kept inactive.
        made.SetActive(true);
        selectorDots[k] = engine::handleOf(made);
    }
}

// ---- Install ----

void MainGarageManager::ApplyChanges() {
    // Installs what the open menu has set up: check that it can be saved, take the cash, save by
    // kind, then go back. Each way out calls BackButton, so the menu closes whether or not
    // something was saved.
    engine::Engine& e = engine::Engine::current();
    engine::Prefs& prefs = e.prefs();
    TuningColorSetter* setter = tuningColorSetter.get();
    const std::string& carId = TheManager::currentCarID;
    const auto playPaint = [&] {
        if (effectAudioSource) {
            effectAudioSource->playOneShot(visualPaintClip);
        }
    };
    // Rims and stance are recognised by their names alone and need no table row. A new install
    // name must be added to the table or to this test, otherwise it is refused below.
    const PartMenuRow* row = FindPartMenu(currentCustomizationName);
    const bool known =
        row || currentCustomizationName == "RIMS" || currentCustomizationName == "TUNING STANCE";
    // The setter is required only for table rows, because their values come from it; rims and
    // stance can be installed without one.
    if (currentMenu != "Visual" || !known || (row && !setter)) {
        // Nothing would be saved, so nothing is charged.
        e.log().warning("Install of \"" + currentCustomizationName + "\" in menu \"" + currentMenu +
                        "\" saves nothing; no cash taken");
        BackButton();
        return;
    }
    // Checked before the cash is taken, because the rim branch dereferences this entry and the
    // save would otherwise have nothing to store.
    if (currentCustomizationName == "RIMS" &&
        (currentArrayNumber < 0 ||
         currentArrayNumber >= static_cast<int>(currentShowingArray.size()) ||
         !currentShowingArray[static_cast<std::size_t>(currentArrayNumber)])) {
        e.log().error("Rim install without a shown rim; no cash taken");
        BackButton();
        return;
    }
    const int cash = GetPref(prefs, PrefKeys::Cash, TheManager::currentPlayerName);
    // The one charge for whichever kind is installed. The branches below write no cash themselves,
    // and neither does ApplyChanges_NewCustomization.
    SetPref(prefs, PrefKeys::Cash, cash - currentCustomizationPrice, TheManager::currentPlayerName);

    if (row) {
        // The working colour comes from the hue-based value in the setter, which the check above
        // has proved present for a table row.
        const engine::Color working = engine::Color::fromHsb(setter->color);
        switch (row->kind) {
            case PartMenuKind::Paint:
                SavePaint(prefs, *row, working, *setter, carId);
                playPaint();
                break;
            case PartMenuKind::Metal:
                // Metal saves colorToSet rather than the working colour used for paint, so a metal
                // choice has to put its colour there.
                SavePaint(prefs, *row, setter->colorToSet, *setter, carId);
                playPaint();
                break;
            case PartMenuKind::WindowTint: {
                // The tint is the working transparency: an install straight after opening the
                // menu has not been through a preview that would have set it.
                engine::Color tint = working;
                tint.a = setter->transparency;
                SetPref(prefs, PrefKeys::CurrentWindowColor, tint, carId);
                playPaint();
                break;
            }
            case PartMenuKind::Leds:
                // The colour and the enabled flag are saved together, so choosing a colour also
                // switches the LEDs on for this car.
                SetPref(prefs, PrefKeys::CurrentCarLedColor, working, carId);
                SetPref(prefs, PrefKeys::CarLedEnabled, 1, carId);
                PlayInstallClip(kInstallClipVolume);
                break;
            case PartMenuKind::Vinyls: {
                // Position currentArrayNumber must lie in the list the menu opened. An empty entry
                // is still accepted and saved under the name "000".
                const auto& texture =
                    engine::checkedIndex(currentShowingTextures, currentArrayNumber);
                SetPref(prefs, PrefKeys::CurrentVinylType, row->vinylType, carId);
                SetPref(prefs, PrefKeys::CurrentVinylName, texture ? texture->name() : "000",
                        carId);
                SetPref(prefs, PrefKeys::CurrentVinylColor, working, carId);
                // Has to follow the three writes above: it reloads the car's values from the
                // preferences, and the vinyl menu compares against the live type and name.
                TheManager::GetCurrentCarValues(true);
                playPaint();
                break;
            }
        }
    } else if (currentCustomizationName == "RIMS") {
        engine::GameObject& rim =
            *currentShowingArray[static_cast<std::size_t>(currentArrayNumber)];
        // Refreshes the cached properties for the rim being bought; the save itself goes through
        // the same function as the other customisation screen.
        CurrentRimPartProprty = rim.component<PartProperties>();
        ApplyChanges_NewCustomization("RIMS");
        PlayInstallClip(kInstallClipVolume);
    } else {
        // Without a stance setter both values are saved as 0.
        const TuningStanceSetter* stance = tuningStanceSetter.get();
        SetPref(prefs, PrefKeys::CurrentCamberValue, stance ? stance->CamberOfSlider() : 0.0f,
                currentCarID);
        SetPref(prefs, PrefKeys::CurrentSuspensionHeightValue,
                stance ? stance->HeightOfSlider() : 0.0f, currentCarID);
        PlayInstallClip(kInstallClipVolume);
    }
    BackButton();
}

// Saves without charging, so the caller must have taken the cash. It handles full-body paint and
// rims; another name does nothing.
void MainGarageManager::ApplyChanges_NewCustomization(std::string name) {
    engine::Engine& e = engine::Engine::current();
    engine::Prefs& prefs = e.prefs();
    const std::string& carId = TheManager::currentCarID;
    if (name == "FULL BODY PAINT") {
        TuningColorSetter* setter = tuningColorSetter.get();
        if (!setter) {
            e.log().error("Full-body paint without a colour setter is not saved");
            return;
        }
        // The lookup result is dereferenced directly, so the part table must keep a row with
        // exactly this name.
        SavePaint(prefs, *FindPartMenu(name), engine::Color::fromHsb(setter->color), *setter,
                  carId);
        if (effectAudioSource) {
            effectAudioSource->playOneShot(visualPaintClip);
        }
    } else if (name == "RIMS") {
        // A bad position becomes an empty handle, which lets the one test on the part below cover
        // a bad index, an empty entry and a rim without properties.
        const Object rim = currentArrayNumber >= 0 &&
                                   currentArrayNumber < static_cast<int>(currentShowingArray.size())
                               ? currentShowingArray[static_cast<std::size_t>(currentArrayNumber)]
                               : Object{};
        const engine::Handle<PartProperties> part =
            rim ? rim->component<PartProperties>() : engine::Handle<PartProperties>{};
        if (!part) {
            e.log().error("Rim save without a shown rim");
            return;
        }
        TheManager::currentRimID = part->partNo;
        SetPref(prefs, PrefKeys::CurrentRimID, part->partNo, carId);
        // Saves the size that SetRimSize last applied. The live size was reset to stock when the
        // list opened and does not follow the size buttons, so it is brought up to date here as
        // well.
        SetPref(prefs, PrefKeys::CurrentTireSizeID, selectedTireSizeID, carId);
        TheManager::currentTireSizeID = selectedTireSizeID;
    }
}
