/*
 * Loads the level-0 event objects from the resources and compares what they hold with values
 * written out in the tests. EventScene serves here only as an engine with a resource loader: no
 * event is started and no frame is run beyond the scene's own set-up. The first test goes from a
 * starter to its event values and then to the course it belongs to, the second measures the boxes
 * of the street show course, and the third checks the speed camera with the objects placed around
 * it. A change to a prize, a time limit or a layout has to be made in the data and here together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driving/events/checkpoints.h"
#include "driving/events/event_icons.h"
#include "engine/core/resources.h"
#include "tests/driving/event_scene.h"

namespace driving_test {
namespace {

// The level-0 events as the driving scene holds them (content/resources/Events).
TEST(LevelZeroEvents, StartersCarryTheirEventsValues) {
    EventScene s;
    engine::Handle<engine::GameObject> root =
        s.engine().resources().loadObject("Events/Level0Events");
    ASSERT_TRUE(root);
    // The loop walks this table and not the children of the root, so a new starter is checked only
    // once it has a row. A time of 0 stands in the rows for the parkour and for the drift event in
    // checkpoint mode.
    const struct {
        const char* starter;
        const char* type;
        const char* no;
        float time;
        int lap, win, lose, goal;
        bool checkpointMode;
        const char* course;
        int checkpoints;
    } cases[] = {
        {"TimeTrial_1", "TimeTrial", "1", 60, 0, 1500, 500, 0, false,
         "Events/0/TimeTrials/1_TimeTrial", 3},
        {"TimeTrial_2", "TimeTrial", "2", 120, 2, 3000, 1000, 0, false,
         "Events/0/TimeTrials/2_TimeTrial", 3},
        {"Parkour_1", "Parkour", "1", 0, 0, 2000, 500, 0, false, "Events/0/Parkours/1_Parkour", 3},
        {"StreetShow_1", "StreetShow", "1", 90, 0, 2500, 500, 3000, false,
         "Events/0/StreetShows/1_StreetShow", 1},
        {"DriftExtreme_1", "DriftExtreme", "1", 60, 0, 2000, 500, 500, false,
         "Events/0/DriftExtremes/1_DriftExtreme", 1},
        {"DriftExtreme_2", "DriftExtreme", "2", 0, 0, 2500, 500, 300, true,
         "Events/0/DriftExtremes/2_DriftExtreme", 4},
    };
    const engine::Vector3 crashTestArea{300.0f, 0.0f, -300.0f};
    for (const auto& c : cases) {
        engine::Transform* starter = root->transform().findChild(c.starter);
        ASSERT_NE(starter, nullptr) << c.starter;
        auto event = starter->gameObject().componentInChildren<EventProperties>(true);
        ASSERT_TRUE(event) << c.starter;
        // The tag is read from the object that carries the event, which may be a child of the
        // starter.
        EXPECT_EQ(event->gameObject().tag(), "event") << c.starter;
        EXPECT_EQ(event->eventType, c.type);
        EXPECT_EQ(event->eventNo, c.no);
        EXPECT_EQ(event->time, c.time) << c.starter;
        EXPECT_EQ(event->lap, c.lap) << c.starter;
        EXPECT_EQ(event->winCash, c.win) << c.starter;
        EXPECT_EQ(event->loseCash, c.lose) << c.starter;
        EXPECT_EQ(event->requiredPointsToComplete, c.goal) << c.starter;
        EXPECT_EQ(event->driftCheckpointMode, c.checkpointMode) << c.starter;
        // The distance is taken in three dimensions, so a difference in height counts towards the
        // 30 as well.
        EXPECT_GE((starter->position() - crashTestArea).magnitude(), 30.0f) << c.starter;

        engine::Handle<engine::GameObject> course = s.engine().resources().loadObject(c.course);
        ASSERT_TRUE(course) << c.course;
        auto keeper = course->component<CheckPointKeeper>();
        ASSERT_TRUE(keeper) << c.course;
        ASSERT_EQ(static_cast<int>(keeper->checkpoints.size()), c.checkpoints) << c.course;
        // Writing i + 1 < size keeps an empty list from wrapping round, as size - 1 would on an
        // unsigned number. Three checkpoints give the pairs 0-1 and 1-2, a single one gives none,
        // and the way from the last back to the first is not measured.
        for (std::size_t i = 0; i + 1 < keeper->checkpoints.size(); ++i) {
            const float apart = (keeper->checkpoints[i]->transform().position() -
                                 keeper->checkpoints[i + 1]->transform().position())
                                    .magnitude();
            EXPECT_GE(apart, 50.0f) << c.course << " " << i;
        }
    }
}

TEST(LevelZeroEvents, StreetShowBoxesStandApart) {
    EventScene s;
    engine::Handle<engine::GameObject> course =
        s.engine().resources().loadObject("Events/0/StreetShows/1_StreetShow");
    ASSERT_TRUE(course);
    std::vector<engine::Vector3> boxes;
    int points = 0;
    int penalties = 0;
    course->visitPreOrder(true, [&](const engine::GameObject& o) {
        if (o.tag() == "pointbox" || o.tag() == "antibox") {
            (o.tag() == "pointbox" ? points : penalties) += 1;
            boxes.push_back(o.transform().position());
        }
        return true;
    });
    // Street show boxes score 300 in the event tests, so twelve of them can bring 3600, which
    // leaves a margin over the starter's goal of 3000.
    EXPECT_EQ(points, 12);
    EXPECT_EQ(penalties, 3);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // Starting at i + 1 compares a pair once and never a box with itself: 15 boxes make 105
        // pairs. Point boxes and penalty boxes share the list, so the 8 applies between the two
        // kinds too.
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            EXPECT_GE((boxes[i] - boxes[j]).magnitude(), 8.0f) << i << " " << j;
        }
    }
}

TEST(LevelZeroEvents, SpeedCameraWithItsInfoTriggerAndApproach) {
    EventScene s;
    engine::Handle<engine::GameObject> root =
        s.engine().resources().loadObject("Events/Level0Events");
    ASSERT_TRUE(root);
    engine::Transform* camera = root->transform().findChild("SpeedCamera_1");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->gameObject().tag(), "speedCamera");
    auto event = camera->gameObject().component<EventProperties>();
    ASSERT_TRUE(event);
    EXPECT_EQ(event->eventName, "SpeedCamera");
    EXPECT_EQ(event->cashReward, 500);
    EXPECT_EQ(event->cupReward, 2);
    EXPECT_EQ(camera->gameObject().component<SpeedCameraKeeper>()->requiredSpeed, 120.0f);
    EXPECT_TRUE(camera->gameObject().componentInChildren<EventIconRotator>(true));
    engine::Transform* info = camera->findChild("InfoTrigger");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->gameObject().tag(), "eventInfoTrigger");
    // The approach is looked up under the root, as a sibling of the camera, while the info trigger
    // must be the camera's own child.
    engine::Transform* approach = root->transform().findChild("SpeedCamera_1_Approach");
    ASSERT_NE(approach, nullptr);
    EXPECT_NEAR((approach->position() - camera->position()).magnitude(), 15.0f, 0.01f);
}

}  // namespace
}  // namespace driving_test
