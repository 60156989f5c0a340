// A save file that is damaged, hand-edited or written by a newer build: nothing it held is
// lost without a word.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/base/files.h"
#include "engine/base/json.h"
#include "engine/base/prefs.h"
#include "temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so it is flushed and closed when the statement ends, and a Prefs
// opened next sees the whole text.
void writeRaw(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Wraps ready-made entries in the outer object of a save file. The caller supplies the commas
// between entries, with none at the end.
std::string entriesFile(const std::string& entries, int version = 1) {
    return R"({"version":)" + std::to_string(version) + R"(,"entries":[)" + entries + "]}";
}

TEST(PrefsDamageTest, EveryDamagedFileIsKeptUnderItsOwnNameUpToTen) {
    TempDir dir;
    Log log;
    // Runs two past the limit so that old copies have to be dropped. The number goes on rising
    // with each damaged launch and does not reuse the names that were freed.
    for (int i = 1; i <= Prefs::kMaxCorruptFiles + 2; ++i) {
        writeRaw(dir.path() / "prefs.json", "damaged " + std::to_string(i));
        Prefs prefs(log, dir.path());
        EXPECT_TRUE(prefs.mainFileDamaged());
        EXPECT_TRUE(log.containsSubstring(
            LogLevel::Error,
            "set aside as " + (dir.path() / ("prefs.json.corrupt-" + std::to_string(i))).string()));
    }
    // The newest ten stay, each with its own text; the two oldest are gone.
    for (int i = 1; i <= Prefs::kMaxCorruptFiles + 2; ++i) {
        const fs::path aside = dir.path() / ("prefs.json.corrupt-" + std::to_string(i));
        SCOPED_TRACE(aside.string());
        // With a limit of ten and twelve launches, copies 3 to 12 remain. Matching each text to
        // its number also shows that no copy overwrote another.
        if (i <= 2) {
            EXPECT_FALSE(fs::exists(aside));
        } else {
            EXPECT_EQ(readWholeFile(aside), "damaged " + std::to_string(i));
        }
    }
}

TEST(PrefsDamageTest, ADamagedBackupIsKeptAsideToo) {
    TempDir dir;
    Log log;
    writeRaw(dir.path() / "prefs.json", "broken main");
    writeRaw(dir.path() / "prefs.json.bak", "broken backup");
    {
        // The inner scope closes the store, which saves "New"; both damaged texts have to survive
        // that save as well.
        Prefs prefs(log, dir.path());
        EXPECT_TRUE(prefs.keys().empty());
        prefs.setInt("New", 1);
    }
    // The main file is tried first and takes number 1; the backup is tried after it and takes the
    // next free number.
    EXPECT_EQ(readWholeFile(dir.path() / "prefs.json.corrupt-1"), "broken main");
    EXPECT_EQ(readWholeFile(dir.path() / "prefs.json.corrupt-2"), "broken backup");
}

TEST(PrefsDamageTest, ReadOnlyOpeningReportsDamageAndChangesNothing) {
    TempDir dir;
    Log log;
    {
        // Two saves leave Cash at 200 in the main file and 100 in the backup, so the value read
        // later tells which file it came from.
        Prefs prefs(log, dir.path());
        prefs.setInt("Cash", 100);
        prefs.save();
        prefs.setInt("Cash", 200);
        prefs.save();
    }
    writeRaw(dir.path() / "prefs.json", "{{{");
    // Falls back to the backup in memory as a normal launch would, but sets nothing aside and
    // leaves the damaged file in place.
    Prefs prefs(log, dir.path(), Prefs::Access::ReadOnly);
    EXPECT_TRUE(prefs.mainFileDamaged());
    EXPECT_EQ(prefs.getInt("Cash"), 100);  // what the game would read: the backup
    prefs.setInt("Cash", 5);
    // The setter still works in memory; the save is what gets refused, with an error in the log
    // and the file untouched.
    prefs.save();
    EXPECT_TRUE(log.contains(LogLevel::Error, "Preferences opened read-only were not saved."));
    EXPECT_EQ(readWholeFile(dir.path() / "prefs.json"), "{{{");
    EXPECT_FALSE(fs::exists(dir.path() / "prefs.json.corrupt-1"));
    // Cash = 5 is still pending, and closing a store saves pending changes unless this is set.
    prefs.setKillBeforeSave(true);
}

// A save killed half-way leaves its temporary files; the next launch clears them, a read-only
// look does not.
TEST(PrefsDamageTest, TemporariesOfKilledSavesAreClearedByTheNextLaunch) {
    TempDir dir;
    Log log;
    // One name for each kind of leftover: a half-written main file and a half-written backup.
    const char* strays[] = {"prefs.json.a1B2c3.tmp", "prefs.json.bak.4242.new"};
    for (const char* name : strays) {
        writeRaw(dir.path() / name, "half");
    }
    // Shares the .tmp ending but not the prefs.json prefix, so a clean-up that matched on the
    // ending alone would delete a stranger's file.
    writeRaw(dir.path() / "notes.tmp", "not ours");
    { Prefs look(log, dir.path(), Prefs::Access::ReadOnly); }
    for (const char* name : strays) {
        EXPECT_TRUE(fs::exists(dir.path() / name)) << name;
    }
    { Prefs launch(log, dir.path()); }
    for (const char* name : strays) {
        EXPECT_FALSE(fs::exists(dir.path() / name)) << name;
    }
    EXPECT_TRUE(fs::exists(dir.path() / "notes.tmp"));
}

// Hand-edited or damaged numbers: the key is an error on its own, the rest of the file holds.
TEST(PrefsDamageTest, NumbersOutOfRangeAreAnErrorForThatKeyOnly) {
    // The integers would look harmless if they wrapped to 32 bits: A would become -1, B (2^64 -
    // 2^31) would become INT_MIN and C would become 0. The floats would turn into infinities;
    // -1e39 is just past the float limit of about 3.4e38.
    const struct {
        const char* entry;
        const char* key;
    } cases[] = {
        {R"({"key":"A","type":"int","value":18446744073709551615})", "A"},
        {R"({"key":"B","type":"int","value":18446744071562067968})", "B"},
        {R"({"key":"C","type":"int","value":-9223372036854775808})", "C"},
        {R"({"key":"D","type":"float","value":1e300})", "D"},
        {R"({"key":"E","type":"float","value":-1e39})", "E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        TempDir dir;
        Log log;
        // The good entry comes after the bad one, so loading has to carry on past the error.
        writeRaw(dir.path() / "prefs.json",
                 entriesFile(std::string(c.entry) + R"(,{"key":"Kept","type":"int","value":7})"));
        Prefs prefs(log, dir.path());
        EXPECT_FALSE(prefs.mainFileDamaged());
        EXPECT_FALSE(prefs.hasKey(c.key));
        EXPECT_EQ(prefs.getInt("Kept"), 7);
        EXPECT_TRUE(log.containsSubstring(LogLevel::Error,
                                          std::string("Preference ") + c.key + " is out of"));
        prefs.save();
        // The rejected key is gone from the saved text too, so it cannot raise the same error at
        // the next launch.
        EXPECT_FALSE(Prefs::deserialize(readWholeFile(prefs.filePath())).contains(c.key));
    }
}

TEST(PrefsDamageTest, DuplicatesAreLoggedAndTheLastHolds) {
    // Repetition can happen at two levels, a whole entry or a member inside one entry, and both
    // follow the same rule.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"entry listed twice", entriesFile(R"({"key":"K","type":"int","value":1},)"
                                           R"({"key":"K","type":"int","value":2})")},
        {"member named twice", entriesFile(R"({"key":"K","type":"int","value":1,"value":2})")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Log log;
        writeRaw(dir.path() / "prefs.json", c.text);
        Prefs prefs(log, dir.path());
        EXPECT_EQ(prefs.getInt("K"), 2);
        // One error for each repeated name, and the file still loads instead of counting as
        // damaged.
        EXPECT_EQ(log.count(LogLevel::Error), 1u);
    }
}

