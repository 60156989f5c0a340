// The main menu's small pieces on objects of their own: the animated panel switcher, the avatar
// cycler and the yes/no dialog.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/media/anim/animator.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/canvas/canvas.h"
#include "engine/media/media.h"
#include "garage/menu/gender_selector.h"
#include "garage/menu/menu_panel_manager.h"
#include "garage/menu/register_menu_components.h"
#include "garage/menu/universal_yes_no_panel.h"
#include "state/prefs/pref_access.h"
#include "support/engine_test.h"

namespace {

using Game::UI::UniversalYesNoPanel;

class MenuWidgets : public testsupport::EngineTest {
  protected:
    MenuWidgets() {
        // The menu's statics outlive a single test, so they are cleared before the engine is set
        // up and again in the destructor; otherwise a dialog instance from one test could be seen
        // by the next.
        ResetMenuStatics();
        testsupport::HarnessOptions options;
        // Both sets are needed: the media components supply the animators, audio sources and
        // canvas pieces, the menu's own supply the classes under test.
        options.registrations = {&engine::RegisterMediaComponents, &RegisterMenuComponents};
        reset(std::move(options));
        engine::mediaOf(engine());
    }
    ~MenuWidgets() override { ResetMenuStatics(); }

    engine::GameObject& Object(std::string name, bool active = true) {
        engine::GameObject& o = engine().createObject(std::move(name));
        o.SetActive(active);
        return o;
    }
    // A panel starts inactive, so one found open was activated by the manager and not by its
    // setup.
    engine::Animator& Panel(std::string name) {
        return Object(std::move(name), false).AddComponent<engine::Animator>();
    }
    // Open takes both an active object and the animator's parameter. A panel that is active but
    // never told to open counts as closed, and so does one whose object is off.
    static bool IsOpen(const engine::Animator& panel) {
        return panel.gameObject().activeSelf() && panel.getBool(MenuPanelManager::AnimKey);
    }
};

TEST_F(MenuWidgets, OnePanelIsOpenAtATimeAndSwitchingTheOpenOneGoesBackToTheFirst) {
    engine::Animator& first = Panel("First");
    engine::Animator& shop = Panel("Shop");
    engine::Animator& garage = Panel("Garage");
    engine::GameObject& host = Object("Panels");
    auto& click = host.AddComponent<engine::AudioSource>();
    // Without this the source could play by itself on start, and playCount would no longer count
    // just the panel changes.
    click.playOnAwake = false;
    click.clip = std::make_shared<engine::AudioClip>("Click", 0.2f);
    MenuPanelManager& panels = host.AddComponent<MenuPanelManager>();
    // Set before the first frame, because that frame is when the manager opens its first panel,
    // with the first click sound.
    panels.FirstOpen = engine::handleOf(first);
    frame();
    EXPECT_TRUE(IsOpen(first));
    EXPECT_EQ(panels.GetCurrentPanel().get(), &first);
    EXPECT_EQ(click.playCount(), 1);

    panels.OpenPanel(engine::handleOf(shop));
    EXPECT_FALSE(first.gameObject().activeSelf());
    // Checked apart from the object's state, since IsOpen would already be false if only one of
    // the two had been reset.
    EXPECT_FALSE(first.getBool("Open"));
    EXPECT_TRUE(IsOpen(shop));
    EXPECT_EQ(click.playCount(), 2);
    panels.OpenPanel(engine::handleOf(shop));
    EXPECT_EQ(click.playCount(), 2) << "the open panel again changes nothing";

    // Unlike OpenPanel, which ignores the panel already open, SwitchPanel acts as a toggle: it
    // closes the shop and returns to FirstOpen. The return is an opening like any other and brings
    // the third click: start, shop, back.
    panels.SwitchPanel(engine::handleOf(shop));
    EXPECT_FALSE(shop.gameObject().activeSelf());
    EXPECT_FALSE(shop.getBool("Open"));
    EXPECT_TRUE(IsOpen(first));
    EXPECT_EQ(panels.GetCurrentPanel().get(), &first);
    EXPECT_EQ(click.playCount(), 3);

    // A panel never shown before takes the parameter: it is activated first.
    panels.SwitchPanel(engine::handleOf(garage));
    EXPECT_FALSE(IsOpen(first));
    EXPECT_TRUE(IsOpen(garage));
    EXPECT_EQ(panels.GetCurrentPanel().get(), &garage);
}

TEST_F(MenuWidgets, WithoutAFirstPanelSwitchingTheOpenOneClosesIt) {
    engine::Animator& shop = Panel("Shop");
    MenuPanelManager& panels = Object("Panels").AddComponent<MenuPanelManager>();
    frame();
    EXPECT_FALSE(panels.GetCurrentPanel());
    panels.OpenPanel(engine::handleOf(shop));
    // With no FirstOpen to return to, the toggle just closes the shop and leaves no current panel.
    panels.SwitchPanel(engine::handleOf(shop));
    EXPECT_FALSE(shop.gameObject().activeSelf());
    EXPECT_FALSE(panels.GetCurrentPanel());
    panels.OpenPanel({});
    // The single error belongs to the empty handle; starting without a first panel and closing the
    // last one must log nothing.
    EXPECT_EQ(log().count(engine::LogLevel::Error), 1u);
}

TEST_F(MenuWidgets, TheFakeLoadingHidesAfterItsSecondsOfGameTime) {
    engine::GameObject& loading = Object("FakeLoading");
    MenuPanelManager& panels = Object("Panels").AddComponent<MenuPanelManager>();
    panels.FakeLoading = engine::handleOf(loading);
    frame();
    engine().time().setTimeScale(0.0f);
    panels.Fake_Loading_Off(2);
    // Five seconds at time scale 0 use up none of the two. After that 1.9 s is still short of the
    // mark, and 0.15 s more makes 2.05 s of game time, just past it.
    harness().runFor(5.0);
    EXPECT_TRUE(loading.activeSelf()) << "paused, no game time passes";
    engine().time().setTimeScale(1.0f);
    harness().runFor(1.9);
    EXPECT_TRUE(loading.activeSelf());
    harness().runFor(0.15);
    EXPECT_FALSE(loading.activeSelf());
}

TEST_F(MenuWidgets, TheAvatarsWrapAtBothEnds) {
    GenderSelector& avatars = Object("Avatars").AddComponent<GenderSelector>();
    std::vector<engine::GameObject*> genders;
    for (const char* name : {"A", "B", "C"}) {
        genders.push_back(&Object(name));
        avatars.Genders.push_back(engine::handleOf(*genders.back()));
    }
    // Joins the names of all active avatars, so two shown at once would read "AB" and none would
    // read as empty; comparing with one letter proves that exactly that one is shown.
    auto shown = [&] {
        std::string names;
        for (engine::GameObject* g : genders) {
            names += g->activeSelf() ? g->name() : "";
        }
        return names;
    };
    frame();
    EXPECT_EQ(shown(), "A");
    struct Press {
        void (GenderSelector::*change)();
        int index;
        const char* shown;
    };
    // The presses form a chain, each starting where the last one ended: back from 0 wraps to 2,
    // forward from 2 wraps to 0, then one full round forward passes through every avatar.
    const Press presses[] = {{&GenderSelector::PreviousGender, 2, "C"},
                             {&GenderSelector::NextGender, 0, "A"},
                             {&GenderSelector::NextGender, 1, "B"},
                             {&GenderSelector::NextGender, 2, "C"},
                             {&GenderSelector::NextGender, 0, "A"}};
    for (const Press& press : presses) {
        (avatars.*press.change)();
        EXPECT_EQ(avatars.GetCurrentGenderIndex(), press.index);
        EXPECT_EQ(shown(), press.shown);
    }
}

TEST_F(MenuWidgets, AnAvatarCyclerWithoutAvatarsOrWithAStrayIndexStaysSane) {
    GenderSelector& none = Object("None").AddComponent<GenderSelector>();
    GenderSelector& stray = Object("Stray").AddComponent<GenderSelector>();
    engine::GameObject& a = Object("A");
    engine::GameObject& b = Object("B");
    stray.Genders = {engine::handleOf(a), engine::handleOf(b)};
    // Past the end of a list of two; the first frame has to bring it back to 0 and show A alone.
    stray.currentIndex = 5;
    frame();
    // An empty list leaves nothing to wrap around, so both presses must return without stepping
    // and keep the index at 0.
    none.NextGender();
    none.PreviousGender();
    EXPECT_EQ(none.GetCurrentGenderIndex(), 0);
    EXPECT_EQ(stray.GetCurrentGenderIndex(), 0);
    EXPECT_TRUE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());
    // One error in total for both cyclers; the count does not tell which of them logged it.
    EXPECT_EQ(log().count(engine::LogLevel::Error), 1u);
}

