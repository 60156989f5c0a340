// The map menu: a carousel of map cards built once per visit of the garage, moved only by its
// arrows, with the unlock through the shared confirmation and the hand-over of a drive to the
// loading scene.
#include <string>

#include "engine/base/math/quaternion.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/resources.h"
#include "engine/core/scenes.h"
#include "engine/core/transform.h"
#include "engine/media/render/camera.h"
#include "engine/media/render/texture.h"
#include "engine/media/toolkit/widgets.h"
#include "garage/garage_ui.h"
#include "garage/main_garage_manager.h"
#include "garage/maps/map_keeper.h"
#include "state/prefs/pref_access.h"
#include "state/scene/scene_loader_manager.h"
#include "state/the_manager.h"

namespace {

using garage_ui::FadeIn;
using garage_ui::N0;
using garage_ui::SetActive;
using garage_ui::SetInteractable;
using garage_ui::SetText;

// Cards stand this far apart along x, in the toolkit's world units.
constexpr float kMapCardSpacing = 1.35f;
// This wait and the two below are how long, in seconds, a switch holds after the fade is shown,
// before the menus are swapped or the loading scene starts.
constexpr float kOpenMapsWait = 0.25f;
constexpr float kBackCarsWait = 0.35f;
constexpr float kSelectMapWait = 0.3f;
// The carousel glides again this long after a jump to a card.
constexpr float kCentreSettle = 0.1f;
// Given back to the carousel by UiCenterMap, after BuildMapCards has set its momentum to zero for
// the jump to the last map.
constexpr float kCarouselMomentum = 6.0f;
// The first map is every player's: always open, never sold.
constexpr std::string_view kFreeMapId = "010";
constexpr std::string_view kDefaultDriveScene = "GamePlayScene";

// The free map answers true without a look at the preferences. For the others only a stored 1
// counts as open; any other value means locked.
bool StoredUnlocked(const engine::Prefs& prefs, const std::string& mapId) {
    return mapId == kFreeMapId || prefs.getInt(PrefKeys::MapUnlocked(mapId)) == 1;
}

// Switches the button component itself, unlike setIsEnabled in SetActiveMapArrows, so the two
// states have to be restored separately. An empty handle is ignored.
void SetComponentEnabled(const engine::Handle<engine::UiButton>& button, bool enabled) {
    if (engine::UiButton* b = button.get()) {
        b->setEnabled(enabled);
    }
}

void SetCameraEnabled(const engine::Handle<engine::Camera>& camera, bool enabled) {
    if (engine::Camera* c = camera.get()) {
        c->setEnabled(enabled);
    }
}

// Plays one of TheManager's tweens on an object if it still exists. It takes a plain function
// pointer, so only static functions or captureless lambdas fit.
void Replay(const engine::Handle<engine::GameObject>& object, void (*tween)(engine::GameObject&)) {
    if (engine::GameObject* o = object.get()) {
        tween(*o);
    }
}

}  // namespace

// Entry for a click: a plain method cannot wait, so it starts the routine and returns at once.
void MainGarageManager::StartOpenMaps() {
    StartRoutine(OpenMaps());
}

// Shows the fade, waits, builds the cards if that has not happened yet, then swaps the car menu
// for the map menu. The car arrows are disabled before the wait, so they cannot be used during the
// fade. BackCars undoes these steps.
engine::Routine MainGarageManager::OpenMaps() {
    currentMenu = "Maps";
    SetActive(nextFade, true);
    SetComponentEnabled(rightArrowCars, false);
    SetComponentEnabled(leftArrowCars, false);
    co_await engine::WaitForSeconds{kOpenMapsWait};
    // The marker goes only at the end of the frame, so a second opening in the same frame
    // must not build the cards again.
    if (mapMenuPivot && !mapMenuPivot->destroyPending()) {
        BuildMapCards();
    }
    SetActiveArrows();
    SetActive(carsMenuParent, false);
    SetActive(mapsMenuParent, true);
    // The car and the main camera are both switched off while the maps are shown; BackCars must
    // switch both on again.
    if (carPosition) {
        carPosition->gameObject().SetActive(false);
    }
    SetCameraEnabled(mainCamera, false);
}

