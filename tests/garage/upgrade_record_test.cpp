// The compact upgrade screen and its stored record "CarSaveData", on a screen built in the
// test over the two-car garage.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/media/canvas/canvas.h"
#include "garage/customisation/car_upgrade_manager.h"
#include "garage/customisation/upgrade_record.h"
#include "garage_scene.h"

namespace {

using garage_test::GarageScene;
using upgrade_record::CarData;
using upgrade_record::CarSaveData;
using upgrade_record::CarSaveManager;

// The tests compare stored text exactly, so field order, spacing and the empty paintColor array
// all matter. An entry carries no car id: entry k belongs to car k by position, and reordering the
// cars would hand their levels to one another.
constexpr const char* kFreshEntry =
    R"({"topSpeedLevel":0,"enginePowerLevel":0,"brakingPowerLevel":0,"torqueLevel":0,)"
    R"("selectedTyreIndex":0,"selectedColorIndex":0,"paintColor":[]})";

std::string Record(const std::string& entries) {
    return R"({"items":[)" + entries + "]}";
}

// Opens the garage first and then builds the screen on an inactive object, so that a test can
// still change cars or cash before Enable starts it. The raw pointers belong to the scene's
// engine, so the GarageScene must outlive this struct.
struct RecordScreen {
    explicit RecordScreen(GarageScene& s, int carCount = 2) : scene(s) {
        s.Open();
        s.frames(2);
        engine::GameObject& object = s.engine().createObject("UpgradeRecord");
        // Must come before the components are added: an active object could start the screen while
        // its car list and text handles are still empty.
        object.SetActive(false);
        cash = &object.AddComponent<engine::Text>();
        engine::GameObject& statObject = s.engine().createObject("Stats");
        stats = &statObject.AddComponent<engine::Text>();
        screen = &object.AddComponent<CarUpgradeManager>();
        // There are three ids, so carCount may be at most 3.
        const char* ids[] = {"010", "020", "030"};
        for (int k = 0; k < carCount; ++k) {
            auto car = std::make_shared<CarData>();
            car->carID = ids[k];
            screen->allCars.push_back(car);
        }
        screen->cashText = engine::handleOf(*cash);
        screen->statText = engine::handleOf(*stats);
        root = &object;
    }
    void Enable() { root->SetActive(true); }
    std::string Stored() { return scene.prefs().getString("CarSaveData"); }
    // Without a newline, find returns npos and substr gives back the whole text, so a single-line
    // label works too.
    std::string FirstStatLine() { return stats->text.substr(0, stats->text.find('\n')); }
    bool Logged(const char* text) {
        return scene.engine().log().contains(engine::LogLevel::Info, text);
    }

