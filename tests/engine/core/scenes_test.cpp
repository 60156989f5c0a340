/*
 * Tests scene loading against a small content folder whose build list holds Garage, Drive and
 * Broken. SetUp points a new harness at that folder, attaches a listener and then starts the
 * engine, so the changes list includes the boot scene. The tests request loads, synchronous or
 * asynchronous, and run frames to see when the active scene switches, which objects survive and
 * which request wins. Handles taken before a load show whether the old objects are gone.
 */
#include <gtest/gtest.h>

#include "tests/engine/core/content_fixture.h"
#include "tests/support/engine_test.h"

using engine::GameObject;
using engine::Handle;
using engine::LogLevel;
using testsupport::EngineTest;
using testsupport::HarnessOptions;
using testsupport::testData;

namespace {

class ScenesTest : public EngineTest {
  protected:
    void SetUp() override {
        HarnessOptions options;
        options.contentDir = testData("core/content");
        options.registrations = {registerContentTypes};
        // Comes before the listener is added, so that the listener is attached to the engine the
        // test goes on to use.
        reset(options);
        // Added before start(), or the boot into Garage would be missed.
        engine().scenes().addChangeListener(
            [this](const std::string& name, int) { changes.push_back(name); });
        ASSERT_TRUE(harness().start());
    }
    engine::Scenes& scenes() { return engine().scenes(); }
    std::vector<std::string> changes;
};

TEST_F(ScenesTest, BuildListComesFromContentAndIndexZeroBoots) {
    // Position in this list is the scene's index: Garage 0, Drive 1, Broken 2.
    EXPECT_EQ(scenes().buildList(), (std::vector<std::string>{"Garage", "Drive", "Broken"}));
    EXPECT_EQ(scenes().activeName(), "Garage");
    EXPECT_EQ(scenes().activeIndex(), 0);
    EXPECT_EQ(changes, std::vector<std::string>{"Garage"});
}

TEST_F(ScenesTest, LoadTakesEffectAtTheEndOfTheFrameAndKeepsMarkedRoots) {
    Handle<GameObject> menu = engine().findPath("Menu");
    GameObject& service = engine().createObject("Service");
    GameObject& serviceChild = engine().createObject("Child");
    serviceChild.transform().setParent(&service.transform());
    engine().keepAcrossLoads(serviceChild);  // warns, keeps the root
    EXPECT_TRUE(log().containsSubstring(LogLevel::Warning, "keeping the root 'Service'"));

    ASSERT_TRUE(scenes().load("Drive"));
    // load() has only queued the switch, so the old scene and its objects are still there until
    // the frame ends.
    EXPECT_EQ(scenes().activeName(), "Garage");
    EXPECT_TRUE(menu);
    frame();
    EXPECT_EQ(scenes().activeName(), "Drive");
    EXPECT_EQ(scenes().activeIndex(), 1);
    EXPECT_FALSE(menu);
    // The whole tree under the kept root survives, with the child still attached.
    EXPECT_TRUE(engine().findPath("Service/Child"));
    // Kept objects come first in searches, then the new scene.
    EXPECT_EQ(engine().world().rootAt(0).name(), "Service");
    EXPECT_TRUE(engine().findWithTag("Player"));
}

TEST_F(ScenesTest, NamesAndIndexesOutsideTheBuildChangeNothing) {
    Handle<GameObject> menu = engine().findPath("Menu");
    EXPECT_FALSE(scenes().load("Nowhere"));
    // Valid indexes run from 0 to 2.
    EXPECT_FALSE(scenes().load(7));
    EXPECT_EQ(scenes().loadAsync("Nowhere"), nullptr);
    // A frame has to run here, because a wrongly queued load would show only at its end.
    frame();
    EXPECT_EQ(scenes().activeName(), "Garage");
    EXPECT_TRUE(menu);
    EXPECT_TRUE(log().contains(LogLevel::Error,
                               "Scene 'Nowhere' cannot be loaded: it is not in the build list."));
}

TEST_F(ScenesTest, AsyncLoadClimbsToPointNineAndWaitsForActivation) {
    // Three frames share the climb to 0.9, so progress rises by 0.3 a frame.
    scenes().setAsyncFrames(3);
    auto load = scenes().loadAsync("Drive");
    ASSERT_TRUE(load);
    load->setAllowActivation(false);
    std::vector<float> progress;
    for (int i = 0; i < 5; ++i) {
        frame();
        progress.push_back(load->progress());
    }
    EXPECT_NEAR(progress[0], 0.3f, 1e-6f);
    EXPECT_NEAR(progress[1], 0.6f, 1e-6f);
    EXPECT_FLOAT_EQ(progress[2], 0.9f);
    // The fifth frame adds nothing: with activation withheld, progress stays at 0.9 and the old
    // scene stays active.
    EXPECT_FLOAT_EQ(progress[4], 0.9f);
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(scenes().activeName(), "Garage");
    load->setAllowActivation(true);
    // Once allowed, a single frame activates the scene and takes progress from 0.9 to 1.
    frame();
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(scenes().activeName(), "Drive");
}

TEST_F(ScenesTest, CompetingLoadsTheLastOneWins) {
    auto async = scenes().loadAsync("Drive");
    scenes().load("Garage");  // a synchronous load cancels the pending one
    EXPECT_TRUE(async->cancelled());
    frame();
    // Extra frames give the cancelled load time to finish, if it were still running.
    frames(5);
    EXPECT_FALSE(async->isDone());
    // The first entry is the boot and the second the reload, so loading the scene that is already
    // active still counts as a change.
    EXPECT_EQ(changes, (std::vector<std::string>{"Garage", "Garage"}));
    scenes().load("Garage");
    scenes().load("Drive");
    frame();
    EXPECT_EQ(changes.back(), "Drive");
    // Boot, the Garage reload and Drive. The cancelled load and the Garage request replaced within
    // the same frame are not counted.
    EXPECT_EQ(scenes().loadCount(), 3);
}

TEST_F(ScenesTest, DamagedSceneFileLogsAndStartsEmpty) {
    scenes().load("Broken");
    frame();
    EXPECT_EQ(scenes().activeName(), "Broken");
    // Zero roots also shows that Garage's objects were removed, even though nothing could be read
    // to replace them.
    EXPECT_EQ(engine().world().rootCount(), 0);
    EXPECT_TRUE(log().containsSubstring(LogLevel::Error, "scenes/Broken.json: cannot be read"));
}

}  // namespace