// Fills the card lists, which share one index: entry a of each belongs to the a-th loaded
// template. A template without a MapKeeper leaves its entries empty and does not shift the rest.
// If the card template or carousel is missing, the method returns before the marker is destroyed,
// so the next opening tries again.
void MainGarageManager::BuildMapCards() {
    engine::Engine& e = engine();
    const engine::Prefs& prefs = e.prefs();
    engine::GameObject* cardTemplate = mapMenuObject.get();
    engine::Transform* carousel = mapScroll ? &mapScroll->gameObject().transform() : nullptr;
    if (!cardTemplate || !carousel) {
        e.log().error("The map menu has no card template or carousel; no map cards are built");
        return;
    }
    mapObjects = e.resources().loadAllObjects("MapObjects");
    // The lists get their full size before the loop, so a skipped template leaves an empty handle
    // that the users of the lists test for.
    mapParents.assign(mapObjects.size(), {});
    mapKeepers.assign(mapObjects.size(), {});
    mapKMLabels.assign(mapObjects.size(), {});
    // The marker supplies the height of the row, so it has to be read before it is destroyed at
    // the end.
    const float pivotY = mapMenuPivot->transform().position().y;
    const std::string lastMap = GetPref(prefs, PrefKeys::LastMap);
    for (std::size_t a = 0; a < mapObjects.size(); ++a) {
        engine::GameObject& map = *mapObjects[a];
        const engine::Handle<MapKeeper> data = map.component<MapKeeper>();
        if (!data) {
            e.log().error("The map template \"MapObjects/" + map.name() +
                          "\" has no MapKeeper; it gets no card");
            continue;
        }
        // The position follows the template's index: card 0 stands at x 0, card 2 at 2 * 1.35 =
        // 2.7. A skipped template therefore leaves a gap in the row.
        engine::GameObject& card =
            e.instantiate(*cardTemplate, {static_cast<float>(a) * kMapCardSpacing, pivotY, 0.0f},
                          engine::Quaternion::identity(), *carousel);
        card.SetActive(true);
        mapParents[a] = engine::handleOf(card);
        const engine::Handle<MapKeeper> keeper = card.component<MapKeeper>();
        if (!keeper) {
            e.log().error("The map card template has no MapKeeper");
            continue;
        }
        mapKeepers[a] = keeper;
        // The template's name becomes the map's id, which forms the preference keys and the
        // texture path: a template named "010" loads "MapTextures/010". Renaming a template cuts
        // it off from its stored unlock and scores.
        keeper->mapID = map.name();
        keeper->mapTitle = data->mapTitle;
        keeper->mapPrice = data->mapPrice;
        keeper->mapSceneName = data->mapSceneName;
        SetText(keeper->titleLabel, keeper->mapTitle);
        SetText(keeper->costLabel, N0(keeper->mapPrice));
        if (engine::UiTexture* picture = keeper->mapTexture.get()) {
            picture->mainTexture =
                e.resources().load<engine::Texture>("MapTextures/" + keeper->mapID);
        }
        mapKMLabels[a] = keeper->totalDriftKMLabel;
        // The distance below is in the chosen unit, so its unit label must say so from the start.
        if (!TheManager::currentDistanceUnit.empty()) {
            SetText(keeper->totalDriftKMLabel, TheManager::currentDistanceUnit);
        }
        if (const engine::Handle<MapButton> button = card.component<MapButton>()) {
            button->mgm = engine::handleOf(*this);
        }
        // The card's unlocked flag mirrors the stored state, and both branches set it, so it never
        // keeps the template's value.
        if (StoredUnlocked(prefs, keeper->mapID)) {
            ShowMapUnlocked(*keeper);
        } else {
            SetActive(keeper->lockedParent, true);
            SetActive(keeper->unlockedParent, false);
            keeper->unlocked = false;
        }
        // The index is set before the routine starts because UiCenterMap reads it to choose the
        // card. Momentum is zeroed so that the carousel does not glide during the jump.
        if (lastMap == keeper->mapID) {
            mapScroll->momentumAmount = 0.0f;
            mapScroll->currentMomentum = engine::Vector3::zero();
            currentMapArrayNo = static_cast<int>(a);
            StartRoutine(UiCenterMap());
        }
    }
    // Destroying the marker records that the cards are built; OpenMaps tests it to avoid a second
    // set.
    e.destroy(mapMenuPivot);
}

// Used both when the cards are built and right after a sale. The total drift is converted only for
// display: a stored 12 with a multiplier of 0.5 shows as 6, and the stored value stays as it was.
void MainGarageManager::ShowMapUnlocked(MapKeeper& card) {
    const engine::Prefs& prefs = engine().prefs();
    SetActive(card.unlockedParent, true);
    SetActive(card.lockedParent, false);
    SetText(card.bestScoreLabel, N0(prefs.getInt(PrefKeys::MapBestScore(card.mapID))));
    SetText(card.totalDriftLabel,
            N0(prefs.getFloat(PrefKeys::MapTotalDrift(card.mapID)) * mileMultiplier));
    card.unlocked = true;
}

// Returns null when the index is outside the list, as before the cards are built, and when the
// entry is empty. Callers must test the result.
MapKeeper* MainGarageManager::CentredMapKeeper() const {
    if (currentMapArrayNo < 0 || currentMapArrayNo >= static_cast<int>(mapKeepers.size())) {
        return nullptr;
    }
    return mapKeepers[static_cast<std::size_t>(currentMapArrayNo)].get();
}

