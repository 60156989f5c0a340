// The current car's saved choices and the car data read from its template.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "state/car/stock_car_properties.h"
#include "state/the_manager.h"
#include "state_engine.h"

namespace {

using state_test::StateEngine;

// A fresh engine is built for each test and started before the body runs. prefs must stay declared
// after game, because members are initialised in declaration order and the reference is taken from
// game. If the ASSERT in SetUp fails, gtest skips the test body.
struct CarValues : ::testing::Test {
    StateEngine game{state_test::StateTestContent()};
    engine::Prefs& prefs = game->prefs();
    void SetUp() override { ASSERT_TRUE(game->start()); }

    // Keys begin with the car id, so saving for "020" writes "020CurrentRimID" and its siblings,
    // and two cars never share a key. The values must stay in step with ExpectParts, which checks
    // the same eleven choices after a load.
    void SavePartsOf(const std::string& id) {
        prefs.setString(id + "CurrentRimType", "Sport");
        prefs.setString(id + "CurrentRimID", "006");
        prefs.setString(id + "CurrentTireSizeID", "030");
        prefs.setString(id + "CurrentTireType", "Standard");
        prefs.setString(id + "CurrentHoodID", "h2");
        prefs.setString(id + "CurrentRoofScoopID", "r1");
        prefs.setString(id + "CurrentSpoilerID", "s4");
        prefs.setString(id + "CurrentVinylName", "000");
        prefs.setString(id + "CurrentVinylType", "Plain");
        prefs.setString(id + "CurrentWindowStickerID", "w3");
        prefs.setString(id + "CurrentTireSideID", "t5");
    }
    static void ExpectParts() {
        EXPECT_EQ(TheManager::currentRimType, "Sport");
        EXPECT_EQ(TheManager::currentRimID, "006");
        EXPECT_EQ(TheManager::currentTireSizeID, "030");
        EXPECT_EQ(TheManager::currentTireType, "Standard");
        EXPECT_EQ(TheManager::currentHoodID, "h2");
        EXPECT_EQ(TheManager::currentRoofScoopID, "r1");
        EXPECT_EQ(TheManager::currentSpoilerID, "s4");
        // This id is filled from the key ending in CurrentVinylName, so the saved key and the
        // field differ in name.
        EXPECT_EQ(TheManager::currentVinylID, "000");
        EXPECT_EQ(TheManager::currentVinylType, "Plain");
        EXPECT_EQ(TheManager::currentWindowStickerID, "w3");
        EXPECT_EQ(TheManager::currentTireSideID, "t5");
    }
};

TEST_F(CarValues, ReadsTheSavedCarItsLevelAndItsParts) {
    prefs.setString("CurrentCarID", "020");
    SavePartsOf("020");
    TheManager::GetCurrentCarValues(true);
    EXPECT_EQ(TheManager::currentCarID, "020");
    // The test saves no level, so the 7 has to come from the template of car 020.
    EXPECT_EQ(TheManager::currentCarLevel, 7);
    ExpectParts();

    // Without re-reading the id, the id already set is used.
    SavePartsOf("030");
    // CurrentCarID in the preferences still says "020". If the call below read it again, the id
    // would go back to "020" and the rim would come out as "999" instead of "006".
    prefs.setString("020CurrentRimID", "999");
    TheManager::currentCarID = "030";
    TheManager::GetCurrentCarValues(false);
    EXPECT_EQ(TheManager::currentCarID, "030");
    ExpectParts();
}

// A car whose template is gone must not stop the Loader: it is reported, and everything else
// still loads.
TEST_F(CarValues, AMissingCarTemplateIsReportedAndThePartsStillLoad) {
    // A level set beforehand shows that a missing template leaves the old value alone: it is still
    // 4 after the load, not reset to 0.
    TheManager::currentCarLevel = 4;
    prefs.setString("CurrentCarID", "777");
    SavePartsOf("777");
    TheManager::GetCurrentCarValues(true);
    EXPECT_EQ(TheManager::currentCarID, "777");
    EXPECT_EQ(TheManager::currentCarLevel, 4);
    ExpectParts();
    EXPECT_TRUE(game->log().containsSubstring(engine::LogLevel::Error, "CarPrefabs/777_Car"));

    // Nothing saved yet (a fresh install on its way through the Loader): a warning only.
    prefs.deleteAll();
    // The first half logged an error for car 777, which would spoil the count of zero errors
    // below.
    game->log().clear();
    TheManager::GetCurrentCarValues(true);
    // The earlier load left "777" and "006" in these fields, so empty text shows that absent keys
    // overwrite old values.
    EXPECT_EQ(TheManager::currentCarID, "");
    EXPECT_EQ(TheManager::currentRimID, "");
    EXPECT_EQ(game->log().count(engine::LogLevel::Error), 0u);
}

TEST_F(CarValues, TemplateCarriesItsDataAndCountsRewardedVideos) {
    auto car = game->resources().loadObject("CarPrefabs/020_Car");
    ASSERT_TRUE(car);
    auto stock = car->component<StockCarProperties>();
    ASSERT_TRUE(stock);
    EXPECT_EQ(stock->carID, "020");
    EXPECT_EQ(stock->price, 45000);
    EXPECT_EQ(stock->stockTorque, 3200.0f);
    EXPECT_EQ(stock->stockRimID, "006");
    EXPECT_EQ(stock->weight, 1320.0f);
    EXPECT_FLOAT_EQ(stock->stockColor.r, 0.8f);
    EXPECT_FALSE(stock->tiresFirst[3]);

    struct Step {
        int watched;
        bool unlocked;
    };
    EXPECT_EQ(stock->VideosWatched(), 0);
    // The steps go past the limit on purpose: 2 is still locked, 3 unlocks, and 5 stays unlocked,
    // so a test for exactly 3 would fail. Each call replaces the count and does not add to it,
    // since the last step reads 5 and not 11.
    for (const Step s : {Step{1, false}, Step{2, false}, Step{3, true}, Step{5, true}}) {
        stock->SetVideosWatched(s.watched);
        EXPECT_EQ(prefs.getInt("020VideosWatched"), s.watched);
        EXPECT_FALSE(prefs.hasUnsavedChanges()) << "a rewarded video counts at once";
        EXPECT_EQ(stock->VideosWatched(), s.watched);
        EXPECT_EQ(stock->IsVideoUnlocked(), s.unlocked) << s.watched;
    }
}

TEST_F(CarValues, EventParentIsMadeFromItsTemplateAtTheOrigin) {
    TheManager::EventParentInstantiate();
    ASSERT_TRUE(TheManager::refs.currentEventParent);
    engine::GameObject& parent = *TheManager::refs.currentEventParent;
    EXPECT_EQ(parent.name(), "EventsParent");
    // The parent must be a copy placed in the scene, not the loaded template itself.
    EXPECT_FALSE(parent.isTemplate());
    EXPECT_EQ(parent.transform().position().x, 0.0f);
    EXPECT_EQ(parent.transform().position().z, 0.0f);
    EXPECT_EQ(parent.childCount(), 1);
}

// Content without the template: reported, and no parent is made.
TEST(EventParent, AMissingTemplateIsReported) {
    StateEngine game(state_test::StateTestContent() / "bare");  // a build without resources
    ASSERT_TRUE(game->start());
    TheManager::EventParentInstantiate();
    EXPECT_FALSE(TheManager::refs.currentEventParent);
    EXPECT_TRUE(game->log().containsSubstring(engine::LogLevel::Error,
                                              "\"Events/EventsParent\" not found"));
}

}  // namespace
