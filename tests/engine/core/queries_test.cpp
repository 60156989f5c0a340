/*
 * Builds one small scene tree of labelled probes and runs the component, tag, name and path
 * searches against it. SetUp registers the probe types, then creates the objects in the order the
 * searches are expected to report them, so the expected lists read like the tree drawn above the
 * fixture. The component tests turn handles into labels and compare whole lists, which checks
 * order, duplicates and omissions together. Changes made inside a test come after the checks that
 * rely on the original tree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/core/lifecycle_probe.h"
#include "tests/support/engine_test.h"

using engine::GameObject;
using engine::Handle;
using testsupport::EngineTest;
using Labels = std::vector<std::string>;

namespace {

// A second subclass of Probe, beside EarlyProbe: neither is returned for the other.
struct LateProbe : Probe {};

// Dereferences each handle without a check, so call it while the components found are still alive.
template <class T>
Labels labelsOf(const std::vector<Handle<T>>& found) {
    Labels out;
    for (const auto& h : found) {
        out.push_back(h->who());
    }
    return out;
}

// Root
//   A      EarlyProbe "a"
//     A1   Probe "a1"
//   Off    (inactive) Probe "off"
//     Deep Probe "deep"
//   B      Probe "b" (disabled), LateProbe "late"
class QueriesTest : public EngineTest {
  protected:
    void SetUp() override {
        // The types go into the registry before the first AddComponent below uses them.
        registerProbes(engine().registry());
        // Naming Probe as the base is what lets a search for Probe return "late" as well.
        engine().registry().add<LateProbe, Probe>("LateProbe");
        root = &make("Root", nullptr);
        add<Probe>(*root, "root");
        a = &make("A", root);
        add<EarlyProbe>(*a, "a");
        a1 = &make("A1", a);
        add<Probe>(*a1, "a1");
        GameObject& off = make("Off", root);
        add<Probe>(off, "off");
        deep = &make("Deep", &off);
        add<Probe>(*deep, "deep");
        // Deep's own active flag is not touched; it becomes inactive through its parent. That
        // separates a check of the whole ancestor chain from a check of one flag.
        off.SetActive(false);
        GameObject& b = make("B", root);
        add<Probe>(b, "b").setEnabled(false);
        add<LateProbe>(b, "late");
    }
    GameObject& make(const std::string& name, GameObject* parent) {
        GameObject& o = engine().createObject(name);
        if (parent) {
            o.transform().setParent(&parent->transform());
        }
        return o;
    }
    template <class T>
    T& add(GameObject& object, const std::string& label) {
        // The label is set after AddComponent returns, so code running inside that call would
        // still see the unset label.
        T& c = object.AddComponent<T>();
        c.label = label;
        return c;
    }

    // The engine creates and owns these objects; the fixture just points at them and deletes
    // nothing.
    GameObject* root = nullptr;
    GameObject* a = nullptr;
    GameObject* a1 = nullptr;
    GameObject* deep = nullptr;
};

TEST_F(QueriesTest, EveryFormMatchesSubclassesInItsOrderAndSkipsInactiveUnlessAsked) {
    const struct {
        const char* form;
        Labels found;
        Labels expected;
    } cases[] = {
        // Self first, then pre-order; an inactive subtree is skipped; disabled ones count.
        {"in children",
         labelsOf(root->componentsInChildren<Probe>()),
         {"root", "a", "a1", "b", "late"}},
        {"in children, inactive too",
         labelsOf(root->componentsInChildren<Probe>(true)),
         {"root", "a", "a1", "off", "deep", "b", "late"}},
        {"in children, one subclass", labelsOf(root->componentsInChildren<EarlyProbe>()), {"a"}},
        {"in children, the other subclass",
         labelsOf(root->componentsInChildren<LateProbe>()),
         {"late"}},
        // Self, then ancestors.
        {"in parent", labelsOf(a1->componentsInParent<Probe>()), {"a1", "a", "root"}},
        {"in parent, from an inactive object",
         labelsOf(deep->componentsInParent<Probe>(true)),
         {"deep", "off", "root"}},
        {"in parent, active only", labelsOf(deep->componentsInParent<Probe>()), {"root"}},
        // Scene-wide: scene order, active objects only unless asked.
        {"scene", labelsOf(engine().findObjectsOfType<Probe>()), {"root", "a", "a1", "b", "late"}},
        {"scene, inactive too",
         labelsOf(engine().findObjectsOfType<Probe>(true)),
         {"root", "a", "a1", "off", "deep", "b", "late"}},
        {"scene, one subclass", labelsOf(engine().findObjectsOfType<EarlyProbe>()), {"a"}},
    };
    // All the searches have already run while the table was built, so every row saw the same tree.
    for (const auto& c : cases) {
        EXPECT_EQ(c.found, c.expected) << c.form;
    }
}

TEST_F(QueriesTest, FirstOfATypeFollowsTheSameOrder) {
    EXPECT_EQ(root->componentInChildren<EarlyProbe>()->who(), "a");
    EXPECT_EQ(root->componentInChildren<LateProbe>()->who(), "late");
    EXPECT_FALSE(a->componentInChildren<LateProbe>());
    EXPECT_FALSE(a->component<LateProbe>()) << "a sibling subclass does not match";
    EXPECT_EQ(a->component<Probe>()->who(), "a") << "a subclass matches its base";
    EXPECT_EQ(a1->componentInParent<EarlyProbe>()->who(), "a");
    EXPECT_FALSE(deep->componentInChildren<Probe>()) << "an inactive object finds nothing";
    EXPECT_EQ(deep->componentInChildren<Probe>(true)->who(), "deep");
    EXPECT_EQ(engine().findObjectOfType<LateProbe>()->who(), "late");
    // An explicit false means the same as the default: active objects only.
    EXPECT_FALSE(engine().findObjectOfType<EarlyProbe>(false) == nullptr);

    // A destroyed component leaves the queries at the end of the frame.
    engine().destroy(a->component<EarlyProbe>());
    // destroy() only marks the component here, so it is still found until the frame ends.
    EXPECT_EQ(engine().findObjectOfType<EarlyProbe>()->who(), "a");
    frame();
    EXPECT_FALSE(engine().findObjectOfType<EarlyProbe>());
    // Object A outlives its component, so the search can still start from it and reach A1.
    EXPECT_EQ(labelsOf(a->componentsInChildren<Probe>()), (Labels{"a1"}));
}

TEST_F(QueriesTest, TagAndNameSearchesSeeActiveObjectsInSceneOrderPathsSeeAll) {
    for (GameObject* o : {root, a1, deep}) {
        o->setTag("caliper");
    }
    // Shares both name and tag with the nested A1, so the searches below have a duplicate to
    // order.
    GameObject& later = engine().createObject("A1");  // a run-time root, after the rest
    later.setTag("caliper");
    Labels tagged;
    for (const auto& h : engine().findAllWithTag("caliper")) {
        tagged.push_back(h->name());
    }
    EXPECT_EQ(tagged, (Labels{"Root", "A1", "A1"}));  // Deep is inactive
    EXPECT_TRUE(engine().findWithTag("caliper") == handleOf(*root));
    EXPECT_FALSE(engine().findWithTag("Player"));

    EXPECT_TRUE(engine().findByName("A1") == handleOf(*a1)) << "the first in scene order";
    EXPECT_FALSE(engine().findByName("Deep")) << "inactive";
    EXPECT_TRUE(engine().findPath("Root/Off/Deep") == handleOf(*deep)) << "paths see inactive";
    EXPECT_FALSE(engine().findPath("Root/Nothing"));

    later.SetActive(false);
    a1->setTag("Untagged");
    // Four objects were tagged: a1 has lost the tag, and Deep and the new root are inactive, which
    // leaves Root.
    EXPECT_TRUE(engine().findAllWithTag("caliper").size() == 1u);
}

}  // namespace
