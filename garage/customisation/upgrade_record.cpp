/*
 * Keeps upgrade levels and tyre and colour choices as one JSON text in the preferences and moves
 * them to and from the car assets. Load returns one list of entries, built from the cars, read
 * from the store or joined from both; ApplySaveData puts an entry into a car, and Save replaces
 * the whole text. Entries carry no car ID, so position is the only link: entry 2 belongs to the
 * third car in the list. Reordering the cars would hand their saved levels to others.
 */
#include "garage/customisation/upgrade_record.h"

#include <algorithm>

#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "state/prefs/pref_access.h"

namespace upgrade_record {

// Save writes through the catalogue entry while Load reads by SaveKey; if the two texts differed,
// a saved record would not be found again.
static_assert(CarSaveManager::SaveKey == PrefKeys::CarSaveData.text);

namespace {

// These names are the stored keys, paired by position with the pointers in MemberOf. A new member
// goes into both lists at the same place, or values end up under another member's name.
constexpr const char* kMembers[] = {"topSpeedLevel", "enginePowerLevel",  "brakingPowerLevel",
                                    "torqueLevel",   "selectedTyreIndex", "selectedColorIndex"};

int* MemberOf(CarSaveData& entry, int index) {
    int* members[] = {&entry.topSpeedLevel, &entry.enginePowerLevel,  &entry.brakingPowerLevel,
                      &entry.torqueLevel,   &entry.selectedTyreIndex, &entry.selectedColorIndex};
    return members[index];
}

engine::Json EntryJson(const CarSaveData& entry) {
    // MemberOf hands out writable pointers and so cannot take the const entry; the copy lets
    // reading and writing share one table.
    CarSaveData copy = entry;
    engine::Json json = engine::Json::object();
    for (int k = 0; k < static_cast<int>(std::size(kMembers)); ++k) {
        json[kMembers[k]] = *MemberOf(copy, k);
    }
    engine::Json colors = engine::Json::array();
    for (float channel : entry.paintColor) {
        colors.push_back(engine::floatJson(channel));
    }
    json["paintColor"] = std::move(colors);
    return json;
}

CarSaveData EntryFromJson(const engine::Json& json) {
    // Starts from a default entry with zero levels and indices and an empty paint colour, then
    // reads into it.
    CarSaveData entry;
    for (int k = 0; k < static_cast<int>(std::size(kMembers)); ++k) {
        engine::readInt(json, kMembers[k], *MemberOf(entry, k));
    }
    engine::readArray(json, "paintColor", entry.paintColor,
                      [](const engine::Json& value, float& out) {
                          const std::optional<float> read = engine::floatFromJson(value);
                          // A channel that is not a readable float is set to 0 and reported to
                          // readArray as failed.
                          out = read.value_or(0.0f);
                          return read.has_value();
                      });
    return entry;
}

}  // namespace

float CarStat::GetCurrentValue() const {
    // With base 180, increment 10 and maximum 200, level 1 gives 190, and level 3 would give 210
    // but is held at 200.
    return std::min(baseValue + upgradeIncrement * static_cast<float>(currentLevel), maxValue);
}

void CarStat::Upgrade() {
    // At the last level the call changes nothing; the cost is not charged here, so the caller
    // handles payment.
    if (currentLevel < maxUpgradeLevels) {
        ++currentLevel;
    }
}

CarSaveData CarSaveManager::EntryOf(const CarData& car) {
    // The paint colour is not taken from the car and stays empty.
    CarSaveData entry;
    entry.topSpeedLevel = car.topSpeed.currentLevel;
    entry.enginePowerLevel = car.enginePower.currentLevel;
    entry.brakingPowerLevel = car.brakingPower.currentLevel;
    entry.torqueLevel = car.torque.currentLevel;
    entry.selectedTyreIndex = car.SelectedTyre();
    entry.selectedColorIndex = car.SelectedColor();
    return entry;
}

std::string CarSaveManager::ToJson(const Wrapper<CarSaveData>& wrapper) {
    engine::Json items = engine::Json::array();
    for (const CarSaveData& entry : wrapper.items) {
        items.push_back(EntryJson(entry));
    }
    engine::Json root = engine::Json::object();
    root["items"] = std::move(items);
    return engine::dumpCompact(root);
}

std::optional<CarSaveManager::Wrapper<CarSaveData>> CarSaveManager::FromJson(std::string_view text,
                                                                             engine::Log& log) {
    std::optional<engine::Json> root;
    try {
        root = engine::parseJsonObject(text);
    } catch (const engine::JsonError& error) {
        log.error("Stored \"CarSaveData\" is not JSON (" + std::string(error.what()) +
                  "); the upgrade record is rebuilt from the cars");
        return std::nullopt;
    }
    // Covers text that parsed without yielding an object as well as an object without the list;
    // the pointer refers into root, which outlives its use below.
    const engine::Json* items = root && root->contains("items") ? &(*root)["items"] : nullptr;
    if (!items || !items->is_array()) {
        log.error(
            "Stored \"CarSaveData\" has no \"items\" list; the upgrade record is rebuilt "
            "from the cars");
        return std::nullopt;
    }
    Wrapper<CarSaveData> wrapper;
    // The stored order is kept, because it ties entries to cars.
    for (const engine::Json& item : *items) {
        wrapper.items.push_back(EntryFromJson(item));
    }
    return wrapper;
}

void CarSaveManager::Save(const CarList& /*cars*/, const std::vector<CarSaveData>& entries) {
    engine::Engine& e = engine::Engine::current();
    const std::string json = ToJson(Wrapper<CarSaveData>{entries});
    // The catalogue entry's write reaches storage at once.
    SetPref(e.prefs(), PrefKeys::CarSaveData, json);
    e.log().info("Car data saved: " + json);
}

std::vector<CarSaveData> CarSaveManager::Load(const CarList& cars) {
    engine::Engine& e = engine::Engine::current();
    std::vector<CarSaveData> fromCars;
    for (const std::shared_ptr<CarData>& car : cars) {
        // An empty car slot still gets a default entry; skipping it would shift the entries of the
        // cars after it.
        fromCars.push_back(car ? EntryOf(*car) : CarSaveData{});
    }
    // On a first run the cars' own levels become the record, so later loads find one.
    if (!e.prefs().hasKey(SaveKey)) {
        Save(cars, fromCars);
        return fromCars;
    }
    std::optional<Wrapper<CarSaveData>> stored = FromJson(e.prefs().getString(SaveKey), e.log());
    if (!stored) {
        // The damaged text stays where it is until the next change writes a sound record.
        return fromCars;
    }
    std::vector<CarSaveData>& items = stored->items;
    // With 3 stored entries and 5 cars, entries 3 and 4 are appended from the cars and the first 3
    // stay as stored. The longer list is only returned, not saved here. A record longer than the
    // car list keeps its extra entries.
    if (items.size() < fromCars.size()) {
        e.log().warning("Stored \"CarSaveData\" holds " + std::to_string(items.size()) +
                        " cars of " + std::to_string(fromCars.size()) +
                        "; the missing cars start from their own levels");
        items.insert(items.end(), fromCars.begin() + static_cast<std::ptrdiff_t>(items.size()),
                     fromCars.end());
    }
    return items;
}

void CarSaveManager::ApplySaveData(CarData& car, const CarSaveData& entry) {
    car.topSpeed.currentLevel = entry.topSpeedLevel;
    car.enginePower.currentLevel = entry.enginePowerLevel;
    car.brakingPower.currentLevel = entry.brakingPowerLevel;
    car.torque.currentLevel = entry.torqueLevel;
    // The choices go through the setters, which turn a negative index such as -1 into 0; the
    // levels above are assigned as stored.
    car.SetSelectedTyre(entry.selectedTyreIndex);
    car.SetSelectedColor(entry.selectedColorIndex);
}

void RegisterUpgradeRecord(engine::ComponentRegistry& reg) {
    // Only the editor-set types are registered; the saved entries get their stored form from
    // EntryJson and EntryFromJson instead.
    reg.record<CarStat>("UpgradeRecordCarStat")
        .field("baseValue", &CarStat::baseValue)
        .field("maxValue", &CarStat::maxValue)
        .field("maxUpgradeLevels", &CarStat::maxUpgradeLevels)
        .field("upgradeIncrement", &CarStat::upgradeIncrement)
        .field("baseCost", &CarStat::baseCost)
        .field("costIncrement", &CarStat::costIncrement)
        .field("currentLevel", &CarStat::currentLevel);
    reg.asset<CarData>("CarData")
        .field("carID", &CarData::carID)
        .field("topSpeed", &CarData::topSpeed)
        .field("enginePower", &CarData::enginePower)
        .field("brakingPower", &CarData::brakingPower)
        .field("torque", &CarData::torque)
        .field("selectedTyre", &CarData::selectedTyre)
        .field("selectedColor", &CarData::selectedColor);
}

}  // namespace upgrade_record
