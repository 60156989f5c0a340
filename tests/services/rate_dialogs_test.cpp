/*
 * Opens copies of the shipped rating templates and presses their buttons as a player would. Both
 * dialogs stop scaled time while open and set it back to 1 when they close. In the rate dialog a
 * star press sets the score and enables the rate button, which then either just closes the dialog
 * or also leads to the store. The iOS menu swaps its loading text for OK after a short real-time
 * wait.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/media/canvas/canvas.h"
#include "engine/media/media.h"
#include "services/ads/ad_constants.h"
#include "services/android/ios_rate_menu_support_manager.h"
#include "services/android/native_android_rate_dialog_listener.h"
#include "services_fixture.h"
#include "state/prefs/pref_access.h"

namespace {

// The shipped rate dialog templates, copied into the scene as a scene would.
class RateDialogsTest : public services_test::ServicesTest {
  protected:
    // The templates contain buttons and texts, so the media components are registered with the
    // engine that loads them.
    RateDialogsTest() {
        testsupport::HarnessOptions options;
        options.contentDir = std::filesystem::path(DRIFTYARD_SOURCE_DIR) / "content";
        options.registrations.push_back(&engine::RegisterMediaComponents);
        Reset(std::move(options));
    }
    // The frame lets the copy's components start, so callers can check the opening state at once.
    engine::GameObject& Copy(const char* path) {
        const engine::Handle<engine::GameObject> source = engine().resources().loadObject(path);
        EXPECT_TRUE(source);
        engine::GameObject& copy = engine().instantiate(*source);
        harness().frame();
        return copy;
    }
    // The path is relative to the root, such as "Stars/3", and must lead to a child that has a
    // Button.
    engine::Button& ButtonAt(engine::GameObject& root, const char* path) {
        return *root.transform().findChild(path)->gameObject().component<engine::Button>();
    }
};

TEST_F(RateDialogsTest, TheRateDialogLeadsThreeStarsOrMoreToTheStore) {
    struct Case {
        const char* star;
        bool toStore;
    };
    for (const Case& c : {Case{"2", false}, Case{"3", true}, Case{"5", true}}) {
        SCOPED_TRACE(c.star);
        // The cases share one engine. Cases 3 and 5 turn this preference to 0 and set the static
        // flag, so both are put back first.
        SetPref(engine().prefs(), PrefKeys::RATE_KEY, 1);
        AdConstants::IsAdWasShowing = false;
        engine::GameObject& dialog = Copy("Services/RateDialog");
        const engine::Handle<engine::GameObject> handle = engine::handleOf(dialog);
        auto* listener = dialog.component<NativeAndroidRateDialogListener>().get();
        ASSERT_NE(listener, nullptr);
        EXPECT_EQ(engine().time().timeScale(), 0.0f);
        EXPECT_FALSE(listener->rateButton->interactable);
        EXPECT_EQ(listener->title->text, "Enjoying " + engine().application().productName);

        ButtonAt(dialog, std::string("Stars/").append(c.star).c_str()).press();
        EXPECT_EQ(listener->index, std::stoi(c.star));
        EXPECT_TRUE(listener->rateButton->interactable);
        // Three is the lowest score that opens the final panel. With 2 the panel stays hidden, and
        // the rate button later leaves the preference at 1.
        EXPECT_EQ(listener->finalPanel->activeSelf(), c.toStore);

        ButtonAt(dialog, "RateButton").press();
        harness().frame();
        // The listener went with the dialog in that frame, so from here on only the handle and
        // shared state are read.
        EXPECT_FALSE(handle);
        EXPECT_EQ(engine().time().timeScale(), 1.0f);
        EXPECT_EQ(AdConstants::IsAdWasShowing, c.toStore);
        EXPECT_EQ(GetPref(engine().prefs(), PrefKeys::RATE_KEY), c.toStore ? 0 : 1);
    }
}

TEST_F(RateDialogsTest, AStarWhoseNameIsNoNumberChangesNothing) {
    engine::GameObject& dialog = Copy("Services/RateDialog");
    auto* listener = dialog.component<NativeAndroidRateDialogListener>().get();
    engine::GameObject& odd = engine().createObject("four");
    // The name is turned into a number before anything is stored, so the throw leaves index at its
    // starting 1 and the rate button disabled.
    EXPECT_THROW(listener->starsClicked(engine::handleOf(odd)), std::invalid_argument);
    EXPECT_EQ(listener->index, 1);
    EXPECT_FALSE(listener->rateButton->interactable);
}

TEST_F(RateDialogsTest, TheIosMenuShowsOkAfterAboutFiveSixthsOfASecondOfRealTime) {
    engine::GameObject& menu = Copy("Services/IOSRateMenu");
    const engine::Handle<engine::GameObject> handle = engine::handleOf(menu);
    auto* manager = menu.component<IOSRateMenuSupportManager>().get();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->txt_Loading->gameObject().activeSelf());
    EXPECT_FALSE(manager->txt_Ok->gameObject().activeSelf());
    // Five sixths of a second is about 0.83 s, so 0.8 s is still too early and the next 0.1 s
    // passes it. Scaled time stands at 0 here, so a scaled wait would never end.
    harness().runFor(0.8);
    EXPECT_FALSE(manager->txt_Ok->gameObject().activeSelf());
    harness().runFor(0.1);
    EXPECT_FALSE(manager->txt_Loading->gameObject().activeSelf());
    EXPECT_TRUE(manager->txt_Ok->gameObject().activeSelf());
    EXPECT_EQ(engine().time().timeScale(), 0.0f);
    ButtonAt(menu, "OkButton").press();
    harness().frame();
    EXPECT_FALSE(handle);
    EXPECT_EQ(engine().time().timeScale(), 1.0f);
}

}  // namespace
