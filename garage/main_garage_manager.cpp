/*
 * Brings the garage scene up and starts its music. Awake reads the stored prefs, writes a new
 * player's defaults, builds the showroom, then refreshes units, labels, arrows, graphics and
 * prices. Along the way it records camera positions for later menu moves, so where each is taken
 * in the sequence matters. Start hands the music to a routine that plays an intro, if one is set,
 * and then a loop.
 */
#include "garage/main_garage_manager.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/media.h"
#include "engine/media/render/camera.h"
#include "engine/media/toolkit/widgets.h"
#include "platform/device_services.h"
#include "services/ads/ads_manager.h"
#include "state/car/stock_car_properties.h"
#include "state/prefs/pref_access.h"
#include "state/the_manager.h"

namespace {

constexpr int kGarageFrameRate = 60;
// Narrow screens (3:2 and below) pull the view back.
constexpr float kNarrowAspect = 1.5f;
constexpr float kNarrowPullBack = 0.5f;
constexpr float kMusicStartDelay = 0.1f;
// The loop starts a hair before the intro ends, so no gap is heard.
constexpr float kIntroOverlap = 0.02f;

}  // namespace

void MainGarageManager::Awake() {
    engine::Engine& e = engine::Engine::current();
    engine::Prefs& prefs = e.prefs();
    // Published before the calls below, so code they reach through the static already finds this
    // garage.
    instance = engine::handleOf(*this);
    TheManager::menu = true;

    garageLoaded = false;
    if (myCamera) {
        cameraStartZ = myCamera->localPosition().z;
    }
    currentMenu = "Garage";
    if (cameraCenter) {
        startedCameraCenterPos = cameraCenter->position();
    }
    TheManager::currentPlayerName.clear();
    platform::SetTargetFrameRate(e.time(), kGarageFrameRate);
    TheManager::currentScene = "MainMenuGarage";
    TheManager::GetMaterials();
    currentGameStatus = GetPref(prefs, PrefKeys::GameStatus);

    engine::Camera* main = engine::Camera::main(e);
    // An aspect of 1.33 (4:3) passes and takes the pivot's local z from, say, 0 to -0.5; 1.78
    // (16:9) leaves it alone.
    if (main && main->aspect() <= kNarrowAspect && screenRatioPivot) {
        engine::Vector3 p = screenRatioPivot->localPosition();
        p.z -= kNarrowPullBack;
        screenRatioPivot->setLocalPosition(p);
    }

    if (currentGameStatus == 0) {
        SetFirstTimeSettings();
        std::string id = prefs.hasKey(PrefKeys::CurrentCarID.text)
                             ? GetPref(prefs, PrefKeys::CurrentCarID)
                             : std::string();
        engine::Handle<engine::GameObject> source;
        if (!id.empty()) {
            source = e.resources().loadObject("CarPrefabs/" + id + "_Car");
        }
        // Also catches an empty id, since source then stays empty; that case is normal for a new
        // player and is not logged.
        if (!source || !source->component<StockCarProperties>()) {
            // A stored id without a car is a new player without a choice: the first car.
            if (!id.empty()) {
                e.log().error("Stored current car \"" + id +
                              "\" has no template; the new player starts with \"010\"");
            }
            id = "010";
            source = e.resources().loadObject("CarPrefabs/010_Car");
            SetPref(prefs, PrefKeys::CurrentCarID, id);
        }
        SetPref(prefs, PrefKeys::CarOwned, 1, id);
        currentCarID = id;
        if (source) {
            // InstantiateCars has not run yet, so these are the template's properties, not those
            // of a showroom car.
            if (StockCarProperties* props = source->component<StockCarProperties>().get()) {
                scp = engine::handleOf(*props);
                SetCarPrefs(id, *props);
            }
        }
        // Written after the defaults above; a later Awake that reads 1 skips this block.
        SetPref(prefs, PrefKeys::GameStatus, 1);
        currentGameStatus = 1;
        e.log().info("CURRENT CAR ID IS " + GetPref(prefs, PrefKeys::CurrentCarID));
    }

    engine::mediaOf(e).audio().listenerPaused = false;
    // Has to follow the first-run block, so that the current car and its ownership are stored
    // before the showroom is built.
    InstantiateCars();
    if (cameraCenter) {
        startCamCenterPosition = cameraCenter->position();
    }
    if (cameraAnimPivot) {
        startCamPivotPosition = cameraAnimPivot->position();
    }
    const std::string unit = GetPref(prefs, PrefKeys::DistanceUnit);
    // The match is exact: any other stored text calls neither method.
    if (unit == "KM") {
        UseKM();
    } else if (unit == "Mile") {
        UseMile();
    }
    UpdateMainLabels();
    // Local, unlike the world-space startCamPivotPosition of the same pivot;
    // GarageMenuReturn::MainButtonsHome tweens back to this value.
    if (cameraAnimPivot) {
        camAnimStartPosition = cameraAnimPivot->localPosition();
    }
    TheManager::SetBrakeMaterial(0.5f);
    SetActiveArrows();
    if (mainTitleLabel) {
        mainTitleLabel->text = "GARAGE";
    }
    TheManager::refs.cameraPosition = myCamera;
    e.log().info("----------" + (myCamera ? myCamera->gameObject().name() : std::string("null")) +
                 " (Transform)");
    SetGraphicsQuality();
    if (audioVolumeSlider) {
        audioVolumeSlider->setValue(GetPref(prefs, PrefKeys::AudioVolume));
    }
    GetCarsPrice();
    AdsManager::HideMrec();
}

void MainGarageManager::Start() {
    StartRoutine(PlayLoop());
}

engine::Routine MainGarageManager::PlayLoop() {
    co_await engine::WaitForSeconds{kMusicStartDelay};
    engine::AudioSource& source = *backgroundMusicSource;
    // One source serves both clips, so the loop flag is set for each. Without an intro the loop
    // starts right after the 0.1 s delay.
    if (intro) {
        source.clip = intro;
        source.loop = false;
        source.play();
        // A 10 s intro waits 9.98 s before the source changes clip.
        co_await engine::WaitForSeconds{intro->length - kIntroOverlap};
    }
    source.clip = loop;
    source.loop = true;
    source.play();
}
