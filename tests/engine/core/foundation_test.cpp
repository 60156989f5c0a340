// The engine end to end through the content in tests/data/core/foundation: the build list boots
// "Boot" at index 0, its objects go through their lifecycle, routines and delayed calls run on
// the game and real clocks, a scene change keeps the services, and the preferences of one run
// are read by the next.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/error.h"
#include "engine/core/delayed_calls.h"
#include "engine/core/routine.h"
#include "engine/core/static_event.h"
#include "tests/engine/core/lifecycle_probe.h"
#include "tests/support/engine_test.h"

using engine::GameObject;
using engine::Handle;
using engine::Routine;
using engine::RoutineHandle;
using testsupport::EngineHarness;
using testsupport::HarnessOptions;
using testsupport::TempDir;
using testsupport::testData;
using Journal = std::vector<std::string>;

namespace {

// The boot scene's service: survives scene loads, counts launches in the preferences and waits
// on either clock when asked by name.
struct Launcher : engine::Component {
    std::string launchKey = "Launches";
    float gameWait = 0.0f;
    float realWait = 0.0f;
    int launches = 0;
    int pings = 0;
    double gameWaitEndedAt = -1.0;  // real time when the game wait ended
    double realWaitEndedAt = -1.0;

    void Awake() override { engine().keepAcrossLoads(gameObject()); }
    void Start() override {
        launches = engine().prefs().getInt(launchKey, 0) + 1;
        engine().prefs().setInt(launchKey, launches);
    }
    void Ping() { ++pings; }
    Routine WaitGame() {
        co_await engine::WaitForSeconds{gameWait};
        gameWaitEndedAt = engine().time().realTime();
    }
    Routine WaitReal() {
        co_await engine::WaitForRealSeconds{realWait};
        realWaitEndedAt = engine().time().realTime();
    }
};

void registerFoundation(engine::ComponentRegistry& reg) {
    registerProbes(reg);
    reg.add<Launcher>("Launcher")
        .field("launchKey", &Launcher::launchKey)
        .field("gameWait", &Launcher::gameWait)
        .field("realWait", &Launcher::realWait)
        .method("Ping", &Launcher::Ping)
        .routine("WaitGame", &Launcher::WaitGame)
        .routine("WaitReal", &Launcher::WaitReal);
}

HarnessOptions foundationOptions(const std::filesystem::path& dataDir = {}) {
    HarnessOptions options;
    options.contentDir = testData("core/foundation");
    options.dataDir = dataDir;
    options.registrations = {registerFoundation};
    return options;
}

std::ptrdiff_t indexIn(const Journal& journal, const std::string& entry) {
    const auto at = std::find(journal.begin(), journal.end(), entry);
    EXPECT_NE(at, journal.end()) << entry;
    return at - journal.begin();
}

// The journal of `label` without physics steps, whose number per frame depends on the clock.
Journal framePasses(const std::string& label) {
    Journal out = Probe::of(label);
    std::erase(out, "FixedUpdate");
    return out;
}

class FoundationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Probe::journal().clear();
        ASSERT_TRUE(harness.start());
        launcher = harness.engine().findObjectOfType<Launcher>();
        ASSERT_TRUE(launcher);
    }
    engine::Engine& engine() { return harness.engine(); }

    TempDir dataDir;
    EngineHarness harness{foundationOptions(dataDir.path())};
    Handle<Launcher> launcher;
};

