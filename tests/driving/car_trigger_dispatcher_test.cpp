/*
 * Feeds the car's trigger dispatcher one trigger per tag and checks the menu operation, the world
 * change or the boost that follows. Most tests call OnTriggerEnter and OnTriggerExit themselves on
 * volumes placed out of reach, and a recording menu keeps the resulting operations as text. Some
 * effects are immediate, while removals, pushes and calls by name need one more frame, which
 * decides where frames(1) stands. The last test instead puts a pad around the car and lets physics
 * raise the events.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "driving/event_markers.h"
#include "driving/trigger_data.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/render/effects.h"
#include "engine/physics/body.h"
#include "engine/physics/collider_components.h"
#include "engine/physics/rigidbody.h"
#include "tests/driving/game_play_scene.h"

namespace driving_test {
namespace {

using Calls = std::vector<std::string>;

// A trigger volume far above the test ground, so that only the calls a test makes reach it.
engine::physics::BoxCollider& Trigger(GamePlayScene& scene, const std::string& tag,
                                      const std::string& name = "Trigger") {
    // The object belongs to the scene's engine, so the returned reference is good only until the
    // trigger is destroyed, which a pickup does to itself.
    engine::GameObject& o = scene.engine().createObject(name);
    o.setTag(tag);
    o.transform().setPosition({0.0f, 200.0f, 0.0f});
    auto& box = o.AddComponent<engine::physics::BoxCollider>();
    box.isTrigger = true;
    return box;
}

// A scene one frame past its start with an empty call list, so that what a test finds there comes
// from its own triggers.
struct Started {
    GamePlayScene scene;
    Started() {
        scene.Start();
        scene.frames(1);
        scene.menu().calls.clear();
    }
};

TEST(CarTriggerDispatch, EachTagCallsItsOperationOnEnterAndOnExit) {
    struct Case {
        std::string tag;
        // Adds the components the handler reads from the trigger. It stays empty for tags that
        // need none.
        std::function<void(engine::GameObject&)> data;
        Calls enter;
        Calls exit;
    };
    // An empty list is an expectation too: bigTnt, Untagged and Traffic must reach no menu
    // operation, either on entering or on leaving.
    const Case cases[] = {
        {"eventInfoTrigger",
         [](engine::GameObject& o) {
             // The operation receives the parent: EventRoot is expected although the trigger
             // itself is named Trigger.
             engine::GameObject& root = o.engine().createObject("EventRoot");
             o.transform().setParent(&root.transform(), true);
         },
         {"EventInfo EventRoot"},
         {}},
        {"ShopTrigger", {}, {"ShopTrigger Trigger true"}, {"ShopTrigger Trigger false"}},
        {"event",
         [](engine::GameObject& o) { o.AddComponent<EventProperties>(); },
         {"ActivateEventTriggerParent"},
         {"CancelEventTrigger"}},
        {"speedCamera",
         [](engine::GameObject& o) {
             // A speed camera carries two components, the event data and the keeper with its speed
             // limit.
             o.AddComponent<EventProperties>();
             o.AddComponent<SpeedCameraKeeper>().requiredSpeed = 90.0f;
         },
         {"SpeedCamera"},
         {}},
        {"checkpoint", {}, {"MoveCheckpointCollider"}, {}},
        {"pointbox", {}, {"StreetShowPointUp 300"}, {}},
        {"antibox", {}, {"StreetShowPointDown 300"}, {}},
        {"tnt", {}, {"CrashedCar 50"}, {}},
        {"bigTnt", {}, {}, {}},
        {"cash", {}, {"GeneralCash 200"}, {}},
        {"item",
         [](engine::GameObject& o) {
             auto& item = o.AddComponent<ItemProperties>();
             item.itemType = "CollectibleMap";
             item.itemID = "3";
         },
         {"GeneralItem CollectibleMap 3"},
         {}},
        {"diamond",
         [](engine::GameObject& o) { o.AddComponent<DiamondProperties>().diamondID = "7"; },
         {"DiamondCollect 7"},
         {}},
        {"lockedMap",
         [](engine::GameObject& o) { o.AddComponent<LockedMapKeeper>().mapName = "PORT"; },
         {"LockedMapInfo PORT"},
         {"DisableLockedMapInfo"}},
        {"Untagged", {}, {}, {}},
        {"Traffic", {}, {}, {}},
    };
    // All cases share one scene, so the list is cleared before each enter and each exit.
    Started s;
    for (const Case& c : cases) {
        engine::physics::BoxCollider& trigger = Trigger(s.scene, c.tag);
        // An empty std::function converts to false, and calling it would throw.
        if (c.data) {
            c.data(trigger.gameObject());
        }
        s.scene.menu().calls.clear();
        s.scene.dispatcher().OnTriggerEnter(trigger);
        EXPECT_EQ(s.scene.menu().calls, c.enter) << c.tag;
        s.scene.menu().calls.clear();
        // No frame runs between enter and exit, so a pickup that has just asked for its removal
        // can still be passed here.
        s.scene.dispatcher().OnTriggerExit(trigger);
        EXPECT_EQ(s.scene.menu().calls, c.exit) << c.tag;
        // Lets the removal of a used pickup finish before the next case creates its trigger.
        s.scene.frames(1);
    }
}

TEST(CarTriggerDispatch, PickupsAndExplosivesRemoveTheirTriggerOthersStay) {
    struct Case {
        std::string tag;
        bool removed;
        const char* spawned;  // a template copy left in the world
    };
    const Case cases[] = {{"pointbox", true, "PointBoxRigidbody"},
                          {"antibox", true, "AntiBoxRigidbody"},
                          {"tnt", true, "TntEffect"},
                          {"bigTnt", true, "TntEffect"},
                          {"cash", true, nullptr},
                          {"item", true, nullptr},
                          {"diamond", true, nullptr},
                          {"checkpoint", false, nullptr},
                          {"lockedMap", false, nullptr}};
    for (const Case& c : cases) {
        // A new scene for each case: both explosives leave a TntEffect, and a copy from the
        // earlier one would satisfy the later search.
        Started s;
        engine::physics::BoxCollider& trigger = Trigger(s.scene, c.tag);
        trigger.transform().setLocalScale({2.0f, 3.0f, 4.0f});
        // The handle turns false once the object is destroyed. The plain reference cannot be asked
        // that, and must not be used after the frame below.
        const auto handle = engine::handleOf(trigger.gameObject());
        s.scene.dispatcher().OnTriggerEnter(trigger);
        s.scene.frames(1);
        EXPECT_EQ(!handle, c.removed) << c.tag;
        if (c.spawned) {
            auto copy = s.scene.engine().findByName(c.spawned);
            ASSERT_TRUE(copy) << c.tag;
            // The copy stands exactly where Trigger put the volume, at height 200.
            EXPECT_EQ(copy->transform().position(), (engine::Vector3{0.0f, 200.0f, 0.0f}));
        }
    }
}

TEST(CarTriggerDispatch, BoxSmashPushesTheCarBackAndPlaysTheImpact) {
    Started s;
    RecordingMenu& menu = s.scene.menu();
    // The dispatcher plays its impact through the menu's source, so both the source and the clip
    // must be assigned before the hit.
    menu.effectAudioSource =
        engine::handleOf(s.scene.Child("Effects").AddComponent<engine::AudioSource>());
    menu.boxImpactClip =
        s.scene.engine().resources().load<engine::AudioClip>("Audios/GeneralClick");
    // The effect reads this speed field, not the motion of the body: 50 here leads to a vertical
    // multiplier of 20 on the particles.
    s.scene.controller().speed = 50.0f;
    engine::physics::BoxCollider& trigger = Trigger(s.scene, "pointbox");
    trigger.transform().setLocalScale({2.0f, 2.0f, 2.0f});
    s.scene.dispatcher().OnTriggerEnter(trigger);
    auto box = s.scene.engine().findByName("PointBoxRigidbody");
    ASSERT_TRUE(box);
    // The broken box takes over the scale of the trigger, so a larger box also breaks into a
    // larger one.
    EXPECT_EQ(box->transform().localScale(), (engine::Vector3{2.0f, 2.0f, 2.0f}));
    EXPECT_FLOAT_EQ(box->childAt(0).component<engine::ParticleSystem>()->velocityMultiplierY,
                    20.0f);
    ASSERT_EQ(menu.effectAudioSource->oneShots().size(), 1u);
    EXPECT_EQ(menu.effectAudioSource->oneShots()[0].clip, menu.boxImpactClip);
    // The template is loaded once and kept for later boxes.
    EXPECT_TRUE(s.scene.dispatcher().pointBoxRigidbody);
    // The push reaches the body's velocity in the next step, so it cannot be read right after the
    // trigger call.
    s.scene.frames(1);
    const engine::Vector3 v = s.scene.controller().rigid->body().velocity();
    const engine::Vector3 forward = s.scene.car().transform().forward();
    // The dot product is the speed along the car's nose. Below -1 means the car really moves
    // backwards, not merely that it was slowed.
    EXPECT_LT(engine::Vector3::dot(v, forward), -1.0f);
}

TEST(CarTriggerDispatch, DestructiblePropIsSwappedForItsBrokenVersion) {
    Started s;
    engine::GameObject& broken = s.scene.engine().createObject("BrokenFence");
    // The template has the tag by which the copies are searched, so the loop below has to leave it
    // out by its address.
    broken.setTag("brokenProp");
    broken.transform().setPosition({0.0f, -500.0f, 0.0f});
    engine::physics::BoxCollider& trigger = Trigger(s.scene, "destructibleProp", "Fence");
    trigger.gameObject().AddComponent<DestructibleProp>().objectToInstantiate =
        engine::handleOf(broken);
    trigger.transform().setLocalScale({1.5f, 1.0f, 1.0f});
    s.scene.dispatcher().OnTriggerEnter(trigger);
    // The whole prop is switched off here, not destroyed, so it can still be asked for its state.
    EXPECT_FALSE(trigger.gameObject().activeSelf());
    int copies = 0;
    for (const auto& o : s.scene.engine().findAllWithTag("brokenProp")) {
        if (o.get() == &broken) {
            continue;
        }
        ++copies;
        EXPECT_EQ(o->transform().position(), (engine::Vector3{0.0f, 200.0f, 0.0f}));
        // Position and scale are both taken from the intact prop, so a stretched fence breaks at
        // its stretched size.
        EXPECT_EQ(o->transform().localScale(), (engine::Vector3{1.5f, 1.0f, 1.0f}));
    }
    EXPECT_EQ(copies, 1);
}

TEST(CarTriggerDispatch, DetailAreaShowsItsFirstChildWhileTheCarIsInside) {
    Started s;
    engine::physics::BoxCollider& trigger = Trigger(s.scene, "detailArea");
    engine::GameObject& detail = s.scene.engine().createObject("Detail");
    // The detail is the first child of the trigger, and is hidden beforehand so that entering has
    // something to change.
    detail.transform().setParent(&trigger.transform(), false);
    detail.SetActive(false);
    s.scene.dispatcher().OnTriggerEnter(trigger);
    EXPECT_TRUE(detail.activeSelf());
    s.scene.dispatcher().OnTriggerExit(trigger);
    EXPECT_FALSE(detail.activeSelf());
}

TEST(CarTriggerDispatch, InteractiveTriggerCallsItsNamesAtTheNextFrameAndSkipsUnknownOnes) {
    Started s;
    engine::physics::BoxCollider& trigger = Trigger(s.scene, "interactiveTrigger");
    auto& names = trigger.gameObject().AddComponent<InteractiveTrigger>();
    // The operations are found by their text at run time, so a misspelt name shows up in the log
    // and not when building.
    names.voidEnterName = "Poke";
    names.voidExitName = "NoSuchOperation";
    s.scene.dispatcher().OnTriggerEnter(trigger);
    // Nothing may happen inside the trigger call itself; the operation waits for the next frame.
    EXPECT_TRUE(s.scene.menu().calls.empty());
    s.scene.frames(1);
    EXPECT_EQ(s.scene.menu().calls, Calls{"Poke"});
    s.scene.dispatcher().OnTriggerExit(trigger);
    s.scene.frames(1);
    // The list still holds the one earlier Poke: the unknown exit name was logged and called
    // nothing.
    EXPECT_EQ(s.scene.menu().calls, Calls{"Poke"});
    EXPECT_TRUE(s.scene.Logged("NoSuchOperation"));

    // A gate names only its entering side: leaving it is no error.
    names.voidExitName.clear();
    // The unknown name has already been logged, so the count is compared with its value here and
    // not with zero.
    const std::size_t errors = s.scene.engine().log().count(engine::LogLevel::Error);
    s.scene.dispatcher().OnTriggerEnter(trigger);
    s.scene.dispatcher().OnTriggerExit(trigger);
    s.scene.frames(1);
    EXPECT_EQ(s.scene.menu().calls, (Calls{"Poke", "Poke"}));
    EXPECT_EQ(s.scene.engine().log().count(engine::LogLevel::Error), errors);
}

// The dispatcher counts the pads the car is on. The first one in creates the booster and widens
// the view, and the last one out undoes both.
TEST(CarTriggerDispatch, OverlappingBoostPadsShareOneBoosterAndRestoreTheView) {
    Started s;
    Kelvo_Camera& camera = s.scene.camera();
    const float minFov = camera.TPSMinimumFOV;
    const float maxFov = camera.TPSMaximumFOV;
    engine::physics::BoxCollider& first = Trigger(s.scene, "speedBoost", "PadA");
    engine::physics::BoxCollider& second = Trigger(s.scene, "speedBoost", "PadB");
    CarTriggerDispatcher& d = s.scene.dispatcher();

    d.OnTriggerEnter(first);
    ASSERT_TRUE(d.boosterObject);
    auto booster = d.boosterObject;
    EXPECT_EQ(booster->component<SpeedBooster>()->carRigidbody.get(),
              s.scene.controller().rigid.get());
    // Entering the first pad adds 7 to both ends of the field of view.
    EXPECT_FLOAT_EQ(camera.TPSMinimumFOV, minFov + 7.0f);
    d.OnTriggerEnter(second);
    EXPECT_EQ(d.boosterObject.get(), booster.get());
    // Still 7 above rest and not 14: the second pad raises the count but does not widen the view
    // again.
    EXPECT_FLOAT_EQ(camera.TPSMaximumFOV, maxFov + 7.0f);
    // One pad is left, so the booster must survive this exit even after a frame has passed.
    d.OnTriggerExit(first);
    s.scene.frames(1);
    EXPECT_TRUE(booster);
    d.OnTriggerExit(second);
    s.scene.frames(1);
    // With the count at 0 the booster is destroyed, and the handle turns false after the frame.
    EXPECT_FALSE(booster);
    EXPECT_FLOAT_EQ(camera.TPSMinimumFOV, minFov);
    EXPECT_FLOAT_EQ(camera.TPSMaximumFOV, maxFov);

    // Another writer reset the view meanwhile: the exit never narrows it below rest.
    d.OnTriggerEnter(first);
    // The view is already at rest here, so an exit that simply took off its 7 would end 7 below
    // the default.
    camera.TPSMinimumFOV = MenuController::defMinFOV;
    camera.TPSMaximumFOV = MenuController::defMaxFOV;
    d.OnTriggerExit(first);
    d.OnTriggerExit(first);  // a stray second exit
    EXPECT_FLOAT_EQ(camera.TPSMinimumFOV, MenuController::defMinFOV);
    EXPECT_FLOAT_EQ(camera.TPSMaximumFOV, MenuController::defMaxFOV);
    // The stray exit must not take the count to -1, because the next pad would then only bring it
    // to 0 and not count as the first.
    EXPECT_EQ(d.boostPadCount, 0);
}

// Uses a booster without any pad or dispatcher: the body it is given is all it needs to push.
TEST(CarTriggerDispatch, SpeedBoosterPushesTheCarForwardEachStep) {
    Started s;
    engine::physics::Rigidbody& body = *s.scene.controller().rigid;
    // Starting from rest makes the forward speed after five frames the work of the booster.
    body.body().setVelocity({});
    s.scene.engine().createObject("Booster").AddComponent<SpeedBooster>().carRigidbody =
        engine::handleOf(body);
    s.scene.frames(5);
    EXPECT_GT(engine::Vector3::dot(body.body().velocity(), s.scene.car().transform().forward()),
              1.0f);
}

}  // namespace
}  // namespace driving_test

namespace driving_test {
namespace {

// Hears the colliders that enter its trigger, as a pickup or speed trap of the world does.
class TagRecorder : public engine::Component, public engine::physics::TriggerListener {
  public:
    std::vector<std::string> tags;
    void OnTriggerEnter(engine::physics::ColliderComponent& other) override {
        tags.push_back(other.gameObject().tag());
    }
};

// Checks both directions of a real contact: the pad hears the car, and the car's dispatcher hears
// the pad.
TEST(CarTriggerContact, TheWorldSeesThePlayerAndTheCarDispatchesRealTriggers) {
    GamePlayScene scene;
    scene.Start();
    scene.frames(1);
    const engine::Vector3 at = scene.car().transform().position();
    engine::GameObject& pad = scene.engine().createObject("Pad");
    pad.setTag("speedBoost");
    // The pad is centred on the car and reaches 5 units to each side and 2 up and down, so the two
    // overlap without the car having to drive.
    pad.transform().setPosition(at);
    auto& box = pad.AddComponent<engine::physics::BoxCollider>();
    box.isTrigger = true;
    box.size = {10.0f, 4.0f, 10.0f};
    auto& recorder = pad.AddComponent<TagRecorder>();
    scene.frames(3);
    // Must come before the loop, which would pass on an empty list without having checked
    // anything.
    ASSERT_FALSE(recorder.tags.empty());
    for (const std::string& tag : recorder.tags) {
        // World objects recognise the car by this tag, so whichever of its colliders enters has to
        // carry it.
        EXPECT_EQ(tag, "Player");
    }
    EXPECT_TRUE(scene.dispatcher().boosterObject);
    // The pad counts once, however many entries the recorder has. A higher count would keep the
    // boost running after the car has left.
    EXPECT_EQ(scene.dispatcher().boostPadCount, 1);
}

}  // namespace
}  // namespace driving_test
