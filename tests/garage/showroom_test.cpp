// The garage's creation and its showroom, on the two-car fixture ("010_Car", "020_Car") unless
// a test says otherwise.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "engine/core/transform.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/render/effects.h"
#include "engine/media/render/material.h"
#include "engine/media/render/texture.h"
#include "engine/media/toolkit/widgets.h"
#include "engine/physics/rigidbody.h"
#include "garage/main_menu_script.h"
#include "garage_scene.h"
#include "state/car/car_lens_flares.h"
#include "state/car/car_part_holders.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_wheel_collider.h"
#include "state/car/stock_car_properties.h"
#include "state/prefs/pref_access.h"
#include "state/scene/garbage_memory_manager.h"
#include "state/scene/scene_loader_manager.h"

namespace {

using garage_test::GarageScene;

// Dereferences the handle without a null test, so a garage whose arrow button was not found fails
// here rather than in the expectation that called it.
bool Interactable(const engine::Handle<engine::UiButton>& button) {
    return button->isEnabled();
}

// No preference is set before Open, so this is the first-run path: the global settings, the
// current car and both cars' own keys must come from defaults.
TEST(GarageCreation, ANewPlayerGetsTheGlobalAndFirstCarDefaults) {
    GarageScene s;
    s.Open();
    engine::Prefs& p = s.prefs();
    using Value = std::variant<int, float, std::string>;
    // The type of each literal picks the variant alternative and with it the getter used below: 1
    // is read with getInt, 1.0f with getFloat. Writing 1 for a float setting would check the wrong
    // kind of stored value.
    const std::pair<const char*, Value> expected[] = {
        {"CurrentGraphicsLevel", 1},
        {"DistanceUnit", std::string("KM")},
        {"AudioVolume", 1.0f},
        {"CarViewDistanceMultiplier", 1.0f},
        {"CurrentCarID", std::string("010")},
        {"010", 1},
        {"020", 1},
        {"GameStatus", 1},
        {"010CurrentBodyColor", std::string("AAAAgD8AAAAAAAAAAAAAgD8=")},
        // The stock tint, not the clear window written earlier in the same defaults.
        {"010CurrentWindowColor", std::string("AAAAAAAAAAAAAAAAAAAAAD8=")},
        {"010CurrentVinylColor", std::string("AAAAgD8AAIA/AACAPwAAgD8=")},
        {"010CurrentBodySoftness", 0.97f},
        {"010CurrentTireType", std::string("Standard")},
        {"010CurrentVinylName", std::string("000")},
        {"020CurrentRimID", std::string("020")},
        {"020CurrentCamberValue", 7.5f},
    };
    for (const auto& [key, value] : expected) {
        // A missing key ends the test here, so a value that a getter returns for an absent key can
        // never pass as a written default.
        ASSERT_TRUE(p.hasKey(key)) << key;
        if (const int* i = std::get_if<int>(&value)) {
            EXPECT_EQ(p.getInt(key), *i) << key;
        } else if (const float* f = std::get_if<float>(&value)) {
            EXPECT_FLOAT_EQ(p.getFloat(key), *f) << key;
        } else {
            EXPECT_EQ(p.getString(key), std::get<std::string>(value)) << key;
        }
    }
    // The LED key stays absent on a first run, and the showroom treats an absent key as LEDs off.
    EXPECT_FALSE(p.hasKey("010CarLedEnabled"));
    EXPECT_EQ(MainMenuScript::carPriceGameplayPopup, 0);
    EXPECT_TRUE(TheManager::menu);
    EXPECT_EQ(TheManager::currentScene, "MainMenuGarage");
    EXPECT_TRUE(s.engine().log().contains(engine::LogLevel::Info, "CURRENT CAR ID IS 010"));
    EXPECT_EQ(s.garage().currentCarNumber, 0);
    EXPECT_EQ(s.Errors(), 0u);
}

TEST(GarageCreation, AStoredCurrentCarStaysCurrentAndTheOthersGetTheirDefaults) {
    GarageScene s;
    // Creation reads the preferences during Open, so the id has to be stored before it. GameStatus
    // stays unset, which makes this a first run that already has a chosen car.
    s.prefs().setString("CurrentCarID", "020");
    s.Open();
    EXPECT_EQ(s.prefs().getString("CurrentCarID"), "020");
    EXPECT_EQ(s.prefs().getInt("020"), 1);
    EXPECT_EQ(s.prefs().getString("020CurrentTireSizeID"), "050");
    EXPECT_EQ(s.garage().currentCarNumber, 1);
    EXPECT_EQ(s.prefs().getInt("010"), 1);
    EXPECT_EQ(s.prefs().getString("010CurrentRimID"), "010");
    EXPECT_EQ(s.garage().currentCarID, "020");
}

TEST(GarageCreation, AnOwnedCarKeepsItsSavedLookAndTheFirstRunRunsOnce) {
    GarageScene s;
    // GameStatus 1 marks the first run as done, and "010" set to 1 marks that car as owned.
    // Together they keep creation from writing the global defaults and the defaults of car 010.
    s.prefs().setInt("GameStatus", 1);
    s.prefs().setString("CurrentCarID", "010");
    s.prefs().setInt("010", 1);
    s.prefs().setString("010CurrentRimID", "030");
    s.prefs().setString("010CurrentTireSizeID", "040");
    s.Open();
    EXPECT_EQ(s.prefs().getString("010CurrentRimID"), "030");
    // The body colour was not seeded, and it must still be missing: an owned car does not have
    // gaps in its saved look filled in, while car 020, which has no ownership key, gets its full
    // defaults.
    EXPECT_FALSE(s.prefs().hasKey("010CurrentBodyColor"));
    EXPECT_FALSE(s.prefs().hasKey("CurrentGraphicsLevel"));
    EXPECT_FALSE(s.engine().log().containsSubstring(engine::LogLevel::Info, "CURRENT CAR ID"));
    // The car not yet owned is made the player's with its defaults.
    EXPECT_EQ(s.prefs().getInt("020"), 1);
    EXPECT_EQ(s.prefs().getString("020CurrentRimID"), "020");
}

// A saved id without a showroom car (or an empty one) falls back to the first car, on the
// first run and after it, and nothing is written under the unknown id.
TEST(GarageCreation, AStoredIdWithoutACarFallsBackToTheFirstCar) {
    struct Case {
        const char* id;
        bool firstRun;
    };
    // Each case builds its own scene, so the fallback id written by one case is not the stored id
    // that the next one starts from.
    for (const Case c : {Case{"999", true}, Case{"", true}, Case{"999", false}}) {
        GarageScene s;
        s.prefs().setString("CurrentCarID", c.id);
        if (!c.firstRun) {
            s.prefs().setInt("GameStatus", 1);
        }
        s.Open();
        // The fallback has to reach three places that must agree: the stored preference, the
        // garage's own index and id, and the id in TheManager that other code reads.
        EXPECT_EQ(s.prefs().getString("CurrentCarID"), "010") << c.id;
        EXPECT_EQ(s.prefs().getInt("GameStatus"), 1) << c.id;
        EXPECT_FALSE(s.prefs().hasKey("999")) << c.id;
        EXPECT_FALSE(s.prefs().hasKey("999CurrentRimID")) << c.id;
        EXPECT_EQ(s.garage().currentCarNumber, 0) << c.id;
        EXPECT_EQ(s.garage().currentCarID, "010") << c.id;
        EXPECT_EQ(TheManager::currentCarID, "010") << c.id;
        EXPECT_TRUE(s.Find("Garage/CarPosition/010_Car").activeSelf()) << c.id;
    }
}

// A car whose saved rim has no template loses only its rims; the car after it is still built
// and the current car is shown.
TEST(GarageCreation, AFailedStepOfOneCarLeavesTheOtherCarsBuilt) {
    GarageScene s;
    s.prefs().setInt("GameStatus", 1);
    s.prefs().setString("CurrentCarID", "020");
    // Car 010 is marked as owned so that its rim id "999" survives creation. Without this key the
    // defaults would replace it with a valid rim and nothing would fail.
    s.prefs().setInt("010", 1);
    s.prefs().setString("010CurrentRimID", "999");
    s.prefs().setString("010CurrentTireSizeID", "040");
    s.Open();
    EXPECT_TRUE(s.engine().log().containsSubstring(engine::LogLevel::Error, "Showroom car 010"));
    // Exactly one error means that the failed step is reported once and that car 020, built
    // afterwards, adds none of its own.
    EXPECT_EQ(s.engine().log().count(engine::LogLevel::Error), 1u);
    StockCarProperties& second =
        *s.Find("Garage/CarPosition/020_Car").component<StockCarProperties>();
    EXPECT_TRUE(second.rimsFirst[3]);
    EXPECT_TRUE(s.Find("Garage/CarPosition/020_Car").activeSelf());
    EXPECT_FALSE(s.Find("Garage/CarPosition/010_Car").activeSelf());
    EXPECT_EQ(s.garage().currentCarNumber, 1);
}

TEST(GarageCreation, ANarrowScreenPullsTheViewBack) {
    struct Case {
        int width;
        float z;
    };
    // The pull-back ends somewhere above a width of 1620 and no later than 1728: the first gives z
    // -0.5, while 1728 already gives 0, the same as 1920. The width is set before Open because the
    // pivot is checked without running a frame.
    for (const Case c : {Case{1620, -0.5f}, Case{1728, 0.0f}, Case{1920, 0.0f}}) {
        GarageScene s;
        s.engine().screen().width = c.width;
        s.Open();
        EXPECT_FLOAT_EQ(s.garage().screenRatioPivot->localPosition().z, c.z) << c.width;
    }
}

TEST(Showroom, CarsAreBuiltHiddenButTheCurrentOneDressedAndStill) {
    GarageScene s;
    s.Open();
    MainGarageManager& g = s.garage();
    ASSERT_EQ(g.cars.size(), 2u);
    engine::GameObject& first = s.Find("Garage/CarPosition/010_Car");
    engine::GameObject& second = s.Find("Garage/CarPosition/020_Car");
    EXPECT_TRUE(first.activeSelf());
    EXPECT_FALSE(second.activeSelf());
    StockCarProperties& props = *second.component<StockCarProperties>();
    // The right-hand wheels (1 and 3) are turned to face out; rims scaled (1, s, s).
    ASSERT_TRUE(props.rimsFirst[1]);
    EXPECT_NEAR(props.rimsFirst[1]->transform().localEulerAngles().y, 180.0f, 1e-3f);
    EXPECT_NEAR(props.rimsFirst[0]->transform().localEulerAngles().y, 0.0f, 1e-3f);
    // Car 020 gets tyre size "050" by default, and CurrentRimSize turns that id into the rim
    // scale. The expected value comes from the same function, so the test follows a change to the
    // size table. The x scale stays 1, and the tyre itself is not scaled in z.
    const float s050 = TheManager::CurrentRimSize("050");
    EXPECT_FLOAT_EQ(props.rimsFirst[2]->transform().localScale().y, s050);
    EXPECT_FLOAT_EQ(props.rimsFirst[2]->transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(props.tiresFirst[2]->transform().localScale().z, 1.0f);

    // The LED copy is off without "CarLedEnabled"; the shadow grows to size / 1.15.
    CarKeeper& keeper = *first.component<CarKeeper>();
    // The projector object must exist even with the LEDs off, because it is switched by its active
    // state and not by being created or left out. The lookup below passes true since the object is
    // inactive at this point.
    ASSERT_TRUE(keeper.ledProjector);
    EXPECT_FALSE(keeper.ledProjector->activeSelf());
    engine::Projector& led = *keeper.ledProjector->componentInChildren<engine::Projector>(true);
    EXPECT_FLOAT_EQ(led.orthographicSize, 2.9f);
    EXPECT_FLOAT_EQ(led.aspectRatio, 0.7f);
    EXPECT_EQ(led.material, TheManager::carLedMat);
    // With the LEDs off the shadow size is 2.9 / 1.15, about 2.52. With them on it is 2.9 * 0.7 =
    // 2.03, as the saved-LED test checks.
    EXPECT_FLOAT_EQ(
        keeper.shadowProjector->componentInChildren<engine::Projector>(true)->orthographicSize,
        2.9f / 1.15f);
    // FrontLens::pivot is a single static shared by the cars. Both cars have been built by now, so
    // it must point at the pivot of the shown car and not at that of the car built last.
    EXPECT_EQ(FrontLens::pivot, keeper.headLensPivot);
    EXPECT_EQ(keeper.headLensPivot->localPosition(), (engine::Vector3{0, 1, 4.5f}));

    s.frames(12);
    EXPECT_EQ(s.Errors(), 0u);
    // Frozen in x and z, resting on the floor.
    const engine::physics::AxisLocks locks =
        first.component<engine::physics::Rigidbody>()->body().axisLocks();
    // The y axis stays free so that the car can settle on its wheels. Locking it as well would
    // leave the car at its starting height, and the height range checked after 120 more frames
    // would no longer say anything about resting on the floor.
    EXPECT_TRUE(locks.positionX && locks.positionZ && !locks.positionY);
    const engine::Vector3 at = first.transform().position();
    EXPECT_NEAR(at.x, 0.0f, 1e-3f);
    EXPECT_NEAR(at.z, 0.0f, 1e-3f);
    s.frames(120);
    EXPECT_GT(first.transform().position().y, 0.0f);
    EXPECT_LT(first.transform().position().y, 1.0f);
}

TEST(Showroom, TheStockLookGoesOnTheSharedMaterials) {
    GarageScene s;
    s.Open();
    s.garage().UpdateMaterials();
    const engine::Material& body = *TheManager::carMainMaterial;
    EXPECT_EQ(body.color(), (engine::Color{1, 0, 0, 1}));
    // The default softness 0.97 is used twice: the reflection gets it unchanged, while the paint's
    // glossiness is 0.8924, which equals 0.97 * 0.92.
    EXPECT_NEAR(body.getFloat("_Glossiness"), 0.8924f, 1e-5f);
    EXPECT_FLOAT_EQ(body.getFloat("_ReflectionGlossiness"), 0.97f);
    EXPECT_FLOAT_EQ(TheManager::caliperMat->getFloat("_Metallic"), 0.0f);
    EXPECT_EQ(TheManager::caliperMat->color(), (engine::Color{1, 0.75f, 0, 1}));
    EXPECT_EQ(TheManager::windowMat->color(), (engine::Color{0, 0, 0, 0.5f}));
    EXPECT_FLOAT_EQ(TheManager::rimMat->getFloat("_Metallic"), 0.5f);
    EXPECT_EQ(body.getTexture("_OverlayMainTex"),
              s.engine().resources().load<engine::Texture>("Vinyls/Plain/000"));
    // Compares addresses, not contents: the material that TheManager edits must be the very object
    // the resource cache hands out for this path. A private copy would take the colours without
    // showing them on anything that loads the shared one.
    EXPECT_EQ(s.engine().resources().load<engine::Material>("CarMaterials/carpaint_main").get(),
              &body);
}

TEST(Showroom, SavedLedsLightTheFloorAndShrinkTheShadow) {
    GarageScene s;
    s.prefs().setInt("010CarLedEnabled", 1);
    // The last argument is the car id, so the colour belongs to car 010 alone. Both LED
    // preferences must be stored before Open, which dresses the car and copies the colour to the
    // shared LED material.
    SetPref(s.prefs(), PrefKeys::CurrentCarLedColor, {0, 1, 0, 1}, "010");
    s.Open();
    CarKeeper& keeper = *s.Find("Garage/CarPosition/010_Car").component<CarKeeper>();
    EXPECT_TRUE(keeper.ledProjector->activeSelf());
    EXPECT_FLOAT_EQ(
        keeper.shadowProjector->componentInChildren<engine::Projector>(true)->orthographicSize,
        2.9f * 0.7f);
    EXPECT_EQ(TheManager::carLedMat->color(), (engine::Color{0, 1, 0, 1}));
}

TEST(Showroom, TheShownCarRestsWithItsStanceAndHiddenCarsLeaveTheSimulation) {
    GarageScene s;
    s.Open();
    engine::GameObject& first = s.Find("Garage/CarPosition/010_Car");
    engine::GameObject& second = s.Find("Garage/CarPosition/020_Car");
    // Hiding a car must also take its body out of the physics world, otherwise two cars standing
    // on the same spot would push each other apart.
    EXPECT_FALSE(second.component<engine::physics::Rigidbody>()->body().enabled());
    EXPECT_TRUE(first.component<engine::physics::Rigidbody>()->body().enabled());

    // The second car's camber of 7.5 is on its wheels.
    const StockCarProperties& props = *second.component<StockCarProperties>();
    const float x = second.component<Kelvo_CarControllerV3>()
                        ->FrontLeftWheelCollider->transform()
                        .localPosition()
                        .x;
    // Camber moves the wheel outwards by camber / 400, here 7.5 / 400 = 0.01875, on top of the
    // stock position. The sum is negated because the left wheel lies on the negative x side.
    EXPECT_NEAR(x, -(props.stockFrontPositionX + 7.5f / 400.0f), 1e-5f);

    // The bodies swap within this call, so the two checks below need no frame in between. The 180
    // frames after them give the newly enabled car time to drop and settle before its height is
    // compared over another 60.
    s.garage().UpdateShowingCar(1);
    EXPECT_TRUE(second.component<engine::physics::Rigidbody>()->body().enabled());
    EXPECT_FALSE(first.component<engine::physics::Rigidbody>()->body().enabled());
    s.frames(180);
    const float y = second.transform().position().y;
    EXPECT_GT(y, 0.0f);
    EXPECT_LT(y, 0.5f);
    s.frames(60);
    EXPECT_NEAR(second.transform().position().y, y, 1e-2f) << "at rest";
}

TEST(Showroom, KeepCarSamePlaceStopsTheCarForExactlyTenFrames) {
    GarageScene s;
    s.Open();
    s.frames(30);
    engine::physics::Body& body =
        s.Find("Garage/CarPosition/010_Car").component<engine::physics::Rigidbody>()->body();
    s.garage().StartRoutine(s.garage().KeepCarSamePlace());
    for (int frame = 1; frame <= 11; ++frame) {
        // The velocity is set again before every frame, so a stopped body shows that the routine
        // acted in that very frame. Frames 1 to 10 must read as stopped, and frame 11 keeps its
        // push, which proves that the routine has ended. The limit of 1 leaves room for what one
        // physics step adds or takes away.
        body.setVelocity({0, 3, 0});  // upwards: x and z are frozen
        s.frames(1);
        const bool stopped = body.velocity().magnitude() < 1.0f;
        EXPECT_EQ(stopped, frame <= 10) << frame;
    }
}

TEST(Showroom, TheTitleChangesAfterAQuarterSecondOfRealTimeAlsoWhenStopped) {
    GarageScene s;
    s.Open();
    // With a time scale of 0, a wait on game time would never end, so the title can change only if
    // the routine counts real time. At 60 frames a second, 14 frames are 0.233 s and 16 are 0.267
    // s, one on each side of the quarter second.
    s.engine().time().setTimeScale(0.0f);
    s.garage().StartRoutine(s.garage().ChangeTitle("CARS"));
    s.frames(14);  // 0.233 s
    EXPECT_EQ(s.garage().mainTitleLabel->text, "GARAGE");
    s.frames(2);
    EXPECT_EQ(s.garage().mainTitleLabel->text, "CARS");
}

TEST(Showroom, ArrowsStepTheShownCarAndDriveSavesIt) {
    GarageScene s;
    s.Open();
    MainGarageManager& g = s.garage();
    EXPECT_FALSE(Interactable(g.leftArrowCars));
    EXPECT_TRUE(Interactable(g.rightArrowCars));

    g.OpenCars();
    // Clicking the button found in the scene, rather than calling the garage method, also checks
    // that the arrow is wired to it.
    s.Find("GarageUI/CarsMenu/RightArrowCars").component<engine::UiButton>()->OnClick();
    EXPECT_EQ(TheManager::currentCarID, "020");
    // An arrow changes the car being looked at and TheManager's id, but not the stored choice.
    // DriveButton below is what saves it, so leaving the showroom without driving keeps the old
    // car.
    EXPECT_EQ(s.prefs().getString("CurrentCarID"), "010");
    EXPECT_FALSE(Interactable(g.rightArrowCars));
    EXPECT_TRUE(Interactable(g.leftArrowCars));
    EXPECT_TRUE(s.engine().log().contains(engine::LogLevel::Info, "Unlocked"));

    g.DriveButton();
    EXPECT_EQ(s.prefs().getString("CurrentCarID"), "020");
    EXPECT_EQ(g.currentMenu, "Drive");
    EXPECT_TRUE(g.driveParent->activeSelf());

    g.TrafficModeButton();
    EXPECT_TRUE(TheManager::trafficMode);
    // The load waits about 0.3 s: nothing has happened after 17 frames, and after 19 (0.317 s) the
    // wait is over. The active scene is then "Loader", with the real target held in
    // sceneNameToLoad.
    s.frames(17);  // 0.283 s
    EXPECT_EQ(s.engine().scenes().activeName(), "MainMenuGarage");
    EXPECT_FALSE(SceneLoaderManager::sceneNameToLoad.has_value());
    s.frames(2);
    EXPECT_EQ(SceneLoaderManager::sceneNameToLoad, "GamePlayScene");
    EXPECT_EQ(s.engine().scenes().activeName(), "Loader");
}

TEST(Showroom, NothingLoadsWhileTheGameIsStopped) {
    GarageScene s;
    s.Open();
    s.garage().FreeModeButton();
    EXPECT_FALSE(TheManager::trafficMode);
    // The time scale drops to 0 after the button has started its wait. Unlike the title's wait,
    // this one runs on game time, so a full second of frames brings it no nearer to its end.
    s.engine().time().setTimeScale(0.0f);
    s.frames(60);
    EXPECT_EQ(s.engine().scenes().activeName(), "MainMenuGarage");
}

// The index never leaves the showroom: both forms clamp, the indexed form saves the car.
TEST(Showroom, StepsAndIndexesAreKeptWithinTheShowroom) {
    struct Case {
        int direction;
        int index;  // -100: step by direction instead
        int shown;
        const char* saved;
    };
    const Case cases[] = {
        {-1, -100, 0, "010"},
        {+1, -100, 1, "010"},
        {0, 7, 1, "020"},
        {0, -3, 0, "010"},
    };
    for (const Case& c : cases) {
        GarageScene s;
        s.Open();
        MainGarageManager& g = s.garage();
        g.currentDirection = c.direction;
        if (c.index == -100) {
            // The second call tries to step past the end. From car 0, +1 goes to 1 and then stays
            // at 1, while -1 stays at 0 both times. Stepping leaves the stored id at "010" even
            // when car 1 is shown.
            g.UpdateShowingCar();
            g.UpdateShowingCar();
        } else {
            g.UpdateShowingCar(c.index);
        }
        EXPECT_EQ(g.currentCarNumber, c.shown) << c.direction << " " << c.index;
        EXPECT_EQ(s.prefs().getString("CurrentCarID"), c.saved) << c.direction << " " << c.index;
        EXPECT_EQ(s.Errors(), 0u);
    }
}

TEST(Showroom, ASingleCarGreysBothArrows) {
    GarageScene s;
    s.Open();
    MainGarageManager& g = s.garage();
    // A lone car is the first and the last at once, so both end conditions must hold together. The
    // index is reset with the list to keep it in range before the arrows are worked out again.
    g.cars.resize(1);
    g.currentCarNumber = 0;
    g.SetActiveArrows();
    EXPECT_FALSE(Interactable(g.leftArrowCars));
    EXPECT_FALSE(Interactable(g.rightArrowCars));
}

TEST(Showroom, MenuButtonsReshowTheSameCarUntilAnArrowWasPressed) {
    GarageScene s;
    s.Open();
    // The customisation screen's start selection (0.05 s in) comes first.
    s.frames(4);
    MainMenuScript& menu = *s.Find("MainMenuScript").component<MainMenuScript>();
    menu.Shop_click(1);
    s.frames(2);
    EXPECT_EQ(s.garage().currentCarNumber, 0);
    // Leaves the state that an arrow press would. MainMenu_click shows the car again through the
    // same stepping code, so a direction of 1 moves the index from 0 to 1, while Shop_click above,
    // with no step pending, stayed on car 0.
    s.garage().currentDirection = 1;
    menu.MainMenu_click();
    s.frames(2);
    EXPECT_EQ(s.garage().currentCarNumber, 1);
    EXPECT_TRUE(s.garage().firstMenuParent->activeSelf());
}

TEST(Showroom, MilesScaleTheDistanceDriven) {
    GarageScene s;
    s.prefs().setFloat("020TotalDrive", 12500.0f);
    s.Open();
    // The unit is chosen before car 020 is shown, so its label is written in miles: 12500 *
    // 0.62137 is about 7767, shown without decimals and with a thousands separator. The preference
    // stores "Mile", while TheManager holds the short form "MI".
    s.garage().UseMile();
    s.garage().UpdateShowingCar(1);
    EXPECT_EQ(s.garage().totalDriveLabel->text, "7,767");
    EXPECT_EQ(s.prefs().getString("DistanceUnit"), "Mile");
    EXPECT_EQ(TheManager::currentDistanceUnit, "MI");
}

TEST(Showroom, MusicPlaysTheIntroThenLoops) {
    GarageScene s;
    s.Open();
    engine::AudioSource& music = *s.garage().backgroundMusicSource;
    // The music starts after a short delay: it is still silent after 3 frames (0.05 s) and the
    // intro is set after 7 (0.117 s).
    s.frames(3);
    EXPECT_FALSE(music.isPlaying());
    s.frames(4);
    EXPECT_EQ(music.clip, s.garage().intro);
    EXPECT_FALSE(music.loop);
    // Turns the intro's length in seconds into frames at 60 a second. The cast drops part of a
    // frame, and by then the intro must have given way to the looping clip.
    s.frames(static_cast<int>(s.garage().intro->length * 60.0f));
    EXPECT_EQ(music.clip, s.garage().loop);
    EXPECT_TRUE(music.loop);
}

// Runs the shipped scene instead of the two-car fixture, so it catches a car or manager object
// that is missing from the real garage.
TEST(Showroom, TheShippedGarageShowsThreeCarsAndKeepsItsMemoryManager) {
    GarageScene s(garage_test::Shipped());
    s.Open();
    s.frames(2);
    EXPECT_EQ(s.garage().cars.size(), 3u);
    for (const char* car : {"010_Car", "020_Car", "030_Car"}) {
        EXPECT_TRUE(s.engine().findPath(std::string("Garage/CarPosition/") + car)) << car;
    }
    EXPECT_TRUE(s.Find("MemoryManager").component<GarbageMemoryManager>());
    EXPECT_EQ(s.Errors(), 0u);
}

}  // namespace
