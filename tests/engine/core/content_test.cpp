/*
 * Loads a small content folder through a running engine and checks what comes out: objects, field
 * values, references, templates, resources and log messages. The fixture starts the engine anew
 * for each test and keeps a handle to the Menu object, whose first Holder is the well-formed one
 * and whose second is faulty. Problems in content are expected to be logged while loading carries
 * on, so many tests read the log as well as the objects. One test bypasses the scene and feeds
 * JSON straight to ContentLoader.
 */
#include <gtest/gtest.h>

#include "engine/core/content_loader.h"
#include "tests/engine/core/content_fixture.h"
#include "tests/support/engine_test.h"

using engine::GameObject;
using engine::Handle;
using engine::LogLevel;
using testsupport::EngineTest;
using testsupport::HarnessOptions;
using testsupport::testData;

namespace {

class ContentTest : public EngineTest {
  protected:
    // The order matters: the content folder and type registrations go into the options before
    // reset(), and start() must succeed before Menu can be found. A fatal failure here keeps the
    // test body from running.
    void SetUp() override {
        HarnessOptions options;
        options.contentDir = testData("core/content");
        options.registrations = {registerContentTypes};
        reset(options);
        ASSERT_TRUE(harness().start());
        menu = engine().findPath("Menu");
        ASSERT_TRUE(menu);
    }
    // Returns the first Holder, which must exist because the handle is dereferenced unchecked. The
    // faulty second one is reached through components<Holder>().
    Holder& menuHolder() { return *menu->component<Holder>(); }
    // Matches part of a message, so callers can leave out its ending. Messages from loading the
    // scene are still in the log when a test body starts.
    bool logged(LogLevel level, const std::string& part) {
        return log().containsSubstring(level, part);
    }
    Handle<GameObject> menu;
};

TEST_F(ContentTest, ObjectValuesAndEveryFieldKindAreRead) {
    EXPECT_EQ(engine().scenes().activeName(), "Garage");
    Handle<GameObject> button = engine().findPath("Canvas/Garage/DriveButton");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->tag(), "UI");
    EXPECT_EQ(button->layer(), 5);
    EXPECT_EQ(menu->transform().localPosition(), engine::Vector3(1, 2, 3));
    EXPECT_NEAR(menu->transform().localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(menu->transform().localScale(), engine::Vector3(2, 2, 2));

    const Holder& h = menuHolder();
    EXPECT_EQ(h.speed, 7.5f);
    EXPECT_EQ(h.count, 4);
    EXPECT_EQ(h.mode, DriveMode::Drift);
    EXPECT_EQ(h.title, "Garage");
    // Handles are compared by what they refer to, so these checks demand the very object or
    // component in the scene, not an equal copy.
    EXPECT_TRUE(h.target == handleOf(*button));
    EXPECT_TRUE(h.peer == button->component<Holder>());
    EXPECT_TRUE(h.peerByObject == button->component<Holder>());
    ASSERT_TRUE(h.material);
    EXPECT_EQ(h.material->shader, "Car/Paint");
    // Fatal on purpose: the lines below index into the vector.
    ASSERT_EQ(h.spots.size(), 2u);
    EXPECT_EQ(h.spots[0].offset, engine::Vector3(0, 0, 1));
    EXPECT_TRUE(h.spots[0].owner == engine().findPath("Canvas"));
    EXPECT_EQ(h.spots[1].offset, engine::Vector3(2, 0, 0));
    EXPECT_EQ(h.tint, engine::Color(1, 0.5f, 0, 1));
    // This reference names a resource, so it must equal the template that loadObject returns, not
    // an instance in the scene.
    EXPECT_TRUE(h.car == engine().resources().loadObject("Cars/010_Car"));
}

TEST_F(ContentTest, EventListListenersComeFromContent) {
    Holder& button = *engine().findPath("Canvas/Garage/DriveButton")->component<Holder>();
    button.onClick.invoke(9);
    // The 9 is the value passed to invoke. The 3 is not supplied here, so it has to come from a
    // listener's own setting in the content. The order of the two is checked as well.
    EXPECT_EQ(menuHolder().picks, (std::vector<int>{3, 9}));
}

TEST_F(ContentTest, ContentProblemsAreLoggedWithFileAndFieldAndNeverCrash) {
    const std::string file = "scenes/Garage.json: Menu: Holder";
    EXPECT_TRUE(logged(LogLevel::Warning, file + ".bogus: unknown field"));
    EXPECT_TRUE(logged(LogLevel::Error,
                       "scenes/Garage.json: Menu: unknown component type "
                       "\"NoSuchComponent\""));
    EXPECT_TRUE(logged(LogLevel::Error, file + ".speed: expected float, got \"fast\""));
    EXPECT_TRUE(logged(LogLevel::Error, file + ".count: expected int, got 2.5"));
    EXPECT_TRUE(logged(LogLevel::Warning, file + ".target: no object with id \"nobody\""));
    EXPECT_TRUE(logged(LogLevel::Warning, file + ".material: no asset at \"Mats/Missing\""));

    // The object is still built; the faulty component keeps its defaults.
    auto holders = menu->components<Holder>();
    // A bad field does not remove its component, so the faulty Holder still sits second, after the
    // good one.
    ASSERT_EQ(holders.size(), 2u);
    EXPECT_EQ(holders[1]->speed, 1.0f);
    EXPECT_EQ(holders[1]->count, 0);
    EXPECT_TRUE(holders[1]->target.isEmpty());
    EXPECT_EQ(holders[1]->material, nullptr);
}

TEST_F(ContentTest, ProblemsInsideListsRecordsAndEventListsNameTheEntry) {
    // Each row breaks one thing. The two counts show how far the damage spreads: a bad field
    // inside a record keeps the entry (spots 1), while an entry of the wrong kind discards the
    // whole array (spots 0). A reference to an unknown id leaves an empty handle in place, so
    // parts is 1, but [null, 3] gives 0 because of the 3.
    const struct {
        const char* fields;
        LogLevel level;
        const char* message;  // after "scenes/T.json: O: Holder"
        std::size_t spots;    // what the field holds afterwards
        std::size_t parts;
    } cases[] = {
        {R"({"spots": [{"offset": "x"}]})", LogLevel::Error,
         ".spots[0].offset: expected Vector3, got \"x\"; the default is kept", 1, 0},
        {R"({"spots": [{"owner": {"ref": "nobody"}}]})", LogLevel::Warning,
         ".spots[0].owner: no object with id \"nobody\"; the reference is empty", 1, 0},
        {R"({"spots": [{"offset": [1, 0, 0]}, 3]})", LogLevel::Error,
         ".spots[1]: expected record, got 3; the array keeps its default", 0, 0},
        {R"({"spots": "no"})", LogLevel::Error,
         ".spots: expected array, got \"no\"; the default is kept", 0, 0},
        {R"({"parts": [null, 3]})", LogLevel::Error,
         ".parts[1]: expected object reference, got 3; the array keeps its default", 0, 0},
        {R"({"parts": [{"ref": "nobody"}]})", LogLevel::Warning,
         ".parts[0]: no object with id \"nobody\"; the reference is empty", 0, 1},
        {R"({"onClick": 5})", LogLevel::Error,
         ".onClick: expected event list, got 5; the default is kept", 0, 0},
        {R"({"onClick": [{"target": {"ref": "nobody"}, "method": "Pick"}]})", LogLevel::Warning,
         ".onClick[0]: no component or object with id \"nobody\"; the reference is empty", 0, 0},
        {R"({"mode": "Sideways"})", LogLevel::Error,
         ".mode: expected enum, got \"Sideways\"; the default is kept", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        // The scene's own problems and those of the previous row must be gone, since exactly one
        // record is expected below.
        log().clear();
        // Wraps the row's fields in a minimal object named O with one Holder, which yields the "O:
        // Holder" part of the expected message.
        const engine::Json json = engine::Json::parse(
            std::string(R"({"name": "O", "components": [{"type": "Holder", "fields": )") +
            c.fields + "}]}");
        // The path serves as the label in messages; the JSON itself is handed to build().
        engine::ContentLoader loader(engine(), "scenes/T.json");
        std::unique_ptr<GameObject> object = loader.build(json);
        // Runs after build() and before any check, so the log holds the messages of both steps.
        loader.resolve();
        ASSERT_TRUE(object);
        EXPECT_TRUE(log().contains(c.level, std::string("scenes/T.json: O: Holder") + c.message));
        EXPECT_EQ(log().records().size(), 1u) << "one line per problem";
        const Holder& holder = *object->component<Holder>();
        EXPECT_EQ(holder.spots.size(), c.spots);
        EXPECT_EQ(holder.parts.size(), c.parts);
        // Holds for every row, including the one with the invalid enum name, because Grip is the
        // default.
        EXPECT_EQ(holder.mode, DriveMode::Grip);
    }
}

TEST_F(ContentTest, TemplateInstanceInASceneIsADeepCopy) {
    Handle<GameObject> car = engine().findPath("ShowroomCar");
    ASSERT_TRUE(car);
    EXPECT_EQ(car->transform().position(), engine::Vector3(0, 0, 5));
    Handle<GameObject> wheel = engine().findPath("ShowroomCar/Wheel");
    ASSERT_TRUE(wheel);
    // References inside the template must be redirected to the copy: target is this car's own
    // wheel and car is this instance. A shallow copy would still point into the template.
    EXPECT_TRUE(car->component<Holder>()->target == wheel);
    EXPECT_TRUE(car->component<Holder>()->car == car);
}

TEST_F(ContentTest, ResourcesReturnTheSameObjectMissingPathsAreSilent) {
    auto& resources = engine().resources();
    auto paint = resources.load<TestMaterial>("Mats/Paint");
    ASSERT_TRUE(paint);
    EXPECT_EQ(paint, menuHolder().material);  // the one the scene references
    EXPECT_EQ(paint, resources.load<TestMaterial>("Mats/Paint"));
    // Taken before the lookups that must stay silent. Asking for a template as an asset, or the
    // reverse, counts as a plain miss. The corrupt file comes after the comparison because it does
    // log an error.
    const std::size_t logCount = log().records().size();
    EXPECT_EQ(resources.load<TestMaterial>("Mats/Nothing"), nullptr);
    EXPECT_EQ(resources.load<TestMaterial>("Cars/010_Car"), nullptr);  // a template
    EXPECT_FALSE(resources.loadObject("Mats/Paint"));                  // an asset
    EXPECT_EQ(log().records().size(), logCount);
    EXPECT_EQ(resources.load<TestMaterial>("Mats/Corrupt"), nullptr);
    EXPECT_TRUE(logged(LogLevel::Error, "resources/Mats/Corrupt.json: cannot be read"));
}

TEST_F(ContentTest, LoadAllFollowsTheFolderOrderThenNames) {
    std::vector<std::string> names;
    // Plain name order would give 005, 010, 020. Having 020_Car first shows that the folder's own
    // order takes precedence.
    for (const auto& root : engine().resources().loadAllObjects("Cars/")) {
        names.push_back(root->name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"020_Car", "005_Car", "010_Car"}));
}

TEST_F(ContentTest, TemplatesAreReadableInertAndNeverInQueries) {
    Handle<GameObject> source = engine().resources().loadObject("Cars/010_Car");
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->isTemplate());
    // Component data can be read from a template although it is never active in the hierarchy.
    EXPECT_EQ(source->component<Holder>()->speed, 50.0f);
    EXPECT_FALSE(source->activeInHierarchy());
    // Only the scene's instance is found, never the template.
    auto found = engine().findAllWithTag("Player");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->name(), "ShowroomCar");
    // Counts the Holders in the scene; including those of loaded templates would raise the number.
    EXPECT_EQ(engine().findObjectsOfType<Holder>().size(), 5u);
}

