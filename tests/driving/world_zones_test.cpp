/*
 * Checks the operations of MenuController that the driving world sets off: switching map zones,
 * taking pickups, showing popups and messages, resetting the car, and burning and replacing tyres.
 * ZonedScene starts the game scene, then wires its own objects into the manager's handles and the
 * shared TheManager references. The tests call an operation and read back active flags, labels,
 * stored preferences or wheel friction. The last two tests go the way a placed trigger goes, with
 * operations chosen by their names. TheManager's state is static, so the fixtures set what they
 * depend on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driving/menu_operation_trigger.h"
#include "engine/core/resources.h"
#include "engine/media/render/camera.h"
#include "engine/media/render/effects.h"
#include "engine/media/toolkit/tweener.h"
#include "engine/media/toolkit/widgets.h"
#include "engine/physics/body.h"
#include "engine/physics/collider_components.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "platform/traffic/traffic_stand_ins.h"
#include "state/car/car_collision.h"
#include "state/car/kelvo_wheel_collider.h"
#include "state/scene/scene_opener_button.h"
#include "tests/driving/game_play_scene.h"

namespace driving_test {
namespace {

using engine::GameObject;

// The driving scene with its four zones, connections, city details and traffic cars, the
// gameplay camera and the head light, all active.
struct ZonedScene {
    // Declared first, because the pointers below refer to objects that live in this scene. They
    // are plain pointers without ownership.
    GamePlayScene scene;
    GameObject* city;
    GameObject* airport;
    GameObject* port;
    GameObject* details;
    GameObject* cityAirport;
    GameObject* cityOffroad;
    GameObject* airportOffroad;
    GameObject* portCity;
    GameObject* trafficCars;
    engine::Camera* camera = nullptr;
    engine::Light* light = nullptr;

    // The scene has to be started before the manager's handles are replaced here, otherwise the
    // manager and the shared references could not be relied on to be there. Camera far clip and
    // light range get known defaults, which the return to the city is expected to restore.
    ZonedScene() {
        scene.Start();
        scene.frames(1);
        GamePlayManager& g = scene.manager();
        city = Zone(g.cityParent, "City");
        airport = Zone(g.airportParent, "Airport");
        port = Zone(g.portParent, "Port");
        details = Zone(g.cityDetailsParent, "CityDetails");
        cityAirport = Zone(g.cityAirportConnection, "CityAirport");
        cityOffroad = Zone(g.cityOffroadConnection, "CityOffroad");
        airportOffroad = Zone(g.airportOffroadConnection, "AirportOffroad");
        portCity = Zone(g.portCityConnection, "PortCity");
        // The spawner is reached in two steps: the manager holds the spawner object, and its
        // TrafficSpawner component holds the parent of the cars. The tests watch that parent, not
        // the spawner.
        GameObject& spawner = scene.Child("TrafficSpawner");
        trafficCars = &scene.Child("TrafficCars");
        spawner.AddComponent<TrafficSpawner>().trafficCarsParent = engine::handleOf(*trafficCars);
        g.trafficSpawnerObject = engine::handleOf(spawner);
        camera = &scene.Child("GameplayCamera").AddComponent<engine::Camera>();
        TheManager::refs.mainGamePlayCam = engine::handleOf(*camera);
        light = &scene.Child("HeadLight").AddComponent<engine::Light>();
        light->range = 60.0f;
        TheManager::refs.headLight = engine::handleOf(*light);
        // Turned on for each scene because the flag is static and one test below turns it off.
        TheManager::trafficMode = true;
        menu().defaultCameraFar = 1000.0f;
        menu().defaultRange = 60.0f;
        SetPref(scene.prefs(), PrefKeys::CurrentCarPointMultiplier, 1.0f, "010");
    }
    // Makes the object and stores its handle in the manager's field passed by reference, so
    // operations on that field act on the object whose pointer the test keeps.
    GameObject* Zone(engine::Handle<GameObject>& field, const std::string& name) {
        GameObject& o = scene.Child(name);
        field = engine::handleOf(o);
        return &o;
    }
    MenuController& menu() { return scene.menu(); }
    // Looked up again at each call, since the handle is empty until EnableOffroad has made the
    // area.
    GameObject* offroad() { return scene.manager().offroadParent.get(); }
    // Which connections are on: city-airport, city-offroad, airport-offroad, port-city.
    std::vector<bool> Connections() const {
        return {cityAirport->activeSelf(), cityOffroad->activeSelf(), airportOffroad->activeSelf(),
                portCity->activeSelf()};
    }
};

// Counts by name among the root objects of the world. A copy placed under some parent would not be
// counted.
int OffroadCopies(GamePlayScene& scene) {
    int count = 0;
    engine::World& world = scene.engine().world();
    for (int i = 0; i < world.rootCount(); ++i) {
        count += world.rootAt(i).name() == "OffroadParent" ? 1 : 0;
    }
    return count;
}

TEST(WorldZones, LeavingTheCityAppliesItsChecksInOrderAndComingBackRestoresIt) {
    ZonedScene z;
    // The offroad area does not exist at the start. Making it first lets its row take part when
    // the city is left.
    z.menu().EnableOffroad();
    ASSERT_NE(z.offroad(), nullptr);
    z.menu().DisableCity();
    // The airport row comes last and wins over the port and offroad rows.
    EXPECT_EQ(z.Connections(), (std::vector<bool>{true, false, true, false}));
    // Leaving the city with the airport and offroad present widens the view and the head light,
    // from 1000 to 3000 and from 60 to 150.
    EXPECT_FLOAT_EQ(z.camera->farClipPlane, 3000.0f);
    EXPECT_FLOAT_EQ(z.light->range, 150.0f);
    EXPECT_FALSE(z.city->activeSelf());
    EXPECT_FALSE(z.trafficCars->activeSelf());
    EXPECT_FALSE(z.details->activeSelf());

    z.menu().EnableCity();
    EXPECT_TRUE(z.city->activeSelf());
    // These are defaultCameraFar and defaultRange from the fixture, not values remembered at the
    // moment of leaving.
    EXPECT_FLOAT_EQ(z.camera->farClipPlane, 1000.0f);
    EXPECT_FLOAT_EQ(z.light->range, 60.0f);
    EXPECT_TRUE(z.trafficCars->activeSelf());
    EXPECT_TRUE(z.details->activeSelf());
}

TEST(WorldZones, EachRowActsOnlyInItsConditions) {
    struct Case {
        const char* name;
        // An optional first step that brings the scene into the state the case needs; null means
        // the case starts from the fresh scene.
        void (MenuController::*before)();
        void (MenuController::*op)();
        std::vector<bool> connections;  // city-airport, city-offroad, airport-offroad, port-city
        float farClip;
    };
    const Case cases[] = {
        // Only the port and offroad rows apply; the offroad row's far clip stays.
        {"city, no airport",
         &MenuController::DisableAirport,
         &MenuController::DisableCity,
         {false, false, false, true},
         1000.0f},
        // Before any offroad exists only the city row applies.
        {"airport, no offroad",
         nullptr,
         &MenuController::DisableAirport,
         {true, true, false, true},
         1000.0f},
        {"port", nullptr, &MenuController::DisablePort, {true, true, true, true}, 1000.0f},
        {"offroad never made",
         nullptr,
         &MenuController::DisableOffroad,
         {true, true, true, true},
         1000.0f},
        {"airport on",
         nullptr,
         &MenuController::EnableAirport,
         {true, false, true, false},
         1000.0f},
        {"offroad on",
         nullptr,
         &MenuController::EnableOffroad,
         {false, true, true, false},
         1000.0f},
    };
    for (const Case& c : cases) {
        ZonedScene z;
        // Fixes the starting value so that a far clip expected to stay has a known number to stay
        // at.
        z.camera->farClipPlane = 1000.0f;
        if (c.before) {
            (z.menu().*c.before)();
        }
        (z.menu().*c.op)();
        EXPECT_EQ(z.Connections(), c.connections) << c.name;
        EXPECT_FLOAT_EQ(z.camera->farClipPlane, c.farClip) << c.name;
    }

    // A separate run for repeated calls and for two operations in a row. The connections start out
    // all on; disabling the airport turns off only the piece between airport and offroad.
    ZonedScene z;
    z.menu().DisableAirport();
    EXPECT_FALSE(z.airport->activeSelf());
    z.menu().DisableAirport();  // already off: nothing
    EXPECT_EQ(z.Connections(), (std::vector<bool>{true, true, false, true}));
    z.menu().DisableCity();
    // Without the airport and offroad, leaving the city keeps the port-city piece.
    EXPECT_EQ(z.Connections(), (std::vector<bool>{false, false, false, true}));
    // A repeated call on a zone that is already off must not switch it back on.
    z.menu().DisableCity();
    EXPECT_FALSE(z.city->activeSelf());
}

TEST(WorldZones, TheOffroadIsMadeOnceAndReused) {
    ZonedScene z;
    z.menu().EnableOffroad();
    // Kept to compare with the handle later: switching off only hides the area, so the second
    // enable has to bring back this same object.
    GameObject* first = z.offroad();
    ASSERT_NE(first, nullptr);
    z.menu().DisableOffroad();
    EXPECT_FALSE(first->activeSelf());
    z.menu().EnableOffroad();
    EXPECT_EQ(z.offroad(), first);
    EXPECT_TRUE(first->activeSelf());
    // The same handle alone would not rule out a stray second copy in the world, so the roots are
    // counted too.
    EXPECT_EQ(OffroadCopies(z.scene), 1);
}

TEST(WorldZones, TrafficCarsFollowTheCityOnlyInTrafficMode) {
    ZonedScene z;
    // Has to come after the scene is built, because the fixture turns the mode on.
    TheManager::trafficMode = false;
    z.menu().DisableCity();
    EXPECT_TRUE(z.trafficCars->activeSelf());
    z.menu().EnableCity();
    EXPECT_TRUE(z.trafficCars->activeSelf());
}

TEST(WorldPickups, CashAddsToTheWalletWithLevelPointsAndShowsThePopup) {
    ZonedScene z;
    MenuController& m = z.menu();
    auto& popupLabel = z.scene.Child("GeneralCashLabel").AddComponent<engine::UiLabel>();
    auto& wallet = z.scene.Child("Wallet").AddComponent<engine::UiLabel>();
    GameObject& popup = z.scene.Child("GeneralCash");
    popup.SetActive(false);
    m.generalCashLabel = engine::handleOf(popupLabel);
    m.CashTxt = engine::handleOf(wallet);
    m.generalCashParent = engine::handleOf(popup);
    // A known balance makes the sums easy to follow: 1000 + 200 gives 1200 in the wallet, and the
    // level points go from 5 to 15.
    SetPref(z.scene.prefs(), PrefKeys::Cash, 1000);
    SetPref(z.scene.prefs(), PrefKeys::LevelPoint, 5);

    // Naming the class in the call runs MenuController's own version, even if the method is
    // virtual and the scene's menu overrides it. The pickup tests below do the same.
    m.MenuController::GeneralCash(200);
    EXPECT_EQ(GetPref(z.scene.prefs(), PrefKeys::Cash), 1200);
    EXPECT_EQ(GetPref(z.scene.prefs(), PrefKeys::LevelPoint), 15);
    EXPECT_EQ(wallet.text, "1200");
    EXPECT_EQ(popupLabel.text, "200");
    EXPECT_TRUE(popup.activeSelf());

    m.MenuController::GeneralCash(12500);
    // The popup shows the amount just won with a thousands separator, while the wallet shows the
    // new total, 1200 + 12500, without one.
    EXPECT_EQ(popupLabel.text, "12,500");
    EXPECT_EQ(wallet.text, "13700");
}

TEST(WorldPickups, ItemsAndDiamondsAreStoredAndTheDiamondPopupClosesAfterThreeGameSeconds) {
    ZonedScene z;
    MenuController& m = z.menu();
    engine::Prefs& prefs = z.scene.prefs();
    GameObject& mapPanel = z.scene.Child("MapCollected");
    mapPanel.SetActive(false);
    m.mapCollectedParent = engine::handleOf(mapPanel);

    // Name and number are joined into the key under which the item is stored, here Wrench1. An
    // ordinary item must leave the map panel closed.
    m.MenuController::GeneralItem("Wrench", "1");
    EXPECT_EQ(prefs.getInt("Wrench1"), 1);
    EXPECT_FALSE(mapPanel.activeSelf());
    // A collectible map is stored in the same way but also opens the panel.
    m.MenuController::GeneralItem("CollectibleMap", "3");
    EXPECT_EQ(prefs.getInt("CollectibleMap3"), 1);
    EXPECT_TRUE(mapPanel.activeSelf());

    GameObject& diamondPanel = z.scene.Child("DiamondCollect");
    diamondPanel.SetActive(false);
    m.diamondCollectParent = engine::handleOf(diamondPanel);
    SetPref(prefs, PrefKeys::Diamond, 4);
    SetPref(prefs, PrefKeys::LevelPoint, 0);
    // One diamond raises the count from 4 to 5, sets a flag of its own under its number, and
    // brings 100 level points.
    m.MenuController::DiamondCollect("7");
    EXPECT_EQ(GetPref(prefs, PrefKeys::Diamond), 5);
    EXPECT_EQ(prefs.getInt("DiamondCollected7"), 1);
    EXPECT_EQ(GetPref(prefs, PrefKeys::LevelPoint), 100);
    EXPECT_TRUE(diamondPanel.activeSelf());

    // The close is a delayed call in game time: it holds while the game is paused.
    z.scene.engine().time().setTimeScale(0.0f);
    z.scene.frames(200);
    EXPECT_TRUE(diamondPanel.activeSelf());
    z.scene.engine().time().setTimeScale(1.0f);
    // The three seconds run out between 145 and 155 frames after the pause ends. The 200 paused
    // frames would have been more than enough to close the panel had the delay used real time.
    z.scene.frames(145);
    EXPECT_TRUE(diamondPanel.activeSelf());
    z.scene.frames(10);
    EXPECT_FALSE(diamondPanel.activeSelf());
}

TEST(WorldPickups, LockedAreasShowTheirFixedTexts) {
    struct Case {
        const char* area;
        const char* info;
    };
    // The table below keeps only pointers into these strings, so they must outlive it.
    const std::string comingSoon = "  New maps are coming soon! Wait for the next update!";
    const std::string buyACar =
        "  You need to buy a car to explore the rest of the world! Complete the available "
        "challenges and drive to the CAR SHOP. Remember, you are driving your TEST car right now!";
    // AIRPORT stands for an area without a text of its own: the title and panel still appear, but
    // the info label keeps what it had.
    const Case cases[] = {{"PORT", comingSoon.c_str()},
                          {"COUNTRYSIDE", comingSoon.c_str()},
                          {"BUY A CAR", buyACar.c_str()},
                          {"AIRPORT", "as before"}};
    ZonedScene z;
    MenuController& m = z.menu();
    auto& title = z.scene.Child("LockedTitle").AddComponent<engine::UiLabel>();
    auto& info = z.scene.Child("LockedInfo").AddComponent<engine::UiLabel>();
    GameObject& panel = z.scene.Child("LockedMap");
    m.lockedMapTitle = engine::handleOf(title);
    m.lockedMapInfo = engine::handleOf(info);
    m.lockedMapParent = engine::handleOf(panel);
    for (const Case& c : cases) {
        // A marker text, so that an untouched label can be told from one that was written.
        info.text = "as before";
        panel.SetActive(false);
        m.MenuController::LockedMapInfo(c.area);
        EXPECT_EQ(info.text, c.info) << c.area;
        EXPECT_EQ(title.text, c.area);
        EXPECT_TRUE(panel.activeSelf());
    }
    // The panel is still open from the last case, so this call has something to close.
    m.MenuController::DisableLockedMapInfo();
    EXPECT_FALSE(panel.activeSelf());
}

TEST(WorldPickups, ShopEntranceNamesItsSceneAndTitlesTheKnownShops) {
    struct Case {
        const char* shop;
        const char* title;
        const char* text;
    };
    // MainMenuGarage has no title of its own. Its scene name must still reach the button, while
    // both labels keep their text.
    const Case cases[] = {{"TuningShop", "TUNING SHOP", "Enter to install better car parts."},
                          {"CarShop", "CAR SHOP", "Enter to buy a new car."},
                          {"MainMenuGarage", "kept", "kept"}};
    ZonedScene z;
    MenuController& m = z.menu();
    GameObject& panel = z.scene.Child("ShopEnter");
    auto& fade = panel.AddComponent<engine::TweenAlpha>();
    // The fade starts at nothing, so a value of 0 straight after the trigger shows that it began
    // anew.
    fade.from = 0.0f;
    panel.AddComponent<engine::UiPanel>();
    auto& title = z.scene.Child("ShopTitle").AddComponent<engine::UiLabel>();
    auto& text = z.scene.Child("ShopText").AddComponent<engine::UiLabel>();
    auto& opener = z.scene.Child("ShopButton").AddComponent<SceneOpenerButton>();
    m.shopEnterParent = engine::handleOf(panel);
    m.shopEnterTitle = engine::handleOf(title);
    m.shopEnterDescriptionLabel = engine::handleOf(text);
    m.shopEnterButtonOpener = engine::handleOf(opener);
    for (const Case& c : cases) {
        title.text = text.text = "kept";
        panel.SetActive(false);
        // Puts the panel back to fully visible, otherwise the alpha left by the previous case
        // could pass for a restarted fade.
        panel.component<engine::UiPanel>()->alpha = 1.0f;
        m.MenuController::ShopTrigger(c.shop, true);
        EXPECT_EQ(opener.sceneName, c.shop);
        EXPECT_EQ(title.text, c.title) << c.shop;
        EXPECT_EQ(text.text, c.text) << c.shop;
        EXPECT_TRUE(panel.activeSelf());
        EXPECT_TRUE(fade.enabled());
        // No frame runs between the trigger and this check, so the tween still stands at its
        // start.
        EXPECT_FLOAT_EQ(fade.value(), 0.0f) << "fades in from nothing";
        // The same method handles leaving: false as the second argument closes the panel again.
        m.MenuController::ShopTrigger(c.shop, false);
        EXPECT_FALSE(panel.activeSelf());
    }
}

TEST(WorldMessages, TheFadeLastsAFifthOfTheLengthOrHalfOfItOutsideEvents) {
    struct Case {
        int eventLevel;
        std::string text;
        float fadeSeconds;
    };
    // The divisions drop the remainder. Twelve characters give 12 / 5 = 2 in an event and 12 / 2 =
    // 6 at level 0, and four give 0. The last case tells characters from bytes: 13 / 5 is 2,
    // whereas 15 / 5 would be 3.
    const Case cases[] = {{3, "Twelve chars", 2.0f},
                          {0, "Twelve chars", 6.0f},
                          {1, "Four", 0.0f},
                          {1, "Grüße, Fahrer", 2.0f}};  // 13 characters, 15 bytes
    ZonedScene z;
    MenuController& m = z.menu();
    GameObject& parent = z.scene.Child("Message");
    auto& label = z.scene.Child("MessageLabel").AddComponent<engine::UiLabel>();
    auto& fade = label.gameObject().AddComponent<engine::TweenAlpha>();
    m.messageParent = engine::handleOf(parent);
    m.messageLabel = engine::handleOf(label);
    for (const Case& c : cases) {
        // Closed before each case, so that an open parent afterwards is the work of this call.
        parent.SetActive(false);
        m.eventLevel = c.eventLevel;
        m.OpenMessage(c.text);
        EXPECT_EQ(label.text, c.text);
        EXPECT_TRUE(parent.activeSelf());
        EXPECT_FLOAT_EQ(fade.duration, c.fadeSeconds) << c.text;
        EXPECT_TRUE(fade.enabled());
    }
    m.DisableMessage();
    EXPECT_FALSE(parent.activeSelf());

    // The delayed message waits in real time, so it also comes while the game is paused.
    z.scene.engine().time().setTimeScale(0.0f);
    // The routine is given one second. It is still waiting after 45 frames and done after 55,
    // though the time scale is zero throughout.
    m.StartRoutine(m.OpenMessageYield(1.0f, "Paused hello"));
    z.scene.frames(45);
    EXPECT_FALSE(parent.activeSelf());
    z.scene.frames(10);
    EXPECT_TRUE(parent.activeSelf());
    EXPECT_EQ(label.text, "Paused hello");
}

TEST(WorldResets, ResetPutsTheCarOnItsWheelsOnlyOnTheGroundOrAfterATouch) {
    ZonedScene z;
    MenuController& m = z.menu();
    CarCollision& ground = *TheManager::refs.carCollision;
    engine::Transform& car = z.scene.car().transform();
    // Puts the car into the same crooked pose, 5 m up with pitch, heading and roll all set, and
    // clears the flag. A flag left over from an earlier reset could otherwise be taken for the
    // work of the next one.
    auto tilt = [&] {
        car.setPositionAndRotation({10.0f, 5.0f, 20.0f}, engine::Quaternion::euler(30, 90, 45));
        m.resetingCar = false;
    };

    tilt();
    ground.grounded = false;
    ground.touched = false;
    m.ResetCar();
    EXPECT_FALSE(m.resetingCar) << "airborne and untouched: nothing";
    EXPECT_NEAR(car.position().y, 5.0f, 1e-4f);

    // One condition at a time: first on the ground and untouched, then in the air but touched.
    // Either alone must allow the reset.
    for (bool touched : {false, true}) {
        tilt();
        ground.grounded = !touched;
        ground.touched = touched;
        m.ResetCar();
        EXPECT_TRUE(m.resetingCar);
        // The touch is used up by the reset, so a single touch does not allow a second one in the
        // air.
        EXPECT_FALSE(ground.touched);
        // The car is lifted by 3 m from its height of 5, and stays where it was sideways.
        EXPECT_NEAR(car.position().y, 8.0f, 1e-4f);
        EXPECT_NEAR(car.position().x, 10.0f, 1e-4f);
        // Pitch and roll go to zero and the heading of 90 remains, which sets the car level
        // without turning it round.
        const engine::Vector3 e = car.eulerAngles();
        EXPECT_NEAR(e.x, 0.0f, 1e-3f);
        EXPECT_NEAR(e.z, 0.0f, 1e-3f);
        EXPECT_NEAR(engine::Quaternion::angle(car.rotation(), engine::Quaternion::euler(0, 90, 0)),
                    0.0f, 0.05f)
            << "the heading is kept";
    }

    GameObject& start = z.scene.Child("StartPoint");
    start.transform().setPositionAndRotation({-4.0f, 1.0f, 7.0f},
                                             engine::Quaternion::euler(10, 200, 5));
    tilt();
    ground.grounded = true;
    m.ResetCarTOStartPoint(engine::handleOf(start));
    EXPECT_TRUE(m.resetingCar);
    // Unlike the reset on the spot, this one adds no lift: the car takes the exact position of the
    // start point. Of the point's rotation only the heading of 200 is used, its pitch of 10 and
    // roll of 5 are dropped.
    EXPECT_NEAR(engine::Vector3::distance(car.position(), {-4.0f, 1.0f, 7.0f}), 0.0f, 1e-4f);
    EXPECT_NEAR(engine::Quaternion::angle(car.rotation(), engine::Quaternion::euler(0, 200, 0)),
                0.0f, 0.05f);
}

// Adds what burning tyres needs: templates for sparks and bare rims, four tyre objects, and access
// to the friction of the rear wheels. The ZonedScene part is built first, so the scene is already
// running when the car reference is bound. The templates are inactive, which lets the test tell
// them from the copies made for the wheels.
struct TyreScene : ZonedScene {
    Kelvo_CarControllerV3& car = scene.controller();
    engine::GameObject* sparkle;
    engine::GameObject* rim;
    TyreScene() {
        sparkle = &scene.Child("RimSparkle");
        rim = &scene.Child("RimOuter");
        sparkle->SetActive(false);
        rim->SetActive(false);
        menu().rimSparkleParticleObject = engine::handleOf(*sparkle);
        menu().rimOuter = engine::handleOf(*rim);
        // Replaces the shared tyre references with objects of this scene. Indices 2 and 3 are the
        // rear pair in the test below.
        for (int i = 0; i < 4; ++i) {
            TheManager::refs.tires[static_cast<std::size_t>(i)] =
                engine::handleOf(scene.Child("Tyre" + std::to_string(i)));
        }
    }
    // Goes from the car's own wheel component to the physics collider under it, which is where the
    // friction is kept.
    engine::physics::WheelCollider& Rear(bool left) {
        return *(left ? car.RearLeftWheelCollider : car.RearRightWheelCollider)->wheelCollider();
    }
    // Friction is read into a local value, changed and set back, because changing the value alone
    // would not reach the wheel. Only the stiffness is altered, so the rest of each curve stays as
    // the car has it.
    void SetRearStiffness(float forward, float sideways) {
        for (bool left : {true, false}) {
            auto f = Rear(left).forwardFriction();
            f.stiffness = forward;
            Rear(left).setForwardFriction(f);
            auto s = Rear(left).sidewaysFriction();
            s.stiffness = sideways;
            Rear(left).setSidewaysFriction(s);
        }
    }
};

TEST(BurnedTyres, BurnLosesGripOnceAndNewTyresBringItBack) {
    TyreScene t;
    MenuController& m = t.menu();
    // Two different numbers, so that a mix-up of the forward and sideways grip would show when
    // they are saved or restored.
    t.SetRearStiffness(1.2f, 0.9f);
    m.BurnedTires();
    EXPECT_TRUE(m.burnedTires);
    EXPECT_TRUE(TheManager::burnedTires);
    // The grip in force before the burn is saved, and then both directions drop to 0.5 on both
    // rear wheels.
    EXPECT_FLOAT_EQ(m.defaultForwardFriction, 1.2f);
    EXPECT_FLOAT_EQ(m.defaultSidewaysFriction, 0.9f);
    for (bool left : {true, false}) {
        EXPECT_FLOAT_EQ(t.Rear(left).forwardFriction().stiffness, 0.5f);
        EXPECT_FLOAT_EQ(t.Rear(left).sidewaysFriction().stiffness, 0.5f);
    }
    // The rear tyres disappear and the front one checked here stays.
    EXPECT_FALSE(TheManager::refs.tires[2]->activeSelf());
    EXPECT_FALSE(TheManager::refs.tires[3]->activeSelf());
    EXPECT_TRUE(TheManager::refs.tires[0]->activeSelf());
    // Kept to find out later whether a second burn makes new objects, and to look at these after
    // the repair.
    GameObject* firstSparkRL = m.rimSparkleObjectRL.get();
    GameObject* firstRimRR = m.rimOutRR.get();
    ASSERT_NE(firstSparkRL, nullptr);
    ASSERT_NE(firstRimRR, nullptr);
    ASSERT_NE(m.rimSparkleObjectRR.get(), nullptr);
    ASSERT_NE(m.rimOutRL.get(), nullptr);
    EXPECT_NE(firstSparkRL, t.sparkle);

    // A second trap while burned changes nothing: the saved grip is still the tyres' own and
    // no second set of sparks and rims is made.
    m.BurnedTires();
    EXPECT_FLOAT_EQ(m.defaultForwardFriction, 1.2f);
    EXPECT_EQ(m.rimSparkleObjectRL.get(), firstSparkRL);
    EXPECT_EQ(m.rimOutRR.get(), firstRimRR);

    GameObject& pickup = t.scene.Child("TyrePickup");
    // One call undoes the whole burn: it takes the pickup away, clears both flags, gives back the
    // saved grip and shows the rear tyres again.
    m.TireTrigger(engine::handleOf(pickup));
    EXPECT_FALSE(pickup.activeSelf());
    EXPECT_FALSE(m.burnedTires);
    EXPECT_FALSE(TheManager::burnedTires);
    for (bool left : {true, false}) {
        EXPECT_FLOAT_EQ(t.Rear(left).forwardFriction().stiffness, 1.2f);
        EXPECT_FLOAT_EQ(t.Rear(left).sidewaysFriction().stiffness, 0.9f);
    }
    EXPECT_TRUE(TheManager::refs.tires[2]->activeSelf());
    EXPECT_TRUE(TheManager::refs.tires[3]->activeSelf());
    // The sparks and rims are hidden and not destroyed, which is why the pointers kept earlier can
    // still be read here.
    for (GameObject* burn :
         {firstSparkRL, firstRimRR, m.rimSparkleObjectRR.get(), m.rimOutRL.get()}) {
        EXPECT_FALSE(burn->activeSelf());
    }

    // New tyres on unburned ones touch no grip.
    t.SetRearStiffness(0.8f, 0.7f);
    GameObject& second = t.scene.Child("TyrePickup2");
    m.TireTrigger(engine::handleOf(second));
    EXPECT_FLOAT_EQ(t.Rear(true).forwardFriction().stiffness, 0.8f);
}

TEST(WorldRepairs, RepairPickupHidesTheWarningsAndTheEngineSmokeFollowsTheCar) {
    ZonedScene z;
    MenuController& m = z.menu();
    GameObject& warning = z.scene.Child("CrashedWarning");
    GameObject& smoke = z.scene.Child("CrashSmoke");
    GameObject& effect = z.scene.Child("Repaired");
    effect.SetActive(false);
    m.crashedWarningParent = engine::handleOf(warning);
    m.crashSmoke = engine::handleOf(smoke);
    m.repairedEffect = engine::handleOf(effect);
    GameObject& pickup = z.scene.Child("RepairPickup");
    // Hides the pickup it is given along with the crash warning and smoke, and shows the repair
    // effect in their place. The effect stays until DisableEffects is called.
    m.RepairCarTrigger(engine::handleOf(pickup));
    EXPECT_FALSE(pickup.activeSelf());
    EXPECT_FALSE(warning.activeSelf());
    EXPECT_FALSE(smoke.activeSelf());
    EXPECT_TRUE(effect.activeSelf());
    m.DisableEffects();
    EXPECT_FALSE(effect.activeSelf());

    m.CrashedCarFinished();
    GameObject* engineSmoke = m.crashFinishedSmoke.get();
    ASSERT_NE(engineSmoke, nullptr);
    EXPECT_EQ(engineSmoke->name(), "EngineCrashedSmoke");
    // As a child of the car the smoke moves along with it. The position check adds that it starts
    // at the car itself and not at some offset.
    EXPECT_EQ(engineSmoke->transform().parent(), &z.scene.car().transform());
    EXPECT_NEAR(engine::Vector3::distance(engineSmoke->transform().position(),
                                          z.scene.car().transform().position()),
                0.0f, 1e-4f);
}

TEST(WorldOperations, PickupTriggersCallTheControllerForThePlayerOnly) {
    ZonedScene z;
    MenuController& m = z.menu();
    GameObject& message = z.scene.Child("Message");
    message.SetActive(false);
    m.messageParent = engine::handleOf(message);
    auto& label = z.scene.Child("MessageLabel").AddComponent<engine::UiLabel>();
    m.messageLabel = engine::handleOf(label);
    auto& tyres = z.scene.Child("TyrePickup").AddComponent<MenuOperationTrigger>();
    tyres.operation = "TireTrigger";
    // Makes the trigger hand its own object to the operation. TireTrigger needs it in order to
    // hide the pickup.
    tyres.withTriggerObject = true;
    auto& point = z.scene.Child("MessagePoint").AddComponent<MenuOperationTrigger>();
    point.operation = "OpenMessage";
    // For this operation the argument is the text, which has to arrive in the label unchanged.
    point.text = "Jump the ramp!";
    GameObject& stranger = z.scene.Child("Stranger");
    auto& strangerBox = stranger.AddComponent<engine::physics::BoxCollider>();
    // A collider from somewhere in the car's own hierarchy, as it would be reported when the
    // player drives in.
    auto& carBox = *z.scene.car().componentInChildren<engine::physics::ColliderComponent>();

    // The enter callbacks are called directly, so no physics step or overlap is involved. The
    // stranger goes first, since the pickup is gone once the car has taken it.
    tyres.OnTriggerEnter(strangerBox);
    point.OnTriggerEnter(strangerBox);
    EXPECT_TRUE(tyres.gameObject().activeSelf());
    EXPECT_FALSE(message.activeSelf());
    tyres.OnTriggerEnter(carBox);
    point.OnTriggerEnter(carBox);
    EXPECT_FALSE(tyres.gameObject().activeSelf()) << "the pickup was handed over and taken";
    EXPECT_TRUE(message.activeSelf());
    EXPECT_EQ(label.text, "Jump the ramp!");
}

TEST(WorldOperations, ScenesAndTriggersReachEveryOperationByName) {
    ZonedScene z;
    const engine::ComponentRegistry& reg = z.scene.engine().registry();
    // Operations are chosen by strings, so the compiler cannot notice when a method is renamed or
    // not registered. A name used by a trigger belongs in this list, where a missing entry fails
    // with its name printed.
    for (const char* name : {"EnableCity",
                             "DisableCity",
                             "EnableOffroad",
                             "DisableOffroad",
                             "EnableAirport",
                             "DisableAirport",
                             "EnablePort",
                             "DisablePort",
                             "AudioReverbZoneEnter",
                             "AudioReverbZoneExit",
                             "CrashedCar",
                             "PlayCrashHuman",
                             "RestartZone",
                             "GeneralCash",
                             "MapCollected",
                             "DiamondCollect",
                             "LockedMapInfo",
                             "DisableLockedMapInfo",
                             "ResetCar",
                             "ResetCarTOStartPoint",
                             "RepairCar",
                             "RepairCarTrigger",
                             "TireTrigger",
                             "BurnedTires",
                             "CrashedCarFinished",
                             "DisableEffects",
                             "DisableGeneralCash",
                             "DisableGeneralScore",
                             "DisableDiamond",
                             "DisableMapCollected",
                             "DisableMessage",
                             "OpenMessage",
                             "DisableTerrain",
                             "ActivateTerrain",
                             "DisableCityProps",
                             "ActivateCityProps",
                             "UnlockMapLocked",
                             "DestructedProp"}) {
        EXPECT_TRUE(reg.hasMethod(z.menu(), name)) << name;
    }
    GameObject& reverb = z.scene.Child("Reverb");
    z.menu().audioReverbZone = engine::handleOf(reverb);
    // Leaving is tried first because the reverb object starts out active. In this order both calls
    // have a visible change to make, which shows that invoke really runs the method and does not
    // merely find it.
    ASSERT_TRUE(reg.invoke(z.menu(), "AudioReverbZoneExit"));
    EXPECT_FALSE(reverb.activeSelf());
    ASSERT_TRUE(reg.invoke(z.menu(), "AudioReverbZoneEnter"));
    EXPECT_TRUE(reverb.activeSelf());
}

}  // namespace
}  // namespace driving_test
