/*
 * Loads the car's shared materials and writes the current car's saved finish into them.
 * GetMaterials fills the manager's material references; SetPartColors and SetBrakeMaterial then
 * write through Written, which throws on an empty reference, so loading has to come first.
 * SetPartColors looks up its saved values under currentCarID. The lens flares stand apart from
 * this: they follow the controller's direction and touch no material.
 */
#include <array>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/media/render/material.h"
#include "engine/media/render/texture.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/prefs/pref_access.h"
#include "state/the_manager.h"

namespace {

using MaterialRef = TheManager::MaterialRef;

// A material static to write; a missing one is an engine error that stops the caller.
engine::Material& Written(const MaterialRef& material, const char* name) {
    if (!material) {
        throw engine::NullReferenceError(std::string("Material ") + name);
    }
    return *material;
}

// One painted part: its material and the keys of its saved finish.
struct PaintedPart {
    const char* name;
    // Points at the manager's own reference rather than copying it, so Written checks whatever
    // GetMaterials last stored there.
    MaterialRef* material;
    const ColorPref* color;
    const FloatPref* softness;
    const FloatPref* metallic;
    // Body, hood and roof carry the vinyl; the paints (not the caliper) reflect.
    bool vinyl;
    bool reflects;
};

}  // namespace

void TheManager::GetMaterials() {
    engine::Engine& e = engine::Engine::current();
    engine::Resources& res = e.resources();
    auto load = [&](const std::string& path) { return res.load<engine::Material>(path); };
    carMainMaterial = load("CarMaterials/carpaint_main");
    hoodMat = load("CarMaterials/carpaint_hood");
    roofMat = load("CarMaterials/carpaint_roof");
    spoilerMat = load("CarMaterials/carpaint_spoiler");
    caliperMat = load("CarMaterials/caliper");
    windowMat = load("CarMaterials/carpaint_windows");
    sideBackWindowMat = load("CarMaterials/carpaint_windows_sideback");
    rimMat = load("CarMaterials/rim");
    tireSideMat = load("CarMaterials/tire_side");
    // The one path here that varies by car. The ID comes from the prefs and not from currentCarID,
    // so the saved ID must already name the wanted car when this runs.
    brakeLightMat = load("BrakeLightMaterials/" + GetPref(e.prefs(), PrefKeys::CurrentCarID));
    diskMat = load("CarMaterials/disk");
    diskMatDiffuse = load("CarMaterials/diskDiffuse");
    wheelsLOD = load("CarMaterials/WheelsLOD");
    carLedMat = load("CarMaterials/carled");
}

// Writes one property at a time across the parts. A missing material throws at its first write,
// which leaves the earlier writes in place and skips the later ones.
void TheManager::SetPartColors() {
    engine::Engine& e = engine::Engine::current();
    engine::Prefs& prefs = e.prefs();
    engine::Log& log = e.log();
    const std::string& id = currentCarID;
    const std::array<PaintedPart, 5> parts = {{
        {"carpaint_main", &carMainMaterial, &PrefKeys::CurrentBodyColor,
         &PrefKeys::CurrentBodySoftness, &PrefKeys::CurrentBodyMetallic, true, true},
        {"carpaint_hood", &hoodMat, &PrefKeys::CurrentHoodColor, &PrefKeys::CurrentHoodSoftness,
         &PrefKeys::CurrentHoodMetallic, true, true},
        {"carpaint_roof", &roofMat, &PrefKeys::CurrentRoofColor, &PrefKeys::CurrentRoofSoftness,
         &PrefKeys::CurrentRoofMetallic, true, true},
        {"carpaint_spoiler", &spoilerMat, &PrefKeys::CurrentSpoilerColor,
         &PrefKeys::CurrentSpoilerSoftness, &PrefKeys::CurrentSpoilerMetallic, false, true},
        {"caliper", &caliperMat, &PrefKeys::CurrentCaliperColor, &PrefKeys::CurrentCaliperSoftness,
         &PrefKeys::CurrentCaliperMetallic, false, false},
    }};

    for (const PaintedPart& part : parts) {
        Written(*part.material, part.name).setColor(GetPref(prefs, log, *part.color, id));
    }
    // Type and ID form the path, so type "a" with ID "3" loads "Vinyls/a/3". The three vinyl parts
    // share this one texture.
    const std::shared_ptr<engine::Texture> vinyl =
        e.resources().load<engine::Texture>("Vinyls/" + currentVinylType + "/" + currentVinylID);
    const engine::Color vinylColor = GetPref(prefs, log, PrefKeys::CurrentVinylColor, id);
    for (const PaintedPart& part : parts) {
        if (part.vinyl) {
            Written(*part.material, part.name).setTexture("_OverlayMainTex", vinyl);
        }
    }
    for (const PaintedPart& part : parts) {
        if (part.vinyl) {
            Written(*part.material, part.name).setColor("_OverlayColor", vinylColor);
        }
    }
    const engine::Color windowColor = GetPref(prefs, log, PrefKeys::CurrentWindowColor, id);
    Written(windowMat, "carpaint_windows").setColor(windowColor);
    Written(sideBackWindowMat, "carpaint_windows_sideback").setColor(windowColor);

    // The rim stays out of the parts table because its softness is written as saved, without
    // softnessMultiplier.
    engine::Material& rim = Written(rimMat, "rim");
    rim.setColor(GetPref(prefs, log, PrefKeys::CurrentRimColor, id));
    rim.setFloat("_Glossiness", GetPref(prefs, PrefKeys::CurrentRimSoftness, id));
    rim.setFloat("_Metallic", GetPref(prefs, PrefKeys::CurrentRimMetallic, id));

    // Only the base gloss is scaled. With a saved softness of 0.5 and a multiplier of 0.8,
    // _Glossiness becomes 0.4 while _ReflectionGlossiness below still gets 0.5.
    for (const PaintedPart& part : parts) {
        Written(*part.material, part.name)
            .setFloat("_Glossiness", GetPref(prefs, *part.softness, id) * softnessMultiplier);
    }
    for (const PaintedPart& part : parts) {
        if (part.reflects) {
            Written(*part.material, part.name)
                .setFloat("_ReflectionGlossiness", GetPref(prefs, *part.softness, id));
        }
    }
    for (const PaintedPart& part : parts) {
        Written(*part.material, part.name)
            .setFloat("_Metallic", GetPref(prefs, *part.metallic, id));
    }
    // The LED material is checked and written only when the flag is 1. Otherwise it keeps its last
    // colour, and a missing one goes unnoticed.
    if (GetPref(prefs, PrefKeys::CarLedEnabled, id) == 1) {
        Written(carLedMat, "carled")
            .setColor(GetPref(prefs, log, PrefKeys::CurrentCarLedColor, id));
    }
}

void TheManager::SetBrakeMaterial(float emission) {
    Written(brakeLightMat, "brake light").setFloat("_Intensity", 2.0f * emission);
}

// Direction 1 passes the state to the brake flares and direction -1 to the reverse flares,
// switching the other set off. For other directions the reverse flares go off and the brake flares
// stay as they were.
void TheManager::SetActiveLensFlares(bool active) {
    const int direction = refs.kelvo_controller->direction;
    if (direction == 1) {
        refs.brakeLensFlares->SetActive(active);
    }
    // Has to come before the -1 branch, which may switch these flares back on.
    refs.reverseLensFlares->SetActive(false);
    if (direction == -1) {
        refs.reverseLensFlares->SetActive(active);
        refs.brakeLensFlares->SetActive(false);
    }
}
