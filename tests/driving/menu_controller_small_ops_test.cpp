/*
 * Calls small operations of the driving menu on a started scene and checks what they leave behind:
 * played clips, label text, hidden or destroyed objects, removed pickups and a stopped car. Each
 * test builds a fresh scene, hands the menu the objects an operation needs, calls it directly and
 * lets a frame pass where the effect comes late.
 */
#include <gtest/gtest.h>

#include <set>

#include "driving/trigger_data.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/toolkit/widgets.h"
#include "engine/physics/body.h"
#include "engine/physics/rigidbody.h"
#include "tests/driving/game_play_scene.h"

namespace driving_test {
namespace {

struct Started {
    GamePlayScene scene;
    Started() {
        scene.Start();
        scene.frames(1);
    }
};

TEST(CrashVoice, PlaysOneOfTheClipsAtRandomAndNothingWithoutClips) {
    Started s;
    RecordingMenu& menu = s.scene.menu();
    auto& source = s.scene.Child("Effects").AddComponent<engine::AudioSource>();
    menu.effectAudioSource = engine::handleOf(source);
    ASSERT_EQ(menu.crashHumanClips.size(), 2u);
    std::set<const engine::AudioClip*> heard;
    for (int i = 0; i < 40; ++i) {
        // Both calls play one clip each, so 40 rounds give the 80 shots expected below.
        menu.CrashedCar(12.0f);
        menu.PlayCrashHuman();
    }
    ASSERT_EQ(source.oneShots().size(), 80u);
    for (const auto& shot : source.oneShots()) {
        heard.insert(shot.clip.get());
    }
    EXPECT_EQ(heard.size(), 2u);

    menu.crashHumanClips.clear();
    // The source is still attached here, so the count staying at 80 shows that an empty clip list
    // alone is enough to keep it silent.
    menu.CrashedCar(30.0f);
    EXPECT_EQ(source.oneShots().size(), 80u);
    menu.effectAudioSource.reset();
    menu.PlayCrashHuman();  // no source: nothing, no crash
}

TEST(SceneDisplayOps, CashLabelFaderAndRenderPanel) {
    Started s;
    RecordingMenu& menu = s.scene.menu();
    auto& cash = s.scene.Child("CashLabel").AddComponent<engine::UiLabel>();
    menu.CashTxt = engine::handleOf(cash);
    SetPref(s.scene.prefs(), PrefKeys::Cash, 1234567);
    // This label gets the bare digits, without thousands separators.
    menu.CashUpdate();
    EXPECT_EQ(cash.text, "1234567");

    engine::GameObject& panel = s.scene.Child("Fader");
    engine::GameObject& start = s.scene.Child("FaderStart");
    menu.faderpanel = engine::handleOf(panel);
    menu.faderstart = engine::handleOf(start);
    menu.DestroyFader();
    // The two objects end differently: faderpanel is deactivated and lives on, while faderstart is
    // destroyed and its handle turns false.
    s.scene.frames(1);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_FALSE(menu.faderstart);
    menu.DestroyFader();  // twice: nothing left to destroy

    engine::GameObject& render = s.scene.Child("RenderTexturePanel");
    menu.renderTexturePanel = engine::handleOf(render);
    menu.DisableRenderTexture();
    EXPECT_FALSE(render.activeSelf());
}

TEST(CollectedPickups, RemoveThemselvesWhenTheirKeyHoldsOne) {
    struct Case {
        const char* key;
        int stored;
        bool diamond;
        bool removed;
    };
    // The key is the kind followed by the id, such as DiamondCollected + 7. A stored 1 removes the
    // pickup; 2, 0 and a key never stored leave it in place.
    const Case cases[] = {{"DiamondCollected7", 1, true, true},
                          {"DiamondCollected7", 2, true, false},
                          {"", 0, true, false},
                          {"CollectibleMap3", 1, false, true},
                          {"CollectibleMap3", 0, false, false}};
    for (const Case& c : cases) {
        Started s;
        if (*c.key) {
            s.scene.prefs().setInt(c.key, c.stored);
        }
        engine::GameObject& o = s.scene.engine().createObject("Pickup");
        // Kept inactive until the id fields are set, so that the pickup wakes with its key
        // complete.
        o.SetActive(false);
        if (c.diamond) {
            o.AddComponent<DiamondProperties>().diamondID = "7";
        } else {
            auto& item = o.AddComponent<ItemProperties>();
            item.itemType = "CollectibleMap";
            item.itemID = "3";
        }
        // A handle can still be tested after the object is destroyed, where the reference o would
        // dangle.
        const auto handle = engine::handleOf(o);
        o.SetActive(true);
        s.scene.frames(1);
        EXPECT_EQ(!handle, c.removed) << c.key << " " << c.stored;
    }
}

TEST(KeepCarSamePlace, StopsTheCarOneFrameLater) {
    Started s;
    auto& body = s.scene.controller().rigid->body();
    body.setVelocity({0.0f, 0.0f, 5.0f});
    s.scene.menu().StartRoutine(s.scene.menu().KeepCarSamePlace());
    // Starting the routine must not stop the car at once; the velocity is cleared during the next
    // frame.
    EXPECT_NEAR(body.velocity().z, 5.0f, 1e-4f);
    s.scene.frames(1);
    EXPECT_NEAR(body.velocity().magnitude(), 0.0f, 0.2f);
}

}  // namespace
}  // namespace driving_test