// Moves the carousel only; currentMapArrayNo is the caller's to update. An index out of range does
// nothing.
void MainGarageManager::CentreMapCard(int index) {
    if (!mapScroll || index < 0 || index >= static_cast<int>(mapParents.size())) {
        return;
    }
    if (auto centre = mapScroll->gameObject().component<engine::UiCenterOnChild>()) {
        centre->centerOn(mapParents[static_cast<std::size_t>(index)].get());
    }
}

// The frame's wait puts the centring after BuildMapCards has finished its loop, when all the cards
// are made. The second wait counts real time, so a changed time scale does not stretch it.
engine::Routine MainGarageManager::UiCenterMap() {
    co_await engine::NextFrame{};
    CentreMapCard(currentMapArrayNo);
    co_await engine::WaitForRealSeconds{kCentreSettle};
    if (mapScroll) {
        mapScroll->momentumAmount = kCarouselMomentum;
    }
}

void MainGarageManager::OpenMapsButton() {
    // The scene name must be set before the loading scene is requested, since the name is handed
    // over through this static.
    SceneLoaderManager::sceneNameToLoad = std::string(kDefaultDriveScene);
    engine().scenes().load("Loader");
}

void MainGarageManager::BackToCarsButton() {
    StartRoutine(BackCars());
}

// The way back from OpenMaps. The map arrows are blocked during the fade, and after the wait
// SetActiveMapArrows sets them again from the current index.
engine::Routine MainGarageManager::BackCars() {
    SetActive(nextFade, true);
    SetInteractable(leftMapArrow, false);
    SetInteractable(rightMapArrow, false);
    StartRoutine(ChangeTitle("GARAGE"));
    currentMenu = "Garage";
    co_await engine::WaitForSeconds{kBackCarsWait};
    SetActiveMapArrows();
    // Opening the maps disabled the car arrows' components; the arrows' own checks alone would
    // leave them dead.
    SetComponentEnabled(rightArrowCars, true);
    SetComponentEnabled(leftArrowCars, true);
    SetActiveArrows();
    SetActive(carsMenuParent, true);
    SetActive(mapsMenuParent, false);
    if (carPosition) {
        carPosition->gameObject().SetActive(true);
    }
    SetCameraEnabled(mainCamera, true);
}

// Stops at the last card: with three cards a press at index 1 goes to 2, and a press at 2 changes
// nothing. The arrows are checked in both cases.
void MainGarageManager::ClickedMapArrowRight() {
    if (currentMapArrayNo < static_cast<int>(mapParents.size()) - 1) {
        ++currentMapArrayNo;
        CentreMapCard(currentMapArrayNo);
    }
    SetActiveMapArrows();
}

void MainGarageManager::ClickedMapArrowLeft() {
    if (currentMapArrayNo > 0) {
        --currentMapArrayNo;
        CentreMapCard(currentMapArrayNo);
    }
    SetActiveMapArrows();
}

void MainGarageManager::SetActiveMapArrows() {
    // The size is converted to int before the subtraction, so an empty list gives -1 rather than a
    // huge unsigned number, and both arrows are off at index 0.
    const int last = static_cast<int>(mapParents.size()) - 1;
    const bool right = currentMapArrayNo < last;
    const bool left = currentMapArrayNo > 0;
    // Written only on a change, so an arrow already in the right state is not set again.
    if (rightMapArrow && rightMapArrow->isEnabled() != right) {
        rightMapArrow->setIsEnabled(right);
    }
    if (leftMapArrow && leftMapArrow->isEnabled() != left) {
        leftMapArrow->setIsEnabled(left);
    }
}

// Only asks the question; no cash moves until UnlockMapYes. The first map and maps already open
// return without a message, while too little cash shows one.
void MainGarageManager::UnlockMap() {
    engine::Engine& e = engine();
    const MapKeeper* card = CentredMapKeeper();
    if (!card || currentMapArrayNo == 0 ||
        e.prefs().getInt(PrefKeys::MapUnlocked(card->mapID)) == 1) {
        return;
    }
    const int cash = GetPref(e.prefs(), PrefKeys::Cash, TheManager::currentPlayerName);
    if (cash < currentPrice) {
        NotEnoughCash();
        return;
    }
    FadeIn(buyConfirmationParent);
    Replay(buyConfirmationPivot, &TheManager::ScaleTweener);
    SetText(buyPriceLabel, N0(currentPrice));
    SetText(buyBankLabel, N0(cash));
}

