/*
 * Checks what a copied object tree looks like: which references are redirected into the copy,
 * which stay on outside objects or shared assets, where the copy is placed, and whether it runs
 * under an inactive parent. Sources are either the car loaded in SetUp or live objects built
 * inside a test. Expected handles are looked up from the copy's own hierarchy after the call, so a
 * reference that still points into the source fails the comparison.
 */
#include <gtest/gtest.h>

#include "tests/engine/core/content_fixture.h"
#include "tests/support/engine_test.h"

using engine::GameObject;
using engine::Handle;
using engine::Quaternion;
using engine::Vector3;
using testsupport::EngineTest;
using testsupport::HarnessOptions;
using testsupport::testData;

namespace {

class InstantiateTest : public EngineTest {
  protected:
    // The order matters: the options go in through reset, start has to succeed, and only then is
    // the car loaded into source. A failed ASSERT here also keeps the test body from running, so
    // the tests can dereference source without checking it.
    void SetUp() override {
        HarnessOptions options;
        options.contentDir = testData("core/content");
        options.registrations = {registerContentTypes};
        options.buildList = {"Drive"};
        reset(options);
        ASSERT_TRUE(harness().start());
        source = engine().resources().loadObject("Cars/010_Car");
        ASSERT_TRUE(source);
    }
    Handle<GameObject> source;
};

TEST_F(InstantiateTest, CopyRemapsInnerReferencesAndSharesAssets) {
    GameObject& copy = engine().instantiate(*source);
    EXPECT_EQ(copy.name(), "010_Car");  // clones keep the template's name
    EXPECT_FALSE(copy.isTemplate());
    EXPECT_TRUE(copy.activeInHierarchy());
    Holder& body = *copy.component<Holder>();
    const Holder& original = *source->component<Holder>();
    EXPECT_EQ(body.speed, 50.0f);
    // The expected handle comes from the copy's own Wheel child, so a target that still pointed at
    // the template's Wheel would fail. The next check confirms from the other side that the two
    // fields differ.
    EXPECT_TRUE(body.target == handleOf(copy.transform().findChild("Wheel")->gameObject()));
    EXPECT_FALSE(body.target == original.target);
    EXPECT_TRUE(body.peer == copy.component<Holder>());
    EXPECT_TRUE(body.car == handleOf(copy));
    EXPECT_EQ(body.material, original.material);  // shared, not copied
    // The copy's root is active here, so the child is hidden by its own copied flag and not by a
    // parent.
    EXPECT_FALSE(copy.transform().findChild("Hidden")->gameObject().activeSelf());
}

TEST_F(InstantiateTest, OutsideReferencesAreKeptAndRunTimeFieldsStartAtDefaults) {
    GameObject& first = engine().instantiate(*source);
    Holder& holder = *first.component<Holder>();
    GameObject& outside = engine().createObject("Outside");
    holder.target = handleOf(outside);
    holder.picks = {1, 2};
    // The source is now a live copy instead of the loaded template. Its target lies outside its
    // own tree and therefore stays as it is, while the two picks set above do not carry over.
    GameObject& second = engine().instantiate(first);
    EXPECT_TRUE(second.component<Holder>()->target == handleOf(outside));
    EXPECT_TRUE(second.component<Holder>()->picks.empty());
}

TEST_F(InstantiateTest, ReferencesInListsRecordsAndEventListsPointIntoTheCopy) {
    // A live source: Rig with children A and B, and one object outside it.
    GameObject& rig = engine().createObject("Rig");
    GameObject& a = engine().createObject("A");
    GameObject& b = engine().createObject("B");
    a.transform().setParent(&rig.transform());
    b.transform().setParent(&rig.transform());
    GameObject& outside = engine().createObject("Outside");
    Holder& holder = rig.AddComponent<Holder>();
    Holder& onB = b.AddComponent<Holder>();
    // Mixes inner, outer and empty handles in one list, so the copy must decide entry by entry and
    // keep the positions: A, outside, B, empty becomes copy of A, outside, copy of B, empty.
    holder.parts = {handleOf(a), handleOf(outside), handleOf(b), {}};
    holder.spots = {Spot{{0, 0, 1}, handleOf(b)}, Spot{{1, 0, 0}, handleOf(outside)}};
    // This listener targets a component on a child. The next one targets the root's own component
    // and carries a handle as its fixed argument, so remapping has to reach inside the argument
    // too.
    holder.onClick.addPersistent({handleOf<engine::Component>(onB), "Pick",
                                  engine::PersistentListener::ArgMode::Fixed,
                                  engine::MethodArg{1}});
    holder.onClick.addPersistent({handleOf<engine::Component>(holder), "Show",
                                  engine::PersistentListener::ArgMode::Fixed,
                                  engine::MethodArg{handleOf(a)}});

    GameObject& copy = engine().instantiate(rig);
    // Finding A and B by index relies on the copy keeping the order in which they were parented: A
    // is child 0 and B is child 1.
    Handle<GameObject> copyA = handleOf(copy.transform().child(0).gameObject());
    Handle<GameObject> copyB = handleOf(copy.transform().child(1).gameObject());
    const Holder& copied = *copy.component<Holder>();

    // A wrong size ends the test here, because the lines below index into the list.
    ASSERT_EQ(copied.parts.size(), 4u);
    EXPECT_TRUE(copied.parts[0] == copyA);
    EXPECT_TRUE(copied.parts[1] == handleOf(outside));
    EXPECT_TRUE(copied.parts[2] == copyB);
    EXPECT_FALSE(copied.parts[3]);

    ASSERT_EQ(copied.spots.size(), 2u);
    EXPECT_TRUE(copied.spots[0].owner == copyB);
    EXPECT_EQ(copied.spots[0].offset, Vector3(0, 0, 1));
    EXPECT_TRUE(copied.spots[1].owner == handleOf(outside));

    const auto& listeners = copied.onClick.persistentListeners();
    ASSERT_EQ(listeners.size(), 2u);
    EXPECT_TRUE(listeners[0].target == copyB->component<Holder>());
    EXPECT_TRUE(listeners[1].target == copy.component<Holder>());
    // std::get throws if the argument holds another type, so this checks the kind of value as well
    // as the handle.
    EXPECT_TRUE(std::get<Handle<GameObject>>(listeners[1].fixed) == copyA);
    // The source is untouched.
    EXPECT_TRUE(holder.parts[0] == handleOf(a));
    EXPECT_TRUE(holder.onClick.persistentListeners()[0].target == handleOf(onB));
}

TEST_F(InstantiateTest, PlacementForms) {
    GameObject& parent = engine().createObject("Parent");
    parent.transform().setPosition({10, 0, 0});
    // With only a parent given, the local position is kept. The parent stands at x = 10, so
    // keeping a world position of zero would have given a local x of -10 instead.
    GameObject& underParent = engine().instantiate(*source, parent.transform());
    EXPECT_EQ(underParent.transform().localPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(parent.transform().child(0).gameObject().name(), "010_Car");

    // Here the position and rotation are in world space although a parent is given: the copy ends
    // at (1, 2, 3), not at (11, 2, 3).
    GameObject& placed =
        engine().instantiate(*source, {1, 2, 3}, Quaternion::euler(0, 90, 0), parent.transform());
    EXPECT_NEAR((placed.transform().position() - Vector3(1, 2, 3)).magnitude(), 0.0f, 1e-5f);
    EXPECT_NEAR(placed.transform().eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(placed.transform().siblingIndex(), 1);  // new children go last

    // A child of a live object copied to the root keeps its world pose.
    GameObject& wheelCopy = engine().instantiate(placed.transform().child(0).gameObject());
    EXPECT_EQ(wheelCopy.transform().parent(), nullptr);
    EXPECT_NEAR(
        (wheelCopy.transform().position() - placed.transform().child(0).position()).magnitude(),
        0.0f, 1e-5f);
}

TEST_F(InstantiateTest, CopyUnderAnInactiveParentRunsNothingUntilActivated) {
    GameObject& parent = engine().createObject("Parent");
    parent.SetActive(false);
    GameObject& copy = engine().instantiate(*source, parent.transform());
    EXPECT_FALSE(copy.activeInHierarchy());
    // The default search skips inactive objects, and the empty result shows that the loaded
    // template is not returned either. Passing true includes inactive objects.
    EXPECT_FALSE(engine().findObjectOfType<Holder>());
    EXPECT_TRUE(engine().findObjectOfType<Holder>(true));
}

TEST_F(InstantiateTest, EmptySourceThrowsNullReference) {
    Handle<GameObject> empty;
    // An empty handle raises a different error from a handle whose object has been destroyed,
    // which gives MissingReferenceError.
    EXPECT_THROW(engine().instantiate(*empty), engine::NullReferenceError);
}

}  // namespace