// The dialog's pieces as a scene would hold them.
struct Dialog {
    // Plain pointers to things the engine owns, good only while the fixture's engine lives.
    UniversalYesNoPanel* panel;
    engine::GameObject* content;
    engine::GameObject* header;
    engine::Button* yes;
};

class YesNoDialog : public MenuWidgets {
  protected:
    Dialog Make() {
        // The content starts hidden and the header starts shown, the opposite of what the first
        // offer should leave, so both changes must come from DisplayOffer.
        engine::GameObject& content = Object("Content", false);
        engine::GameObject& header = Object("Header");
        auto& headerText = Object("HeaderText").AddComponent<engine::Text>();
        auto& message = Object("Message").AddComponent<engine::Text>();
        auto& yes = Object("Yes").AddComponent<engine::Button>();
        auto& panel = Object("YesNo").AddComponent<UniversalYesNoPanel>();
        panel.Content = engine::handleOf(content);
        panel.HeaderContent = engine::handleOf(header);
        panel.HeaderText = engine::handleOf(headerText);
        panel.MessageText = engine::handleOf(message);
        panel.YesButton = engine::handleOf(yes);
        return {&panel, &content, &header, &yes};
    }
};

TEST_F(YesNoDialog, TheHeaderShowsExactlyWhenOneIsGivenEvenAnEmptyOne) {
    Dialog d = Make();
    // No frame has run yet, so Instance must be set as soon as the component is added, before its
    // fields are filled in.
    EXPECT_EQ(UniversalYesNoPanel::Instance.get(), d.panel);
    struct Case {
        std::optional<std::string> header;
        bool disableYes;
    };
    // An empty string still counts as a header and shows an empty one; only nullopt hides it. The
    // true in the middle also makes the last case prove that a disabled yes button is enabled
    // again by the next offer.
    const Case cases[] = {{std::nullopt, false}, {"", true}, {"Offer", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header.value_or("(none)"));
        // Rewritten each round, so that without a header the text can be seen to stay untouched,
        // while "" must overwrite it.
        d.panel->HeaderText->text = "stale";
        d.panel->DisplayOffer(
            c.header, "Message", [] {}, {}, c.disableYes);
        EXPECT_TRUE(d.content->activeSelf());
        EXPECT_EQ(d.header->activeSelf(), c.header.has_value());
        EXPECT_EQ(d.panel->HeaderText->text, c.header.value_or("stale"));
        EXPECT_EQ(d.panel->MessageText->text, "Message");
        EXPECT_EQ(d.yes->interactable, !c.disableYes);
    }
    // The short form takes only a message and a yes answer. The header left showing by "Offer"
    // must go, and no answer for no is stored.
    d.panel->DisplayOffer("Short form", [] {});
    EXPECT_FALSE(d.header->activeSelf());
    EXPECT_TRUE(d.yes->interactable);
    EXPECT_FALSE(d.panel->hasNoAction());
}