// Runs when the question is answered with yes. It reads the wallet and the unlock state afresh and
// does not rely on the checks made in UnlockMap.
void MainGarageManager::UnlockMapYes() {
    engine::Engine& e = engine();
    MapKeeper* card = CentredMapKeeper();
    if (!card) {
        return;
    }
    engine::Prefs& prefs = e.prefs();
    const std::string& player = TheManager::currentPlayerName;
    const int cash = GetPref(prefs, PrefKeys::Cash, player);
    // Only a sale the question allowed is charged: never the first map, an open one twice, or
    // more cash than the wallet holds.
    if (currentMapArrayNo == 0 || card->unlocked || StoredUnlocked(prefs, card->mapID) ||
        cash < card->mapPrice) {
        e.log().warning("Map \"" + card->mapID + "\" cannot be sold now; nothing is charged");
        return;
    }
    // With 5000 in cash and a price of 3000, 2000 stays. Cash equal to the price is enough and
    // leaves 0, as the test above refuses only a smaller amount.
    SetPref(prefs, PrefKeys::Cash, cash - card->mapPrice, player);
    prefs.setInt(PrefKeys::MapUnlocked(card->mapID), 1);
    SetInteractable(nextMapButton, true);
    // Must come after the card's unlock is decided, because it sets the flag that makes a second
    // yes return above.
    ShowMapUnlocked(*card);
    FadeIn(mapUnlockedParent);
    Replay(mapUnlockedPivot, &TheManager::ScaleTweener);
    Replay(mapUnlockedBackground, &TheManager::ColorTweener);
    Replay(mapUnlockedVortex, &TheManager::AlphaTweener);
    Replay(mapUnlockedVortex, &TheManager::ScaleTweener);
    Replay(mapUnlockedVortex, &TheManager::RotationTweener);
}

void MainGarageManager::SelectMap() {
    const MapKeeper* card = CentredMapKeeper();
    if (!card) {
        return;
    }
    // Stored so that the next build of the cards centres this map again.
    SetPref(engine().prefs(), PrefKeys::LastMap, card->mapID);
    // Must be set before SelectMapCoroutine starts, which finds the scene by this id and not by
    // the carousel's index.
    TheManager::currentMapID = card->mapID;
    StartRoutine(ChangeTitle("START"));
    StartRoutine(SelectMapCoroutine());
}

engine::Routine MainGarageManager::SelectMapCoroutine() {
    SetActive(nextFade, true);
    co_await engine::WaitForSeconds{kSelectMapWait};
    // The chosen map's scene, even if an arrow moved the carousel during the fade.
    for (const H<MapKeeper>& card : mapKeepers) {
        if (card && card->mapID == TheManager::currentMapID) {
            SceneLoaderManager::sceneNameToLoad = card->mapSceneName;
            break;
        }
    }
    engine().scenes().load("Loader");
}

void RegisterMainGarageManagerMaps(engine::ComponentBuilder<MainGarageManager>& builder) {
    using M = MainGarageManager;
    // The quoted names are what the registry knows these members by, so a renamed C++ member
    // should keep its string unless everything that uses the name changes too.
    builder.field("mapObjects", &M::mapObjects)
        .field("mapParents", &M::mapParents)
        .field("mapKeepers", &M::mapKeepers)
        .field("mapKMLabels", &M::mapKMLabels)
        .field("currentMapArrayNo", &M::currentMapArrayNo)
        .field("mapScroll", &M::mapScroll)
        .field("leftMapArrow", &M::leftMapArrow)
        .field("rightMapArrow", &M::rightMapArrow)
        .field("mapMenuObject", &M::mapMenuObject)
        .field("mapMenuPivot", &M::mapMenuPivot)
        .field("nextMapButton", &M::nextMapButton)
        .field("mapUnlockedParent", &M::mapUnlockedParent)
        .field("mapUnlockedPivot", &M::mapUnlockedPivot)
        .field("mapUnlockedBackground", &M::mapUnlockedBackground)
        .field("mapUnlockedVortex", &M::mapUnlockedVortex)
        // A click starts the routine; the routine also starts by name.
        .method("OpenMaps", &M::StartOpenMaps)
        .routine("OpenMaps", &M::OpenMaps)
        .method("OpenMapsButton", &M::OpenMapsButton)
        .method("BackToCarsButton", &M::BackToCarsButton)
        .routine("BackCars", &M::BackCars)
        .method("ClickedMapArrowRight", &M::ClickedMapArrowRight)
        .method("ClickedMapArrowLeft", &M::ClickedMapArrowLeft)
        .method("SetActiveMapArrows", &M::SetActiveMapArrows)
        .routine("UiCenterMap", &M::UiCenterMap)
        .method("UnlockMap", &M::UnlockMap)
        .method("UnlockMapYes", &M::UnlockMapYes)
        .method("SelectMap", &M::SelectMap)
        .routine("SelectMapCoroutine", &M::SelectMapCoroutine)
        .method("ClickedMapSelectButton", &M::ClickedMapSelectButton);
}