TEST_F(FoundationTest, BuildIndexZeroBootsAndRunsTheLifecycleInOrder) {
    EXPECT_EQ(engine().scenes().activeName(), "Boot");
    EXPECT_EQ(engine().scenes().activeIndex(), 0);
    EXPECT_FLOAT_EQ(launcher->gameWait, 1.0f);  // editor-set values came from the scene file

    // The creation pass: the early class first, then scene order and component order; each
    // Awake is followed at once by that component's OnEnable; a disabled component is created
    // but not enabled; an inactive object runs nothing.
    EXPECT_EQ(Probe::journal(), (Journal{"first.Awake", "first.OnEnable", "services.Awake",
                                         "services.OnEnable", "splash.Awake", "splash.OnEnable",
                                         "idle.Awake", "bar.Awake", "bar.OnEnable"}));

    Probe::journal().clear();
    harness.frame();
    const Journal frameOne = Probe::journal();
    for (const char* label : {"first", "services", "splash", "bar"}) {
        const std::string who = label;
        EXPECT_LT(indexIn(frameOne, who + ".Start"), indexIn(frameOne, who + ".Update"));
        EXPECT_LT(indexIn(frameOne, who + ".Update"), indexIn(frameOne, "first.LateUpdate"))
            << "every update comes before the first late update";
    }
    EXPECT_TRUE(Probe::of("idle").empty()) << "a disabled component neither starts nor updates";
    EXPECT_TRUE(Probe::of("hidden").empty());

    // Shown later: created and enabled inside the call, started the next frame.
    Probe::journal().clear();
    engine().findPath("Splash/Hidden")->SetActive(true);
    EXPECT_EQ(Probe::of("hidden"), (Journal{"Awake", "OnEnable"}));
    harness.frame();
    EXPECT_EQ(framePasses("hidden"),
              (Journal{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));
}

TEST_F(FoundationTest, UnderTimeScaleZeroGameWaitsHoldAndRealWaitsTakeOneSecond) {
    harness.frame();
    engine().time().setTimeScale(0.0f);
    harness.frame();  // the first frame at scale 0
    const double startedAt = engine().time().realTime();
    RoutineHandle game = launcher->StartRoutine("WaitGame");
    RoutineHandle real = launcher->StartRoutine("WaitReal");
    ASSERT_TRUE(game.running());
    ASSERT_TRUE(real.running());

    harness.runUntil([&] { return !real.running(); }, 200);
    EXPECT_GE(launcher->realWaitEndedAt - startedAt, 1.0 - 1e-6);
    EXPECT_LT(launcher->realWaitEndedAt - startedAt, 1.0 + harness.frameTime());
    harness.runFor(2.0);
    EXPECT_TRUE(game.running()) << "game time does not move at scale 0";
    EXPECT_DOUBLE_EQ(launcher->gameWaitEndedAt, -1.0);

    engine().time().setTimeScale(1.0f);
    const double resumedAt = engine().time().realTime();
    harness.runUntil([&] { return !game.running(); }, 200);
    // The new scale applies from the frame after the set.
    EXPECT_GE(launcher->gameWaitEndedAt - resumedAt, 1.0 - 1e-6);
    EXPECT_LT(launcher->gameWaitEndedAt - resumedAt, 1.0 + 2 * harness.frameTime());
}

TEST_F(FoundationTest, RealWaitsThatExpiredInTheBackgroundEndOnTheFirstFrameBack) {
    harness.frame();
    RoutineHandle game = launcher->StartRoutine("WaitGame");
    RoutineHandle real = launcher->StartRoutine("WaitReal");
    const int flushes = engine().prefs().flushCount();
    harness.background();
    EXPECT_EQ(engine().prefs().flushCount(), flushes + 1) << "going to the background saves";
    harness.advanceBackground(30.0);
    harness.foreground();
    EXPECT_TRUE(real.running()) << "nothing runs before the first frame back";
    harness.frame();
    EXPECT_FALSE(real.running());
    EXPECT_TRUE(game.running()) << "the background does not move game time";
    harness.runFor(1.0);
    EXPECT_FALSE(game.running());
}

TEST_F(FoundationTest, ADelayedCallByNameRunsOnTheNextFrame) {
    launcher->Invoke("Ping", 0.0f);
    EXPECT_EQ(launcher->pings, 0) << "never inside the scheduling call";
    harness.frame();
    EXPECT_EQ(launcher->pings, 1);
    harness.frames(3);
    EXPECT_EQ(launcher->pings, 1);
}

TEST_F(FoundationTest, DestroyedObjectsHandlesReadEmptyAtTheEndOfTheFrame) {
    Handle<GameObject> splash = engine().findPath("Splash");
    Handle<GameObject> bar = engine().findPath("Splash/Bar");
    Handle<Probe> barProbe = bar->component<Probe>();
    ASSERT_TRUE(barProbe);

    engine().destroy(splash);
    EXPECT_TRUE(bar) << "readable until the end of the frame";
    EXPECT_EQ(bar->name(), "Bar");
    Probe::journal().clear();
    harness.frame();
    EXPECT_FALSE(splash);
    EXPECT_FALSE(bar);
    EXPECT_FALSE(barProbe);
    EXPECT_TRUE(bar == nullptr);
    EXPECT_TRUE(barProbe == Handle<Probe>{});
    EXPECT_THROW((void)bar->name(), engine::MissingReferenceError);
    // Destroyed before its first start pass: it never starts or updates.
    EXPECT_EQ(Probe::of("bar"), (Journal{"OnDisable", "OnDestroy"}));
    EXPECT_TRUE(engine().findPath("Boot"));
    engine().destroy(splash);  // a dead handle: nothing happens
    harness.frame();
}

TEST_F(FoundationTest, ASceneChangeKeepsTheServicesWithTheirRoutinesAndCalls) {
    harness.frame();
    Handle<GameObject> services = engine().findPath("Services");
    Handle<GameObject> boot = engine().findPath("Boot");
    RoutineHandle wait = launcher->StartRoutine("WaitReal");
    launcher->Invoke("Ping", 0.5f);

    ASSERT_TRUE(engine().scenes().load("Garage"));
    EXPECT_EQ(engine().scenes().activeName(), "Boot") << "the load waits for the end of the frame";
    Probe::journal().clear();
    harness.frame();
    EXPECT_EQ(engine().scenes().activeName(), "Garage");
    EXPECT_EQ(engine().scenes().activeIndex(), 1);
    EXPECT_FALSE(boot);
    EXPECT_TRUE(services);
    EXPECT_TRUE(launcher);
    EXPECT_EQ(Probe::of("splash").back(), "OnDestroy");
    EXPECT_EQ(framePasses("services"), (Journal{"Update", "LateUpdate"}));
    EXPECT_EQ(Probe::of("garage"), (Journal{"Awake", "OnEnable"}));

    harness.runFor(1.0);
    EXPECT_FALSE(wait.running());
    EXPECT_GT(launcher->realWaitEndedAt, 0.0);
    EXPECT_EQ(launcher->pings, 1);
    EXPECT_EQ(launcher->launches, 1) << "a kept object does not start again";
}

// The splash's flow: a kept service loads the next scene in the background, shows its progress
// and lets it in once it reaches 0.9 and a minimum time has passed.
struct SplashLoad {
    Launcher* host = nullptr;
    std::vector<float>* shown = nullptr;
    std::shared_ptr<engine::SceneLoad> load;
    double began = 0.0;
    bool readyToShow() {
        shown->push_back(load->progress());
        return load->progress() >= 0.9f && host->engine().time().time() - began >= 0.5;
    }
};

Routine loadNextScene(Launcher& host, std::vector<float>& shown, bool& finished) {
    SplashLoad splash{&host, &shown, host.engine().scenes().loadAsync(1),
                      host.engine().time().time()};
    splash.load->setAllowActivation(false);
    co_await engine::WaitUntil{[&splash] { return splash.readyToShow(); }};
    splash.load->setAllowActivation(true);
    co_await engine::WaitUntil{[&splash] { return splash.load->isDone(); }};
    finished = true;
}

TEST_F(FoundationTest, AnAsyncLoadDrivenByAKeptRoutineActivatesOnceAllowed) {
    harness.frame();
    std::vector<float> shown;
    bool finished = false;
    launcher->StartRoutine(loadNextScene(*launcher, shown, finished));
    ASSERT_TRUE(harness.runUntil([&] { return finished; }, 120));
    EXPECT_EQ(engine().scenes().activeName(), "Garage");
    EXPECT_TRUE(launcher) << "the service that drove the load is kept";
    ASSERT_GE(shown.size(), 3u);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_FLOAT_EQ(shown.back(), 0.9f) << "held at 0.9 until allowed";
    // Half a second of 1/60 s frames at 0.9, give or take the frames of the climb.
    EXPECT_GE(shown.size(), 29u);
    EXPECT_LE(shown.size(), 33u);
}

TEST(FoundationRunsTest, PreferencesWrittenInOneRunAreReadByTheNext) {
    TempDir dataDir;
    for (int run = 1; run <= 2; ++run) {
        EngineHarness harness(foundationOptions(dataDir.path()));
        ASSERT_TRUE(harness.start());
        harness.frame();
        EXPECT_EQ(harness.engine().findObjectOfType<Launcher>()->launches, run);
        harness.quit();  // quitting saves
    }
    EngineHarness reader(foundationOptions(dataDir.path()));
    EXPECT_EQ(reader.engine().prefs().getInt("Launches"), 2);
}

TEST(FoundationRunsTest, ANewEngineStartsCleanAfterTheLastOne) {
    engine::StaticEvent<int> carDestroyed;  // a process-wide event outliving both engines
    int heard = 0;
    Handle<Launcher> oldLauncher;
    {
        EngineHarness first(foundationOptions());
        ASSERT_TRUE(first.start());
        first.frame();
        oldLauncher = first.engine().findObjectOfType<Launcher>();
        carDestroyed.subscribe(*oldLauncher, "count", [&](int n) { heard += n; });
        oldLauncher->Invoke("Ping", 5.0f);
        first.engine().prefs().setInt("Cash", 10);
        first.engine().time().setTimeScale(0.0f);
        first.runFor(2.0);
        first.engine().log().warning("from the first run");
        carDestroyed.raise(1);
        EXPECT_EQ(heard, 1);
    }
    EXPECT_FALSE(oldLauncher) << "the kept service died with its engine";
    carDestroyed.raise(1);
    EXPECT_EQ(heard, 1) << "a listener owned by a dead component is skipped";

    EngineHarness second(foundationOptions());
    engine::Engine& e = second.engine();
    EXPECT_EQ(e.world().rootCount(), 0);
    EXPECT_EQ(e.delayedCalls().pendingCount(), 0u);
    EXPECT_FALSE(e.prefs().hasKey("Cash"));
    EXPECT_EQ(e.time().time(), 0.0);
    EXPECT_EQ(e.time().frameCount(), 0);
    EXPECT_EQ(e.time().timeScale(), 1.0f);
    EXPECT_TRUE(e.log().records().empty());
    ASSERT_TRUE(second.start());
    EXPECT_EQ(e.findObjectsOfType<Launcher>().size(), 1u);
}

}  // namespace