TEST_F(YesNoDialog, YesKeepsTheDialogNoHidesItAndEachAnswerRunsOnce) {
    Dialog d = Make();
    std::vector<std::string> answers;
    auto offer = [&] {
        d.panel->DisplayOffer(
            "Head", "Question?", [&] { answers.push_back("yes"); },
            [&] { answers.push_back("no"); }, false);
    };
    offer();
    // The first yes uses up the whole question: the second yes finds nothing to run, and the no
    // after it hides the dialog without adding "no".
    d.panel->YesClick();
    d.panel->YesClick();
    d.panel->NoClick();
    EXPECT_EQ(answers, (std::vector<std::string>{"yes"}));
    EXPECT_FALSE(d.content->activeSelf()) << "no hides even with nothing to answer";

    offer();
    d.panel->NoClick();
    EXPECT_EQ(answers, (std::vector<std::string>{"yes", "no"}));
    EXPECT_FALSE(d.content->activeSelf());
    // It works the other way round too: once no has answered, the yes of that question is gone.
    d.panel->YesClick();
    EXPECT_EQ(answers.size(), 2u);

    offer();
    d.panel->HidePanel();
    d.panel->YesClick();
    EXPECT_EQ(answers.size(), 2u) << "hiding forgets the answers";
}

// An answer may ask the next question; the new question keeps its answers and stays shown.
TEST_F(YesNoDialog, AnAnswerThatAsksAgainKeepsTheNewQuestion) {
    Dialog d = Make();
    int confirmed = 0;
    // Here the no answer itself opens a new question. Were the panel to hide or to clear its
    // answers after running this one, "Really?" would vanish or lose its yes, so both have to come
    // first.
    d.panel->DisplayOffer(
        std::nullopt, "Sure?", {}, [&] { d.panel->DisplayOffer("Really?", [&] { ++confirmed; }); },
        false);
    d.panel->NoClick();
    EXPECT_TRUE(d.content->activeSelf());
    EXPECT_EQ(d.panel->MessageText->text, "Really?");
    // Replaces the "Really?" still on screen, whose yes was never pressed, so confirmed is still 0
    // here.
    d.panel->DisplayOffer(
        std::nullopt, "Sure?", [&] { d.panel->DisplayOffer("Really?", [&] { ++confirmed; }); }, {},
        false);
    // The first yes only asks again and the second one answers the new question, which gives the
    // single confirmation. Clearing after the first answer ran would leave the count at 0.
    d.panel->YesClick();
    d.panel->YesClick();
    EXPECT_EQ(confirmed, 1);
}

}  // namespace
