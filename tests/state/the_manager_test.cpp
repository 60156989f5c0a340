/*
 * Checks the static TheManager, whose answers come partly from the engine's preferences and partly
 * from its own static fields. A test stores raw values under the preference keys or sets the
 * statics, calls a reader, and compares the result with a table of inputs and expected values.
 * Writers are checked the other way round, by reading the key they should have changed. Because
 * the statics outlive a test, the fixture resets them around each one. Many tables include inputs
 * outside the normal range, so the clamping at the int limits and the answers for unknown levels
 * are fixed too.
 */
#include "state/the_manager.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <utility>

#include "engine/base/prefs.h"
#include "engine/core/engine.h"

namespace {

// gtest builds a new fixture object for each test, so the engine and its preferences start fresh.
// prefs is a reference into engine and has to stay declared after it, since members are
// initialised in declaration order.
struct TheManagerTest : ::testing::Test {
    engine::Engine engine{engine::EngineConfig{}};
    engine::Prefs& prefs = engine.prefs();

    // Resetting before the test as well protects it from statics left by code outside this
    // fixture. TearDown runs before the engine member is destroyed, so object handles held in the
    // statics are dropped while their engine still exists.
    void SetUp() override { TheManager::Reset(); }
    void TearDown() override { TheManager::Reset(); }
};

// Nothing is stored beforehand, so these are the answers for absent keys.
TEST_F(TheManagerTest, FreshInstallStartsAtTheBottomOfEveryScale) {
    EXPECT_EQ(TheManager::currentLevelPoint(), 0);
    EXPECT_EQ(TheManager::currentLevel(), 0);
    EXPECT_EQ(TheManager::currentCup(), 0);
    EXPECT_EQ(TheManager::currentLeague(TheManager::currentCup()), "UNRANKED");
    EXPECT_EQ(TheManager::currentEventLevel("UNRANKED"), 0);
    EXPECT_EQ(TheManager::desiredCashBet(), 100);
    EXPECT_EQ(TheManager::currentBonus(), 0);
    EXPECT_EQ(TheManager::cupReward(), 3);
    // The two values tested fit (5 + event level) / 30: 5/30 here at level 0, and 7/30 at level 2
    // in the event table test.
    EXPECT_FLOAT_EQ(TheManager::loseDifficulty(), 5.0f / 30.0f);
    EXPECT_EQ(TheManager::lastWatchedRewarded, -1800.0f);
    EXPECT_EQ(TheManager::maxNosTank, 100.0f);
    // Reading a missing key must not write its default back, so the store is still empty after the
    // reads above.
    EXPECT_TRUE(prefs.keys().empty());
}

// The level is the whole part of sqrt(points / 400), and negative totals count as level 0. For
// 3599 points the root is just under 3, giving 2; 3600 gives exactly 3.
TEST_F(TheManagerTest, LevelFollowsTheSquareRootOfThePoints) {
    struct Case {
        int points;
        int level;
    };
    // The pair around 16810000, which is 400 x 205 x 205, guards the precision. As a float,
    // 16809999 rounds up to 16810000 and would give level 205 one point early, so the calculation
    // needs more than float.
    const Case cases[] = {{0, 0},          {399, 0},        {400, 1},          {3599, 2},
                          {3600, 3},       {40000, 10},     {-50, 0},          {-1000000, 0},
                          {16809999, 204}, {16810000, 205}, {2147483647, 2317}};
    for (const Case& c : cases) {
        prefs.setInt("LevelPoint", c.points);
        EXPECT_EQ(TheManager::currentLevel(), c.level) << c.points;
    }
    // The inverse is 400 x level x level: level 3 needs 3600 points and level 10 needs 40000.
    const int required[][2] = {{0, 0}, {1, 400}, {3, 3600}, {10, 40000}};
    for (const auto& r : required) {
        EXPECT_EQ(TheManager::requiredLevelPointForLevel(r[0]), r[1]) << r[0];
    }
    // 3700 points is level 3, which starts at 3600, while level 4 starts at 6400. The span between
    // them is 2800, of which 100 points are already earned.
    prefs.setInt("LevelPoint", 3700);
    EXPECT_EQ(TheManager::LevelPointDifference(), 6400 - 3600);
    EXPECT_EQ(TheManager::LevelPointTowardsNextLevel(), 100);
}

// The product is formed in float and rounded half to even: 12.5 gives 12, 13.5 gives 14.
TEST_F(TheManagerTest, AddLevelPointsRoundsTheProductHalfToEven) {
    struct Case {
        float multiplier;
        float points;
        int added;
    };
    // The rows with multiplier 1 isolate the rounding: 2.5 goes down to 2 and 3.5 up to 4, where
    // rounding half up would give 3 and 4.
    const Case cases[] = {{1.25f, 10, 12}, {1.35f, 10, 14}, {1.0f, 2.5f, 2},
                          {1.0f, 3.5f, 4}, {0.0f, 10, 0},   {1.1f, 10, 11}};
    // The multiplier is looked up under the car ID followed by "CurrentCarPointMultiplier", so
    // this ID has to match the "010" in the keys below.
    TheManager::currentCarID = "010";
    for (const Case& c : cases) {
        // Put back to 100 for every row, because AddLevelPoints adds to the stored total and the
        // rows would otherwise build on each other.
        prefs.setInt("LevelPoint", 100);
        prefs.setFloat("010CurrentCarPointMultiplier", c.multiplier);
        TheManager::AddLevelPoints(c.points);
        EXPECT_EQ(prefs.getInt("LevelPoint"), 100 + c.added) << c.multiplier << " x " << c.points;
    }
    // Totals at the ends of the int range stay there.
    const struct {
        int stored;
        float points;
        int total;
    } limits[] = {{2147483640, 100, 2147483647},
                  {-2147483640, -100, -2147483647 - 1},
                  {100, std::numeric_limits<float>::infinity(), 2147483647},
                  {100, std::numeric_limits<float>::quiet_NaN(), 100}};
    // Adding 100 to 2147483640 would overflow an int, so the total stops at 2147483647, and
    // likewise at the lower end. Infinity also ends at the upper limit, while NaN adds nothing and
    // leaves 100.
    for (const auto& l : limits) {
        prefs.setFloat("010CurrentCarPointMultiplier", 1.0f);
        prefs.setInt("LevelPoint", l.stored);
        TheManager::AddLevelPoints(l.points);
        EXPECT_EQ(prefs.getInt("LevelPoint"), l.total) << l.stored;
    }
    // The attraction factor joins the multiplier when present.
    prefs.setInt("LevelPoint", 0);
    prefs.setFloat("010CurrentCarPointMultiplier", 1.0f);
    // An attraction of 50 turns 10 points into 15, which fits a factor of 1 + 50/100. This step
    // comes last because the key stays stored and would scale the rows above as well.
    prefs.setFloat("010CurrentCarAttraction", 50.0f);
    TheManager::AddLevelPoints(10);
    EXPECT_EQ(prefs.getInt("LevelPoint"), 15);
}

// A league begins at its cup count inclusive: 4 cups are still UNRANKED and 5 are NOVICE. The
// starting counts are the requiredCups values listed in the reset test, so a change there has to
// be made here too. Negative counts fall into the lowest league.
TEST_F(TheManagerTest, LeagueBoundaries) {
    struct Case {
        int cups;
        const char* league;
    };
    const Case cases[] = {{-5, "UNRANKED"}, {0, "UNRANKED"},     {4, "UNRANKED"},
                          {5, "NOVICE"},    {49, "NOVICE"},      {50, "ROOKIE"},
                          {199, "ROOKIE"},  {200, "COMPETITOR"}, {500, "CHALLENGER"},
                          {1200, "RACER"},  {2000, "PRO"},       {3100, "SUPERIOR"},
                          {4500, "MASTER"}, {6000, "CHAMPION"},  {7899, "CHAMPION"},
                          {7900, "LEGEND"}, {100000, "LEGEND"}};
    for (const Case& c : cases) {
        EXPECT_EQ(TheManager::currentLeague(c.cups), c.league) << c.cups;
    }
}

// Rows by stored event level, including levels outside the tables.
TEST_F(TheManagerTest, EventLevelTables) {
    struct Row {
        int level;
        int cupReward;
        int bonus;
        int bet;
        int cupDifference;
    };
    // cupDifference is the gap between neighbouring requiredCups entries: level 2 gives 200 - 50 =
    // 150. Level 10 is the last and has no next entry, hence 0. Levels -1 and 11 get the fallback
    // answers, no reward and no bonus but still a bet of 100.
    const Row rows[] = {
        {-1, 0, 0, 100, 0},         {0, 3, 0, 100, 5},          {1, 7, 100, 100, 45},
        {2, 11, 200, 200, 150},     {3, 21, 400, 500, 300},     {4, 52, 600, 1000, 700},
        {5, 55, 800, 1500, 800},    {6, 80, 1000, 2000, 1100},  {7, 105, 1200, 3000, 1400},
        {8, 125, 1500, 4000, 1500}, {9, 150, 2000, 6000, 1900}, {10, 300, 3000, 10000, 0},
        {11, 0, 0, 100, 0},
    };
    for (const Row& r : rows) {
        prefs.setInt("CurrentEventLevel", r.level);
        EXPECT_EQ(TheManager::cupReward(), r.cupReward) << r.level;
        EXPECT_EQ(TheManager::currentBonus(), r.bonus) << r.level;
        EXPECT_EQ(TheManager::desiredCashBet(), r.bet) << r.level;
        EXPECT_EQ(TheManager::cupDifference(), r.cupDifference) << r.level;
    }
    prefs.setInt("CurrentEventLevel", 2);
    prefs.setInt("Cup", 70);
    // Event level 2 begins at 50 cups, so 70 cups are 20 into it.
    EXPECT_EQ(TheManager::cupTowardsNextLeague(), 20);
    // The heat does not grow in step with its argument: 1000 gives 5, five times as much gives
    // just 6, and a negative amount gives 0.
    EXPECT_EQ(TheManager::currentChallengeHeat(1000), 5);
    EXPECT_EQ(TheManager::currentChallengeHeat(5000), 6);
    EXPECT_EQ(TheManager::currentChallengeHeat(-400), 0);
    EXPECT_FLOAT_EQ(TheManager::loseDifficulty(), 7.0f / 30.0f);
    EXPECT_EQ(TheManager::performancePackRequiredLevel(3), 5);
    // A damaged cup count at the bottom of the int range stays there.
    prefs.setInt("Cup", -2147483647 - 1);
    // The event level is still 2, so this takes 50 away from the smallest int. The result has to
    // stay at that limit instead of wrapping round to a large positive number.
    EXPECT_EQ(TheManager::cupTowardsNextLeague(), -2147483647 - 1);
    EXPECT_EQ(TheManager::performancePackRequiredLevel(-2147483647 - 1), -2147483647 - 1);
}

TEST_F(TheManagerTest, LeagueNumberTables) {
    struct Row {
        int league;
        int cash;
        int sp;
        int promotion;
    };
    // The fallback for numbers outside 0 to 10 differs from league 0: -1 and 11 give 0 cash, 500
    // SP and a promotion bonus of 500, whereas league 0 gives 0, 200 and 0.
    const Row rows[] = {{-1, 0, 500, 500},     {0, 0, 200, 0},          {1, 100, 500, 1000},
                        {5, 800, 2000, 20000}, {9, 2000, 7000, 100000}, {10, 3000, 10000, 200000},
                        {11, 0, 500, 500}};
    for (const Row& r : rows) {
        EXPECT_EQ(TheManager::bonusCashForLeague(r.league), r.cash) << r.league;
        EXPECT_EQ(TheManager::bonusSPForLeague(r.league), r.sp) << r.league;
        EXPECT_EQ(TheManager::bonusCashForLeaguePromotion(r.league), r.promotion) << r.league;
    }
}

TEST_F(TheManagerTest, PricesScaleWithTheCarLevel) {
    struct Row {
        int carLevel;
        int price;
        int part;
        int paint;
    };
    // A part costs 4 x price x level x level and paint costs price x level: at level 7 and price
    // 10 that is 1960 and 70. The last two rows exceed the int range in both directions and stop
    // at its ends.
    const Row rows[] = {{3, 100, 3600, 300},
                        {0, 100, 0, 0},
                        {1, 25, 100, 25},
                        {7, 10, 1960, 70},
                        {100000, 100000, 2147483647, 2147483647},
                        {100000, -100000, -2147483647 - 1, -2147483647 - 1}};
    for (const Row& r : rows) {
        // The car level is a static field, not a preference, so it is set directly before the two
        // calls.
        TheManager::currentCarLevel = r.carLevel;
        EXPECT_EQ(TheManager::partPrice(r.price), r.part) << r.carLevel;
        EXPECT_EQ(TheManager::paintPrice(r.price), r.paint) << r.carLevel;
    }
}

TEST_F(TheManagerTest, AccessorsReadTheirKeys) {
    TheManager::theGameHour = 23.0f;
    // The argument is in minutes and the clock wraps at 24: 23 h plus 90 minutes is 24.5, which
    // becomes 0.5.
    TheManager::UpdateGameHour(90);
    EXPECT_FLOAT_EQ(TheManager::theGameHour, 0.5f);
    TheManager::UpdateGameHour(30);
    EXPECT_FLOAT_EQ(TheManager::theGameHour, 1.0f);

    prefs.setInt("CurrentGraphicsLevel", 2);
    prefs.setInt("CurrentGearShiftingType", 1);
    EXPECT_EQ(TheManager::currentGraphicsLevel(), 2);
    EXPECT_EQ(TheManager::currentGearShiftingType(), 1);
    TheManager::SetControllerType("Tilt");
    EXPECT_EQ(prefs.getString("ControllerType"), "Tilt");
}

// The readers take their prefix from the stored "CurrentPlayerName"; AddLevelPoints writes under
// the static currentPlayerName. With nothing stored both are the bare keys.
TEST_F(TheManagerTest, PlayerKeysFollowTheirOwnPrefix) {
    prefs.setInt("LevelPoint", 400);
    prefs.setInt("Cup", 5);
    prefs.setInt("P1LevelPoint", 3600);
    prefs.setInt("P1Cup", 50);
    struct Case {
        const char* stored;  // nullptr: "CurrentPlayerName" absent
        int points;
        int level;
        int cups;
    };
    // The row order matters: the absent case has to come first, because once "CurrentPlayerName"
    // is stored it stays for the following rows.
    const Case cases[] = {{nullptr, 400, 1, 5}, {"", 400, 1, 5}, {"P1", 3600, 3, 50}};
    for (const Case& c : cases) {
        if (c.stored != nullptr) {
            prefs.setString("CurrentPlayerName", c.stored);
        }
        EXPECT_EQ(TheManager::currentLevelPoint(), c.points) << c.points;
        EXPECT_EQ(TheManager::currentLevel(), c.level) << c.points;
        EXPECT_EQ(TheManager::currentCup(), c.cups) << c.points;
    }
    TheManager::currentCarID = "010";
    prefs.setFloat("010CurrentCarPointMultiplier", 1.0f);
    // The static name now differs from the stored "P1", which shows which of the two the writer
    // follows. The missing P2 total counts as 0 and becomes 7, while the P1 total stays at 3600.
    TheManager::currentPlayerName = "P2";
    TheManager::AddLevelPoints(7);
    EXPECT_EQ(prefs.getInt("P2LevelPoint"), 7);
    EXPECT_EQ(prefs.getInt("P1LevelPoint"), 3600);
}

// lastWatchedRewarded stays -1800, so the offer opens as soon as any game time has passed.
TEST_F(TheManagerTest, RewardedVideoIsOfferedOnceHalfAnHourHasPassedSinceTheLastOne) {
    // The comparison is strict: 0 - (-1800) equals the limit and does not count as past it. The
    // single frame below tips it over.
    EXPECT_FALSE(TheManager::shouldRewardedVideoEnabled()) << "exactly 1800 s at game time 0";
    engine.runFrame(1.0f / 60.0f);
    EXPECT_TRUE(TheManager::shouldRewardedVideoEnabled());
    TheManager::lastWatchedRewarded = 0;
    EXPECT_FALSE(TheManager::shouldRewardedVideoEnabled());
}

// The fields are first given values that differ from the initial ones, covering strings, tables,
// flags, numbers and handles, so a field that Reset misses shows up below.
TEST_F(TheManagerTest, ResetRestoresTheInitialValues) {
    TheManager::currentCarID = "020";
    TheManager::requiredCups[3] = 1;
    TheManager::leagues[0] = "X";
    TheManager::menu = true;
    TheManager::lastWatchedRewarded = 5;
    TheManager::softnessMultiplier = 2;
    TheManager::carInstantiated = true;
    // A live object is used so that the handle is set before Reset; an empty one would pass the
    // check below without being cleared.
    TheManager::refs.rims[1] = engine::handleOf(engine.createObject("Rim"));
    TheManager::Reset();
    EXPECT_EQ(TheManager::currentCarID, "");
    EXPECT_FALSE(TheManager::menu);
    EXPECT_FALSE(TheManager::carInstantiated);
    EXPECT_FALSE(TheManager::refs.rims[1]);
    // Both lists must come back with four slots, so that an index such as rims[1] remains valid
    // after a reset.
    EXPECT_EQ(TheManager::refs.rims.size(), 4u);
    EXPECT_EQ(TheManager::refs.tires.size(), 4u);

    const std::array<std::string, 11> leagues = {"UNRANKED",   "NOVICE",   "ROOKIE", "COMPETITOR",
                                                 "CHALLENGER", "RACER",    "PRO",    "SUPERIOR",
                                                 "MASTER",     "CHAMPION", "LEGEND"};
    const std::array<int, 11> cups = {0, 5, 50, 200, 500, 1200, 2000, 3100, 4500, 6000, 7900};
    EXPECT_EQ(TheManager::leagues, leagues);
    EXPECT_EQ(TheManager::requiredCups, cups);
    // The pairs copy the fields here, after Reset. Two of them, softnessMultiplier and
    // lastWatchedRewarded, were changed above; the others are compared with their starting values.
    const std::pair<float, float> constants[] = {
        {TheManager::widthFactorForWideBodies, 0.05f},
        {TheManager::maxNosTank, 100.0f},
        {TheManager::brakeLightsOnDefaultEmmision, 0.5f},
        {TheManager::softnessMultiplier, 0.92f},
        {TheManager::paintMetallic, 0.0f},
        {TheManager::defaultRigidDrag, 0.1f},
        {TheManager::lastWatchedRewarded, -1800.0f},
        {TheManager::currentWideBodyWidth, 0.0f},
    };
    for (const auto& [value, initial] : constants) {
        EXPECT_EQ(value, initial);
    }
}

}  // namespace
