/*
 * Loads the current car's saved choices into TheManager's static fields and creates the scene's
 * event parent object. The car id has to be settled first, because the template path and the
 * per-car preference keys are both built from it. A missing template is logged rather than thrown,
 * so the caller carries on with the value the affected field already held.
 */
#include "engine/core/engine.h"
#include "state/car/stock_car_properties.h"
#include "state/prefs/pref_access.h"
#include "state/the_manager.h"

void TheManager::GetCurrentCarValues(bool getRealCarValues) {
    engine::Engine& e = engine::Engine::current();
    engine::Prefs& prefs = e.prefs();
    // With false, the id already in currentCarID is kept, so a caller can set that field first and
    // load another car's choices.
    if (getRealCarValues) {
        currentCarID = GetPref(prefs, PrefKeys::CurrentCarID);
    }
    // An id of "X1" gives "CarPrefabs/X1_Car".
    const std::string path = "CarPrefabs/" + currentCarID + "_Car";
    const engine::Handle<engine::GameObject> car = e.resources().loadObject(path);
    const engine::Handle<StockCarProperties> stock =
        car ? car->component<StockCarProperties>() : engine::Handle<StockCarProperties>();
    // A missing object and an object without StockCarProperties both leave this handle dead, so
    // they share the branches below.
    if (stock) {
        currentCarLevel = stock->requiredLevel;
    } else if (currentCarID.empty()) {
        e.log().info("No current car is saved yet; car level stays " +
                     std::to_string(currentCarLevel));
    } else {
        // The loading scene calls this on its way to the next scene: it must not stop there.
        e.log().error("Car template \"" + path + "\" with StockCarProperties not found; car " +
                      "level stays " + std::to_string(currentCarLevel));
    }
    const std::string& id = currentCarID;
    currentRimType = GetPref(prefs, PrefKeys::CurrentRimType, id);
    currentRimID = GetPref(prefs, PrefKeys::CurrentRimID, id);
    currentTireSizeID = GetPref(prefs, PrefKeys::CurrentTireSizeID, id);
    currentTireType = GetPref(prefs, PrefKeys::CurrentTireType, id);
    currentHoodID = GetPref(prefs, PrefKeys::CurrentHoodID, id);
    currentRoofScoopID = GetPref(prefs, PrefKeys::CurrentRoofScoopID, id);
    currentSpoilerID = GetPref(prefs, PrefKeys::CurrentSpoilerID, id);
    // The key here is CurrentVinylName, although the field is an ID; the neighbouring keys match
    // their fields.
    currentVinylID = GetPref(prefs, PrefKeys::CurrentVinylName, id);
    currentVinylType = GetPref(prefs, PrefKeys::CurrentVinylType, id);
    currentWindowStickerID = GetPref(prefs, PrefKeys::CurrentWindowStickerID, id);
    currentTireSideID = GetPref(prefs, PrefKeys::CurrentTireSideID, id);
}

void TheManager::EventParentInstantiate() {
    engine::Engine& e = engine::Engine::current();
    const engine::Handle<engine::GameObject> source =
        e.resources().loadObject("Events/EventsParent");
    if (!source) {
        e.log().error("Template \"Events/EventsParent\" not found; no event parent made");
        return;
    }
    engine::GameObject& made =
        e.instantiate(*source, engine::Vector3{}, engine::Quaternion::identity());
    // Each successful call makes a new object, and the handle then refers to the latest one. After
    // the early return above it keeps its earlier value.
    refs.currentEventParent = engine::handleOf(made);
}