TEST_F(ContentTest, UnloadUnusedDropsOnlyWhatNothingHolds) {
    auto& resources = engine().resources();
    // Together with Menu's Holder this pointer keeps the material in use, so unloadUnused() must
    // leave it.
    auto held = resources.load<TestMaterial>("Mats/Paint");
    held->color = engine::Color::green();  // run-time change, kept while held
    resources.add("Mats/RunTime", std::make_shared<TestMaterial>());
    // Only Mats/RunTime goes, as the resource store is its sole owner. It was added from code, so
    // a later load finds nothing, whereas Mats/Paint still returns the changed object with its
    // green colour.
    EXPECT_EQ(resources.unloadUnused(), 1);
    EXPECT_EQ(resources.unloadUnusedCalls(), 1);
    EXPECT_EQ(resources.load<TestMaterial>("Mats/Paint")->color, engine::Color::green());
    EXPECT_EQ(resources.load<TestMaterial>("Mats/RunTime"), nullptr);

    // An asset held only by another unused asset goes in the same call, whatever the order.
    for (const char* base : {"Mats/A", "Mats/Z"}) {
        // A and Z sort on either side of M, so the asset underneath is met both before and after
        // the one holding it. Dropping M releases it, and both count towards the 2.
        auto below = std::make_shared<TestMaterial>();
        auto above = std::make_shared<TestMaterial>();
        above->base = below;
        resources.add(base, below);
        resources.add("Mats/M", above);
        // The local pointers would count as users, so they are released before unloading.
        below.reset();
        above.reset();
        EXPECT_EQ(resources.unloadUnused(), 2) << base;
    }
}

}  // namespace