// A file from a newer build: what this build knows is read; the rest survives a save.
TEST(PrefsDamageTest, ANewerFileKeepsWhatThisBuildDoesNotKnow) {
    TempDir dir;
    Log log;
    // Four things a version 1 reader does not know: the higher version, an extra top-level member,
    // entries of type "blob", and an entry without a key.
    writeRaw(dir.path() / "prefs.json", R"({"version":2,"profiles":{"active":1},"entries":[)"
                                        R"({"key":"Cash","type":"int","value":50},)"
                                        R"({"key":"Garage","type":"blob","value":[1,2,3]},)"
                                        R"({"key":"Gone","type":"blob","value":0},)"
                                        R"({"name":"Shape","value":true}]})");
    {
        Prefs prefs(log, dir.path());
        EXPECT_FALSE(prefs.mainFileDamaged());
        EXPECT_EQ(prefs.getInt("Cash"), 50);
        EXPECT_TRUE(log.containsSubstring(LogLevel::Warning, "newer format (2)"));
        prefs.setInt("Cash", 60);
        // The value cannot be read by this build, but its key can, so deleting must also remove
        // the entry that was carried along unread.
        prefs.deleteKey("Gone");
        prefs.save();
    }
    const Json saved = parseJson(readWholeFile(dir.path() / "prefs.json"));
    // The version stays at 2; writing 1 would mislabel the newer content kept in the file.
    EXPECT_EQ(saved["version"], 2);
    EXPECT_EQ(saved["profiles"], Json({{"active", 1}}));
    const Json& entries = saved["entries"];
    // Compares whole entries, so their order in the file does not matter but a lost or changed
    // member does.
    auto find = [&](const Json& probe) {
        for (const Json& e : entries) {
            if (e == probe) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(find(parseJson(R"({"key":"Garage","type":"blob","value":[1,2,3]})")));
    EXPECT_TRUE(find(parseJson(R"({"name":"Shape","value":true})")));
    EXPECT_TRUE(find(parseJson(R"({"key":"Cash","type":"int","value":60})")));
    // Four entries were loaded and Gone was deleted. The count also rules out Cash being written
    // twice, once with 50 and once with 60.
    EXPECT_EQ(entries.size(), 3u);
    // This build reopens its own write without complaint.
    Log again;
    Prefs reopened(again, dir.path());
    EXPECT_EQ(reopened.getInt("Cash"), 60);
    // Counts errors alone, so a repeated warning about the newer format would not fail this.
    EXPECT_EQ(again.count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace engine