    GarageScene& scene;
    engine::GameObject* root = nullptr;
    engine::Text* cash = nullptr;
    engine::Text* stats = nullptr;
    CarUpgradeManager* screen = nullptr;
};

TEST(UpgradeRecord, AFirstStartWritesOneEntryPerCarAtOnce) {
    GarageScene s;
    RecordScreen r(s);
    // Taken before Enable, so the higher count afterwards shows that the new record was flushed
    // and not just set in memory.
    const int flushes = s.prefs().flushCount();
    r.Enable();
    const std::string expected = Record(std::string(kFreshEntry) + "," + kFreshEntry);
    EXPECT_EQ(r.Stored(), expected);
    EXPECT_GT(s.prefs().flushCount(), flushes);
    EXPECT_TRUE(r.Logged(("Car data saved: " + expected).c_str()));
    EXPECT_EQ(r.cash->text, "Cash: $1000");
    EXPECT_EQ(r.stats->text,
              "Top Speed: 100 (Lv 0)\nEngine Power: 100 (Lv 0)\nBraking: 100 (Lv 0)\n"
              "Torque: 100 (Lv 0)");
}

TEST(UpgradeRecord, FiveLevelsCostOneThousandAndTheSixthIsRefused) {
    GarageScene s;
    RecordScreen r(s);
    r.Enable();
    // The price starts at 100 and rises by 50 a level: 100 + 150 + 200 + 250 + 300 = 1000, exactly
    // the starting cash. The value gains 10 a level, from 100 to 150.
    for (int k = 0; k < 5; ++k) {
        r.screen->UpgradeTopSpeed();
    }
    EXPECT_EQ(r.screen->playerCash, 0);
    EXPECT_EQ(r.cash->text, "Cash: $0");
    EXPECT_EQ(r.FirstStatLine(), "Top Speed: 150 (Lv 5)");
    // The cash is refilled so that the sixth upgrade can be refused for its level alone. With 0
    // cash, the refusal would not show which limit applied.
    r.screen->playerCash = 10000;
    r.screen->UpgradeTopSpeed();
    EXPECT_TRUE(r.Logged("Max level reached!"));
    EXPECT_EQ(r.screen->playerCash, 10000);
    EXPECT_EQ(r.Stored(), Record(R"({"topSpeedLevel":5,"enginePowerLevel":0,"brakingPowerLevel":0,)"
                                 R"("torqueLevel":0,"selectedTyreIndex":0,"selectedColorIndex":0,)"
                                 R"("paintColor":[]},)" +
                                 std::string(kFreshEntry)));
}

TEST(UpgradeRecord, TooLittleCashOnlyLogs) {
    GarageScene s;
    RecordScreen r(s);
    r.Enable();
    r.screen->UpgradeBraking();  // 100
    r.screen->playerCash = 120;  // level 1 costs 150
    const std::string before = r.Stored();
    r.screen->UpgradeBraking();
    EXPECT_TRUE(r.Logged("Not enough cash!"));
    EXPECT_EQ(r.screen->playerCash, 120);
    EXPECT_EQ(r.Stored(), before);
}

TEST(UpgradeRecord, ColourAndTyreChoicesKeepTheirFormsAndSurviveAnUpgrade) {
    GarageScene s;
    RecordScreen r(s);
    r.Enable();
    // The record keeps the raw index -2 while the car itself gets 0. A negative tyre index is
    // dropped entirely, so the earlier choice of 2 stays. The torque upgrade then rewrites the
    // record and must carry both choices along.
    r.screen->ChangePaintColor(-2);
    EXPECT_EQ(r.screen->saveDataList[0].selectedColorIndex, -2);
    EXPECT_EQ(r.screen->allCars[0]->selectedColor, 0);
    r.screen->ChangeTyre(2);
    EXPECT_TRUE(r.Logged("Changed tyre to index: 2"));
    r.screen->ChangeTyre(-1);  // ignored
    r.screen->UpgradeTorque();
    EXPECT_EQ(r.Stored(), Record(R"({"topSpeedLevel":0,"enginePowerLevel":0,"brakingPowerLevel":0,)"
                                 R"("torqueLevel":1,"selectedTyreIndex":2,"selectedColorIndex":-2,)"
                                 R"("paintColor":[]},)" +
                                 std::string(kFreshEntry)));
}

TEST(UpgradeRecord, TheStoredRecordSelectsTheCurrentCarAndFillsTheManagerLevels) {
    GarageScene s;
    s.prefs().setString("CurrentCarID", "020");
    // These levels live under the car's own keys, apart from the record. Enabling the screen has
    // to load both: the record into its cars and these into TheManager.
    s.prefs().setInt("020CurrentEngineLevel", 3);
    s.prefs().setInt("020CurrentChassisLevel", 2);
    s.prefs().setString(
        "CarSaveData", Record(std::string(kFreshEntry) +
                              R"(,{"topSpeedLevel":2,"selectedTyreIndex":-4,"paintColor":[0.5]})"));
    RecordScreen r(s);
    r.Enable();
    EXPECT_EQ(r.screen->selectedCarIndex, 1);
    EXPECT_EQ(r.screen->allCars[1]->topSpeed.currentLevel, 2);
    EXPECT_EQ(r.screen->allCars[1]->selectedTyre, 0);
    EXPECT_EQ(r.FirstStatLine(), "Top Speed: 120 (Lv 2)");
    EXPECT_EQ(TheManager::currentEngineLevel, 3);
    EXPECT_EQ(TheManager::currentChassisLevel, 2);
    // Reading changes nothing stored.
    EXPECT_EQ(r.Stored(),
              Record(std::string(kFreshEntry) +
                     R"(,{"topSpeedLevel":2,"selectedTyreIndex":-4,"paintColor":[0.5]})"));
    r.screen->SelectCar(0);
    EXPECT_EQ(r.FirstStatLine(), "Top Speed: 100 (Lv 0)");
}

TEST(UpgradeRecord, AShortRecordGrowsFromTheCarsAndADamagedOneIsLeftUntilTheNextSave) {
    struct Case {
        const char* stored;
        bool damaged;
    } cases[] = {
        {R"({"items":[{"topSpeedLevel":4}]})", false},
        {"{\"items\":[", true},
        {R"({"things":[]})", true},
        {"[1,2]", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        GarageScene s;
        s.prefs().setString("CarSaveData", c.stored);
        RecordScreen r(s, 3);
        // Set before Enable so that a filled-in entry can be told from a blank one: the third
        // entry must take torque level 1 from its car.
        r.screen->allCars[2]->torque.currentLevel = 1;
        r.Enable();
        ASSERT_EQ(r.screen->saveDataList.size(), 3u);
        EXPECT_EQ(r.screen->saveDataList[0].topSpeedLevel, c.damaged ? 0 : 4);
        EXPECT_EQ(r.screen->saveDataList[2].torqueLevel, 1);
        EXPECT_EQ(r.Stored(), c.stored);
        EXPECT_GE(
            s.engine().log().count(c.damaged ? engine::LogLevel::Error : engine::LogLevel::Warning),
            1u);
        // Upgrading the last car makes the screen save, which replaces even a damaged record with
        // a readable one of three entries.
        r.screen->SelectCar(2);
        r.screen->UpgradeEnginePower();
        EXPECT_EQ(CarSaveManager::FromJson(r.Stored(), s.engine().log())->items.size(), 3u);
    }
}

TEST(UpgradeRecord, StatValuesAreCappedAndLevelsStopAtTheMaximum) {
    upgrade_record::CarStat stat;
    stat.upgradeIncrement = 30.0f;
    for (int k = 0; k < 7; ++k) {
        stat.Upgrade();
    }
    EXPECT_EQ(stat.currentLevel, 5);
    EXPECT_FALSE(stat.CanUpgrade());
    // Uncapped, five levels of 30 on a base of 100 would give 250, so 200 is the cap. The cost has
    // no such cap here: 100 + 5 * 50 = 350, although no further upgrade can be bought.
    EXPECT_EQ(stat.GetCurrentValue(), 200.0f);
    EXPECT_EQ(stat.GetCurrentCost(), 350);
}

}  // namespace
