/*
 * Drives probe components through creation, activation, frames, pause, quit and destruction, and
 * compares the journal they write with the expected order of callbacks. The journal is static and
 * outlives an engine reset, so tests clear it just before the part they measure. Some tests build
 * objects by hand on the fixture's engine; others reset it with scene content and must call start
 * before anything is loaded. A reset also drops the registrations made in SetUp, so those tests
 * supply them again.
 */
#include <gtest/gtest.h>

#include "tests/engine/core/lifecycle_probe.h"
#include "tests/support/engine_test.h"

using engine::GameObject;
using engine::Handle;
using testsupport::EngineTest;
using testsupport::HarnessOptions;
using testsupport::testData;
using Journal = std::vector<std::string>;

namespace {

class LifecycleTest : public EngineTest {
  protected:
    void SetUp() override {
        Probe::journal().clear();
        registerProbes(engine().registry());
    }
    // The label is set after AddComponent returns. On an active object Awake and OnEnable have
    // already run by then and are journaled under the object's name: probe(object, "p") on
    // "object" gives "object.Awake", then later "p.Start". On an inactive object the callbacks
    // wait, so all of them carry the label.
    Probe& probe(GameObject& object, const std::string& label) {
        auto& p = object.AddComponent<Probe>();
        p.label = label;
        return p;
    }
};

TEST_F(LifecycleTest, SceneLoadRunsCreationInExecutionOrderThenStartBeforeFirstUpdate) {
    HarnessOptions options;
    options.contentDir = testData("core/lifecycle");
    options.registrations = {registerProbes};
    reset(options);
    Probe::journal().clear();
    ASSERT_TRUE(harness().start());
    // Awake and OnEnable run in the load; priority -10 first, then scene order, then
    // component order; the disabled component is created but not enabled.
    EXPECT_EQ(Probe::journal(), (Journal{"early.Awake", "early.OnEnable", "a.Awake", "a.OnEnable",
                                         "a2.Awake", "a2.OnEnable", "child.Awake", "child.OnEnable",
                                         "off.Awake", "b.Awake", "b.OnEnable"}));
    // Drops the load's entries so that the positions below describe a single frame.
    Probe::journal().clear();
    frame(0.02f);
    const Journal& j = Probe::journal();
    // An entry that is not found gets the position j.size(), which is never less than another
    // position, so a missing callback on the left side fails its comparison.
    auto pos = [&](const std::string& e) { return std::find(j.begin(), j.end(), e) - j.begin(); };
    EXPECT_LT(pos("early.Start"), pos("a.Start"));
    EXPECT_LT(pos("b.Start"), pos("early.FixedUpdate"));
    EXPECT_LT(pos("a.FixedUpdate"), pos("a.Update"));
    EXPECT_LT(pos("b.Update"), pos("early.LateUpdate"));  // late updates follow all updates
    EXPECT_TRUE(Probe::of("off").empty());                // disabled: no start, no frame passes
}

TEST_F(LifecycleTest, AddComponentAndInstantiateRunCreationInsideTheCallAndStartLater) {
    GameObject& holder = engine().createObject("added");
    holder.AddComponent<Probe>();
    EXPECT_EQ(Probe::of("added"), (Journal{"Awake", "OnEnable"}));

    // The probe has no label and a clone keeps the source's name, so both objects write under
    // "added" and their entries appear in one list.
    GameObject& copy = engine().instantiate(holder);
    EXPECT_EQ(Probe::of("added"), (Journal{"Awake", "OnEnable", "Awake", "OnEnable"}));
    EXPECT_NE(&copy, &holder);
    frame(0.02f);
    // Each pass visits both components before the next pass begins, which is why the entries come
    // in pairs and not as one full sequence per object.
    EXPECT_EQ(Probe::of("added"),
              (Journal{"Awake", "OnEnable", "Awake", "OnEnable", "Start", "Start", "FixedUpdate",
                       "FixedUpdate", "Update", "Update", "LateUpdate", "LateUpdate"}));
}

TEST_F(LifecycleTest, ActivationRunsCreationOnceAndEnableDisableInsideTheCall) {
    GameObject& parent = engine().createObject("parent");
    GameObject& child = engine().createObject("child");
    GameObject& hidden = engine().createObject("hidden");
    child.transform().setParent(&parent.transform());
    hidden.transform().setParent(&parent.transform());
    // Both flags are turned off before the probes are added; otherwise AddComponent would run
    // Awake and OnEnable at once.
    hidden.SetActive(false);
    parent.SetActive(false);
    probe(child, "child");
    probe(hidden, "hidden");
    EXPECT_TRUE(Probe::journal().empty());  // inactive: nothing yet

    // No frame runs in this test, so whatever the journal holds was written inside the SetActive
    // calls.
    parent.SetActive(true);
    EXPECT_EQ(Probe::of("child"), (Journal{"Awake", "OnEnable"}));
    EXPECT_TRUE(Probe::of("hidden").empty());  // its own flag is off
    EXPECT_FALSE(hidden.activeInHierarchy());

    // Hiding and showing again adds only OnDisable and OnEnable; Awake is not repeated.
    parent.SetActive(false);
    parent.SetActive(true);
    EXPECT_EQ(Probe::of("child"), (Journal{"Awake", "OnEnable", "OnDisable", "OnEnable"}));
}

TEST_F(LifecycleTest, ComponentHiddenInItsCreationFrameStartsWhenFirstShown) {
    GameObject& car = engine().createObject("car");
    car.AddComponent<Probe>();
    // Awake and OnEnable have run, but Start is still owed because no frame has passed. The three
    // frames below do not run it while the object is hidden.
    car.SetActive(false);
    frames(3);
    EXPECT_EQ(Probe::of("car"), (Journal{"Awake", "OnEnable", "OnDisable"}));
    // OnEnable runs inside this call, and the owed Start follows in the next frame, ahead of that
    // frame's first FixedUpdate.
    car.SetActive(true);
    frame(0.02f);
    EXPECT_EQ(Probe::of("car"), (Journal{"Awake", "OnEnable", "OnDisable", "OnEnable", "Start",
                                         "FixedUpdate", "Update", "LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledComponentLosesFramePassesButKeepsMessages) {
    GameObject& object = engine().createObject("object");
    Probe& p = probe(object, "p");
    frame();
    p.setEnabled(false);
    Probe::journal().clear();
    frame();
    object.SendMessage("Ping");
    // The message is the sole entry: OnDisable was cleared above, and the frame in between called
    // nothing on the disabled component.
    EXPECT_EQ(Probe::journal(), Journal{"p.Ping"});
    p.setEnabled(true);
    EXPECT_EQ(Probe::of("p"), (Journal{"Ping", "OnEnable"}));  // no second Start
}

TEST_F(LifecycleTest, ComponentsAddedDuringAPassWaitForTheNextPass) {
    // Adds one Probe from within its first Update. The flag keeps later frames from adding more.
    struct Spawner : engine::Component {
        void Update() override {
            if (!spawned) {
                spawned = true;
                gameObject().AddComponent<Probe>();
            }
        }
        bool spawned = false;
    };
    GameObject& object = engine().createObject("late");
    object.AddComponent<Spawner>();
    // The nine expected entries split by frame: the first gives Awake and OnEnable, without even a
    // LateUpdate; the second gives Start and the three frame callbacks; the third gives the three
    // frame callbacks alone.
    frame(0.02f);
    frame(0.02f);
    frame(0.02f);
    // Start on the next frame before its first update; no update in the frame it was added.
    EXPECT_EQ(Probe::of("late"), (Journal{"Awake", "OnEnable", "Start", "FixedUpdate", "Update",
                                          "LateUpdate", "FixedUpdate", "Update", "LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndKillsHandles) {
    GameObject& parent = engine().createObject("parent");
    GameObject& child = engine().createObject("child");
    child.transform().setParent(&parent.transform());
    probe(parent, "parent");
    probe(child, "child");
    frame();
    Handle<GameObject> parentHandle = handleOf(parent);
    // A handle to a component on the child shows that destroying the parent also ends its
    // descendants and their components.
    Handle<Probe> childProbe = child.component<Probe>();
    Probe::journal().clear();

    engine().destroy(parent);
    // The final journal holds one OnDisable and one OnDestroy per probe, so the second request
    // adds no callbacks.
    engine().destroy(parent);  // twice is harmless
    EXPECT_TRUE(parentHandle);
    EXPECT_EQ(parentHandle->name(), "parent");  // readable until the end of the frame
    EXPECT_TRUE(Probe::journal().empty());
    // Both probes had started, yet this frame gives them no update. At its end the whole tree is
    // disabled before the first OnDestroy, with the parent ahead of the child in both rounds.
    frame();
    EXPECT_FALSE(parentHandle);
    EXPECT_TRUE(parentHandle.isDead());
    // A handle to a destroyed component compares equal to nullptr, just as an empty one would.
    EXPECT_TRUE(childProbe == nullptr);
    EXPECT_THROW((void)parentHandle->name(), engine::MissingReferenceError);
    // Destroyed mid-frame: no further frame callbacks; disables, then destroys.
    EXPECT_EQ(Probe::journal(), (Journal{"parent.OnDisable", "child.OnDisable", "parent.OnDestroy",
                                         "child.OnDestroy"}));
    engine().destroy(parentHandle);  // a dead handle is a no-op
    frame();
}

// Covers two objects destroyed before their first frame. The inactive one never had Awake, so it
// gets no OnDestroy either. The active one had Awake and OnEnable inside AddComponent, so it gets
// the matching OnDisable and OnDestroy, but no Start.
TEST_F(LifecycleTest, DestroyRunsOnDestroyOnlyAfterCreationAndNeverStartsTheUnstarted) {
    GameObject& asleep = engine().createObject("asleep");
    asleep.SetActive(false);
    probe(asleep, "asleep");
    GameObject& fresh = engine().createObject("fresh");
    fresh.AddComponent<Probe>();
    engine().destroy(asleep);
    engine().destroy(fresh);
    frame();
    EXPECT_TRUE(Probe::of("asleep").empty());
    EXPECT_EQ(Probe::of("fresh"), (Journal{"Awake", "OnEnable", "OnDisable", "OnDestroy"}));
}

TEST_F(LifecycleTest, TimedDestroyCountsGameTimeAndHoldsAtTimeScaleZero) {
    GameObject& object = engine().createObject("object");
    Handle<GameObject> handle = handleOf(object);
    // The delay is used up by scaled time: 0.3 s counts, the next 2.0 s at scale zero add nothing
    // and leave 0.2 s to go, and the last 0.3 s brings the total to 0.6 s, past the 0.5 s limit.
    engine().destroy(object, 0.5f);
    harness().runFor(0.3, 0.1f);
    engine().time().setTimeScale(0.0f);
    harness().runFor(2.0, 0.1f);
    EXPECT_TRUE(handle);
    engine().time().setTimeScale(1.0f);
    harness().runFor(0.3, 0.1f);
    EXPECT_FALSE(handle);
}

TEST_F(LifecycleTest, ThrowingCallbackIsLoggedAndTheNextCalleeStillRuns) {
    GameObject& object = engine().createObject("object");
    // Kept inactive while the probes are set up, so that throwIn is already in place when Awake
    // first runs.
    object.SetActive(false);
    Probe& bad = probe(object, "bad");
    bad.throwIn = "Awake";
    probe(object, "good");
    // SetActive returns normally although Awake throws inside it. The probe writes its entry
    // before throwing, so the failed callback still shows up in the journal.
    object.SetActive(true);
    EXPECT_EQ(Probe::journal(),
              (Journal{"bad.Awake", "bad.OnEnable", "good.Awake", "good.OnEnable"}));
    EXPECT_TRUE(log().containsSubstring(engine::LogLevel::Exception,
                                        "probe failure in Awake of Probe on 'object'"));
    // Awake and OnEnable are behind it, so the probe now fails in a frame pass instead. LateUpdate
    // as the last entry of both probes shows that the frame ran to its end.
    bad.throwIn = "Update";
    frame();
    EXPECT_EQ(Probe::of("good").back(), "LateUpdate");
    EXPECT_EQ(Probe::of("bad").back(), "LateUpdate");  // keeps its later callbacks
}

TEST_F(LifecycleTest, AThrowInAnyCallbackIsLoggedAndTheSamePassGoesOn) {
    struct Case {
        const char* throwIn;   // the callback the first probe throws in
        const char* callback;  // the name the error line gives
    };
    // The two names differ where the probe journals a callback under another word: Pause and
    // Resume both come from OnApplicationPause, and Quit from OnApplicationQuit.
    const Case cases[] = {
        {"Awake", "Awake"},
        {"OnEnable", "OnEnable"},
        {"Start", "Start"},
        {"FixedUpdate", "FixedUpdate"},
        {"Update", "Update"},
        {"LateUpdate", "LateUpdate"},
        {"Pause", "OnApplicationPause"},
        {"Resume", "OnApplicationPause"},
        {"Quit", "OnApplicationQuit"},
        {"OnDisable", "OnDisable"},
        {"OnDestroy", "OnDestroy"},
    };
    // One full session in order: activation gives the first two entries, a single frame the next
    // four, background and foreground give Pause and Resume, and quit gives the last three.
    const Journal everything{"Awake", "OnEnable", "Start", "FixedUpdate", "Update",   "LateUpdate",
                             "Pause", "Resume",   "Quit",  "OnDisable",   "OnDestroy"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.throwIn);
        // Each case gets a fresh engine, so the probes have to be registered again. The journal is
        // not part of the engine and is cleared separately.
        reset({});
        registerProbes(engine().registry());
        Probe::journal().clear();
        GameObject& object = engine().createObject("object");
        object.SetActive(false);
        probe(object, "bad").throwIn = c.throwIn;
        probe(object, "good");
        object.SetActive(true);
        frame(0.02f);  // one physics step
        harness().background();
        harness().foreground();
        harness().quit();
        // The throwing component keeps all its later callbacks, and the next one misses none.
        EXPECT_EQ(Probe::of("bad"), everything);
        EXPECT_EQ(Probe::of("good"), everything);
        EXPECT_TRUE(log().containsSubstring(
            engine::LogLevel::Exception,
            std::string("probe failure in ") + c.callback + " of Probe on 'object'"));
    }
}

TEST_F(LifecycleTest, StartupHooksRunOnceBeforeTheFirstSceneAndShutdownHooksBeforeAnyDestroy) {
    HarnessOptions options;
    options.contentDir = testData("core/lifecycle");
    options.registrations = {registerProbes};
    reset(options);
    Probe::journal().clear();
    // Throws an int, which does not derive from std::exception, so the engine has to catch and log
    // more than standard exceptions. Hooks are added after the reset, which replaces the engine,
    // and before start, which runs them.
    engine().addStartupHook([] { throw 7; });  // logged; the next hook still runs
    engine().addStartupHook([] { Probe::journal().push_back("startup"); });
    engine().addShutdownHook([] { throw std::runtime_error("reset failed"); });
    engine().addShutdownHook([] { Probe::journal().push_back("shutdown"); });
    ASSERT_TRUE(harness().start());
    EXPECT_EQ(Probe::journal().front(), "startup");
    // The throwing hook wrote nothing, so "startup" is entry 0 and the first scene callback
    // follows directly at entry 1.
    EXPECT_EQ(Probe::journal()[1], "early.Awake");
    EXPECT_TRUE(log().containsSubstring(engine::LogLevel::Exception, "Startup hook failed"));

    ASSERT_TRUE(harness().start());  // a restart loads index 0 again without the hooks
    EXPECT_EQ(std::count(Probe::journal().begin(), Probe::journal().end(), "startup"), 1);

    // Cleared so that the first entry below comes from the teardown that the reset causes.
    Probe::journal().clear();
    reset({});
    ASSERT_FALSE(Probe::journal().empty());
    EXPECT_EQ(Probe::journal().front(), "shutdown");
    // The scene's objects are destroyed during the teardown too, after the shutdown hook has
    // written its entry.
    EXPECT_EQ(Probe::of("a").back(), "OnDestroy");
}

TEST_F(LifecycleTest, ACopyIsCreatedInsideInstantiateByExecutionOrderThenPreOrder) {
    // Source: R (Probe r) > C (Probe c, EarlyProbe e) > G (Probe g), and a hidden H (Probe h).
    GameObject& r = engine().createObject("R");
    GameObject& c = engine().createObject("C");
    GameObject& g = engine().createObject("G");
    GameObject& h = engine().createObject("H");
    c.transform().setParent(&r.transform());
    g.transform().setParent(&c.transform());
    h.transform().setParent(&r.transform());
    h.SetActive(false);
    probe(r, "r");
    probe(c, "c");
    // Sits two levels above the deepest probe and second on its object, yet its priority of -10
    // puts it ahead of r in the copy.
    c.AddComponent<EarlyProbe>().label = "e";
    probe(g, "g");
    probe(h, "h");
    frame();
    Probe::journal().clear();

    // The copies journal under the source's labels because label is a registered field, and it is
    // already filled in when Awake runs. H is inactive, so h is absent.
    GameObject& copy = engine().instantiate(r);
    EXPECT_EQ(Probe::journal(), (Journal{"e.Awake", "e.OnEnable", "r.Awake", "r.OnEnable",
                                         "c.Awake", "c.OnEnable", "g.Awake", "g.OnEnable"}));

    // A copy of an inactive source runs nothing until it is shown.
    Probe::journal().clear();
    r.SetActive(false);
    // Hiding r has just written OnDisable entries, which must not be mistaken for callbacks of the
    // copy.
    Probe::journal().clear();
    GameObject& hiddenCopy = engine().instantiate(r);
    EXPECT_FALSE(hiddenCopy.activeSelf());
    EXPECT_TRUE(Probe::journal().empty());
    hiddenCopy.SetActive(true);
    EXPECT_EQ(Probe::journal().front(), "e.Awake");
    // Four visible probes with Awake and OnEnable each make 8; the hidden h adds none.
    EXPECT_EQ(Probe::journal().size(), 8u);

    // The copies start at the next frame's start pass, before their first update.
    Probe::journal().clear();
    frame();
    EXPECT_EQ(Probe::journal().front(), "e.Start");
    // One Start comes from each of the two copies. The source had its Start before and is inactive
    // now.
    EXPECT_EQ(std::count(Probe::journal().begin(), Probe::journal().end(), "g.Start"), 2);
    EXPECT_TRUE(copy.transform().findChild("H"));
    EXPECT_TRUE(Probe::of("h").empty()) << "the hidden child stays hidden in every copy";
}

TEST_F(LifecycleTest, PauseAndQuitFollowTheExecutionOrder) {
    HarnessOptions options;
    options.contentDir = testData("core/lifecycle");
    options.registrations = {registerProbes};
    reset(options);
    ASSERT_TRUE(harness().start());
    frame();
    const Journal order{"early", "a", "a2", "child", "off", "b"};  // "off" is only disabled
    // Both callbacks are tested on the same engine without a foreground call in between, so quit
    // arrives while the application is in the background.
    for (const char* callback : {"Pause", "Quit"}) {
        Probe::journal().clear();
        if (std::string(callback) == "Pause") {
            harness().background();
        } else {
            harness().quit();
        }
        Journal heard;
        // Quit writes other callbacks as well, so only entries ending in the one under test are
        // kept, cut down to their label: "a2.Pause" becomes "a2".
        for (const auto& entry : Probe::journal()) {
            if (entry.ends_with(std::string(".") + callback)) {
                heard.push_back(entry.substr(0, entry.find('.')));
            }
        }
        EXPECT_EQ(heard, order) << callback;
    }
}

TEST_F(LifecycleTest, PauseAndQuitReachActiveObjectsAndSavePreferences) {
    GameObject& awake = engine().createObject("on");
    // Has no label, so its entries appear under "on". Disabling it before the first frame means
    // Start never runs.
    awake.AddComponent<Probe>().setEnabled(false);  // disabled still hears pause
    GameObject& asleep = engine().createObject("asleep");
    asleep.SetActive(false);
    probe(asleep, "off");
    engine().prefs().setInt("k", 1);
    harness().background();
    EXPECT_EQ(engine().prefs().flushCount(), 1);
    harness().foreground();
    harness().quit();
    // OnDisable appears once, from setEnabled: at quit a component that is already disabled goes
    // straight to OnDestroy.
    EXPECT_EQ(Probe::of("on"),
              (Journal{"Awake", "OnEnable", "OnDisable", "Pause", "Resume", "Quit", "OnDestroy"}));
    EXPECT_TRUE(Probe::of("off").empty());
    // Going to the background made the first flush and quit the second, although this test changes
    // no preference in between; returning to the foreground made none.
    EXPECT_EQ(engine().prefs().flushCount(), 2);
}

}  // namespace
