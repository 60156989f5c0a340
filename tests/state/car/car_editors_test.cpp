/*
 * Checks when two editor components push their values down an object tree, and that a part's
 * watched-video count reaches storage. The editor tests share one pattern: configure the editor
 * while its root is inactive, activate the root with the editor disabled, then enable it, then
 * call its edit method, checking the tree between steps. Layers reach inactive descendants but not
 * the root itself, while shadows reach the root's own renderer but skip inactive objects.
 */
#include <gtest/gtest.h>

#include "engine/media/render/renderer.h"
#include "state/car/layer_editor.h"
#include "state/car/mesh_shadow_editor.h"
#include "state/car/part_properties.h"
#include "tests/state/car/car_scene.h"

namespace car_test {
namespace {

// An inactive object with a child, a grandchild and an inactive child, each with a renderer.
struct Tree {
    explicit Tree(engine::Engine& e) : root(e.createObject("Root")) {
        // The root goes inactive before an editor is added, so the editor's creation step waits
        // for SetActive(true) and sees the fields the test has set by then.
        root.SetActive(false);
        root.setLayer(3);
        for (engine::GameObject* o : {&root, &child, &grandchild, &hidden}) {
            auto& r = o->AddComponent<engine::MeshRenderer>();
            r.shadowCastingMode = engine::ShadowCasting::Off;
            r.receiveShadows = true;
        }
        child.transform().setParent(&root.transform());
        grandchild.transform().setParent(&child.transform());
        hidden.transform().setParent(&root.transform());
        hidden.SetActive(false);
    }
    bool Layered(int layer) const {
        return child.layer() == layer && grandchild.layer() == layer && hidden.layer() == layer;
    }
    // True when both values differ from what the constructor set: casting Off to On, and receiving
    // true to false. A renderer with one of the two edited still counts as not shadowed.
    bool Shadowed(engine::GameObject& o) const {
        auto r = o.component<engine::MeshRenderer>();
        return r->shadowCastingMode == engine::ShadowCasting::On && !r->receiveShadows;
    }
    // Must stay declared first: members are initialised in declaration order, and the three below
    // create their objects through root.engine().
    engine::GameObject& root;
    engine::GameObject& child = root.engine().createObject("Child");
    engine::GameObject& grandchild = root.engine().createObject("Grandchild");
    engine::GameObject& hidden = root.engine().createObject("Hidden");
};

// Two editor settings, then whether the edit has been applied after activation and after the first
// enable.
struct Flags {
    bool useStart;
    bool callManually;
    bool atCreation;
    bool atFirstEnable;
};
// With neither flag the edit happens at creation, and useStart delays it to the first enable.
// callManually overrides useStart, so the last row stays unedited until the edit method is called.
const std::vector<Flags> kFlagCases = {{false, false, true, true},
                                       {true, false, false, true},
                                       {false, true, false, false},
                                       {true, true, false, false}};

TEST(CarEditors, LayerEditorAppliesAtCreationFirstEnableOrOnlyWhenCalled) {
    for (const Flags& f : kFlagCases) {
        CarScene scene;
        Tree tree(scene.engine());
        LayerEditor& editor = tree.root.AddComponent<LayerEditor>();
        editor.layerNo = 7;
        editor.useStart = f.useStart;
        editor.callManually = f.callManually;
        // Disabling the editor before activation separates creation from the first enable;
        // otherwise both would happen inside SetActive(true).
        editor.setEnabled(false);
        tree.root.SetActive(true);  // created, not enabled
        EXPECT_EQ(tree.Layered(7), f.atCreation) << f.useStart << f.callManually;
        editor.setEnabled(true);
        EXPECT_EQ(tree.Layered(7), f.atFirstEnable) << f.useStart << f.callManually;
        // The direct call works under every flag combination, including the rows already edited.
        // The root keeps the layer 3 it got in Tree.
        editor.EditLayers();
        EXPECT_TRUE(tree.Layered(7));
        EXPECT_EQ(tree.root.layer(), 3);
    }
}

TEST(CarEditors, MeshShadowEditorSetsActiveRenderersOnly) {
    for (const Flags& f : kFlagCases) {
        CarScene scene;
        Tree tree(scene.engine());
        MeshShadowEditor& editor = tree.root.AddComponent<MeshShadowEditor>();
        editor.editCastingShadows = true;
        editor.editReceivingShadows = true;
        editor.castShadows = true;
        editor.receiveShadows = false;
        editor.useStart = f.useStart;
        editor.callManually = f.callManually;
        editor.setEnabled(false);
        tree.root.SetActive(true);
        EXPECT_EQ(tree.Shadowed(tree.grandchild), f.atCreation) << f.useStart << f.callManually;
        editor.setEnabled(true);
        EXPECT_EQ(tree.Shadowed(tree.grandchild), f.atFirstEnable) << f.useStart << f.callManually;
        editor.EditRenderers();
        EXPECT_TRUE(tree.Shadowed(tree.root));
        EXPECT_TRUE(tree.Shadowed(tree.child));
        EXPECT_FALSE(tree.Shadowed(tree.hidden));
    }
}

// Casting is not selected for editing, so the child keeps Off from Tree while receiving goes from
// true to false.
TEST(CarEditors, ShadowEditingLeavesWhatItIsNotToldToEdit) {
    CarScene scene;
    Tree tree(scene.engine());
    MeshShadowEditor& editor = tree.root.AddComponent<MeshShadowEditor>();
    editor.callManually = true;
    editor.editReceivingShadows = true;
    editor.receiveShadows = false;
    tree.root.SetActive(true);
    editor.EditRenderers();
    auto r = tree.child.component<engine::MeshRenderer>();
    EXPECT_EQ(r->shadowCastingMode, engine::ShadowCasting::Off);
    EXPECT_FALSE(r->receiveShadows);
}

TEST(CarEditors, AddedAtRunTimeTheLayerEditorFirstAppliesItsDefaultLayer) {
    CarScene scene;
    engine::GameObject& parts = scene.engine().createObject("Parts");
    engine::GameObject& wheel = scene.engine().createObject("Wheel");
    wheel.transform().setParent(&parts.transform());
    wheel.setLayer(5);
    // Parts is already active, so adding the editor applies its default layer 0 at once, and the
    // wheel loses its 5. Setting callManually afterwards is too late to prevent that first edit.
    LayerEditor& editor = parts.AddComponent<LayerEditor>();
    EXPECT_EQ(wheel.layer(), 0);
    editor.callManually = true;
    editor.layerNo = 9;
    editor.EditLayers();
    EXPECT_EQ(wheel.layer(), 9);
}

TEST(CarParts, VideosWatchedIsKeptPerPartAndSavedAtOnce) {
    const auto dir = std::filesystem::temp_directory_path() / "driftyard_part_videos";
    // A count left by an earlier run would make the part start out unlocked.
    std::filesystem::remove_all(dir);
    {
        engine::EngineConfig config;
        config.contentDir = CarContent();
        config.dataDir = dir;
        config.buildList = {"CarTestGround"};
        config.registrations = {&engine::RegisterMediaComponents,
                                &engine::RegisterPhysicsComponents, &RegisterStateComponents,
                                &RegisterCarComponents};
        engine::Engine e(config);
        engine::Handle<engine::GameObject> rim = e.resources().loadObject("Wheels/Rims/080");
        PartProperties& part = *rim->component<PartProperties>();
        EXPECT_EQ(part.partNo, "080");
        EXPECT_TRUE(part.IsRewardedUnlock);
        EXPECT_FALSE(part.IsVideoUnlocked());
        // Reaching VideosToUnlock exactly is enough. The key is the part number followed by
        // "VideosWatched", which keeps the counts of different parts apart.
        part.SetVideosWatched(part.VideosToUnlock);
        EXPECT_EQ(e.prefs().getInt("080VideosWatched"), part.VideosToUnlock);
        EXPECT_TRUE(part.IsVideoUnlocked());
        // Read back from storage by a store that never saw the write.
        engine::Log log;
        // The engine is still alive here, so the value must have been written by SetVideosWatched
        // and not by a save at shutdown.
        engine::Prefs reread(log, dir);
        EXPECT_EQ(reread.getInt("080VideosWatched"), part.VideosToUnlock);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace car_test
