/*
 * Follows a preference store through setting, saving, closing and reopening, in memory and on
 * disk. Setters change memory at once; a save writes prefs.json and keeps the previous file as the
 * backup, and the destructor saves what is pending unless setKillBeforeSave has been set to
 * imitate a killed process. Opening reads the main file, then the backup if that is missing or
 * damaged, and otherwise starts empty. Tests mark a launch with an inner scope, because the store
 * has to be destroyed before the next one opens the same folder.
 */
#include "engine/base/prefs.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/files.h"
#include "temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Opening truncates, so an existing save is replaced in full, and binary mode keeps control bytes
// and newlines as given.
void writeRaw(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Two saves in a row: the file holds Gen=2 and its backup Gen=1.
void saveTwoGenerations(Prefs& prefs) {
    // The value names the file it came from: reading 2 means the main file was used, reading 1
    // means the backup.
    prefs.setInt("Gen", 1);
    prefs.save();
    prefs.setInt("Gen", 2);
    prefs.save();
}

// Every file name in a folder, sorted.
std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no defined order, so a direct comparison with a list needs the sort.
    std::sort(names.begin(), names.end());
    return names;
}

// While alive, writes beyond 'bytes' fail as on a full disk (EFBIG instead of a signal).
class FileSizeLimit {
  public:
    // The limit holds for the whole process, so nothing else should write large files while this
    // object lives.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // By default the signal raised by an oversized write ends the process; once ignored, the
        // write returns an error instead.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Lowers the soft limit alone. An ordinary process may raise that again up to the hard
        // limit, but could not undo a lowered hard limit.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        // Restored after the limit; the other way round, a write in between could still raise the
        // signal with its default action.
        std::signal(SIGXFSZ, previous_);
    }
    // A copy would restore the saved limit and handler a second time, possibly in the middle of
    // another guard's life.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

// Reads the generation from disk without opening a store, which could itself repair or move files.
// A missing key or another type throws and fails the test.
std::int32_t savedGen(const fs::path& file) {
    return std::get<std::int32_t>(Prefs::deserialize(readWholeFile(file)).at("Gen"));
}

TEST(PrefsTest, ReadsReturnTheCallersDefaultAndNeverStoreIt) {
    Log log;
    // Without a folder the store lives in memory, and its saves are kept there too.
    Prefs prefs(log);
    EXPECT_EQ(prefs.getInt("Cash", 500), 500);
    EXPECT_EQ(prefs.getFloat("Volume", 0.75f), 0.75f);
    EXPECT_EQ(prefs.getString("Name", "Player"), "Player");
    EXPECT_FALSE(prefs.hasKey("Cash"));
    EXPECT_TRUE(prefs.keys().empty());
    // A default quietly stored by a getter would show up here as a pending change.
    EXPECT_FALSE(prefs.hasUnsavedChanges());
}

TEST(PrefsTest, SetReplacesValueAndTypeAndIsVisibleAtOnce) {
    Log log;
    Prefs prefs(log);
    prefs.setInt("K", 3);
    EXPECT_EQ(prefs.getInt("K", 0), 3);
    prefs.setFloat("K", 2.5f);
    // Reads of another type give the default.
    EXPECT_EQ(prefs.typeOf("K"), PrefType::Float);
    // There is no conversion between types: a stored 2.5 does not read as 2, and the caller's -1
    // comes back.
    EXPECT_EQ(prefs.getInt("K", -1), -1);
    EXPECT_EQ(prefs.getFloat("K", -1.0f), 2.5f);
    EXPECT_EQ(prefs.getString("K", "d"), "d");
    prefs.setString("K", "text");
    EXPECT_EQ(prefs.getInt("K", -1), -1);
    EXPECT_EQ(prefs.getString("K"), "text");
    prefs.setInt("A", 1);
    // The names come back sorted, although K was set before A.
    EXPECT_EQ(prefs.keys(), (std::vector<std::string>{"A", "K"}));
    prefs.deleteAll();
    EXPECT_FALSE(prefs.hasKey("K"));
}

TEST(PrefsTest, InMemoryFlushCounterAndKillBeforeSave) {
    Log log;
    Prefs prefs(log);
    prefs.setInt("ADS_KEY", 1);
    prefs.save();
    EXPECT_EQ(prefs.flushCount(), 1);
    prefs.setInt("RATE_KEY", 1);
    prefs.setKillBeforeSave(true);
    // Acts as closing and reopening the store. With the kill flag set it falls back to what the
    // last save held.
    prefs.relaunch();
    EXPECT_TRUE(prefs.hasKey("ADS_KEY"));
    EXPECT_FALSE(prefs.hasKey("RATE_KEY"));  // never flushed: lost with the process
    prefs.setKillBeforeSave(false);
    prefs.setInt("RATE_KEY", 2);
    prefs.relaunch();  // a normal close saves
    EXPECT_EQ(prefs.getInt("RATE_KEY"), 2);
    // One explicit save and one from the normal relaunch; the killed relaunch adds nothing.
    EXPECT_EQ(prefs.flushCount(), 2);
}

TEST(PrefsTest, ValuesSurviveARelaunchFromTheSameDirectory) {
    TempDir dir;
    Log log;
    {
        Prefs prefs(log, dir.path());
        prefs.setInt("Cash", 1500);
        prefs.setFloat("Volume", 0.1f);
        // Infinity has no JSON literal, so it needs a special form in the file that still reads
        // back as a float.
        prefs.setFloat("Weird", std::numeric_limits<float>::infinity());
        // JSON inside a string value: its quotes must be escaped or they would end the value
        // early.
        prefs.setString("CarSaveData", R"({"items":[]})");
        prefs.setString("Unicode", "Zoë \"quoted\"\n");
        prefs.save();
    }
    Prefs again(log, dir.path());
    EXPECT_EQ(again.getInt("Cash"), 1500);
    EXPECT_EQ(again.getFloat("Volume"), 0.1f);
    EXPECT_EQ(again.getFloat("Weird"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(again.getString("CarSaveData"), R"({"items":[]})");
    EXPECT_EQ(again.getString("Unicode"), "Zoë \"quoted\"\n");
    EXPECT_EQ(again.keys().size(), 5u);
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST(PrefsTest, AwkwardFloatsComeBackBitForBit) {
    // 16777217 is 2^24 + 1, which float cannot hold, so the array really contains 16777216. The
    // others cover both ends of the range, the smallest subnormal and the sign of zero.
    const float values[] = {std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::infinity(),
                            -0.0f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::min(),
                            0.1f,
                            16777217.0f};
    TempDir dir;
    Log log;
    {
        Prefs prefs(log, dir.path());
        for (std::size_t i = 0; i < std::size(values); ++i) {
            prefs.setFloat("f" + std::to_string(i), values[i]);
        }
        prefs.save();
    }
    Prefs again(log, dir.path());
    for (std::size_t i = 0; i < std::size(values); ++i) {
        // The default is not among the values, so a key that went missing cannot pass by accident.
        const float read = again.getFloat("f" + std::to_string(i), 12345.0f);
        // NaN is unequal even to itself and its payload bits may change on the way through text,
        // so just being NaN is required.
        if (std::isnan(values[i])) {
            EXPECT_TRUE(std::isnan(read)) << i;
        } else {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(values[i]))
                << i;
        }
    }
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST(PrefsTest, ClosingSavesUnlessKilled) {
    TempDir dir;
    Log log;
    {
        Prefs prefs(log, dir.path());
        prefs.setInt("Saved", 1);
    }
    {
        Prefs prefs(log, dir.path());
        EXPECT_EQ(prefs.getInt("Saved"), 1);
        prefs.setInt("Lost", 1);
        // Skips the save in the destructor, so "Lost" exists in memory alone and ends with this
        // scope.
        prefs.setKillBeforeSave(true);
    }
    Prefs prefs(log, dir.path());
    EXPECT_TRUE(prefs.hasKey("Saved"));
    EXPECT_FALSE(prefs.hasKey("Lost"));
}

TEST(PrefsTest, SaveKeepsThePreviousGoodFileAsBackup) {
    TempDir dir;
    Log log;
    Prefs prefs(log, dir.path());
    saveTwoGenerations(prefs);
    EXPECT_EQ(savedGen(prefs.backupPath()), 1);
    EXPECT_EQ(savedGen(prefs.filePath()), 2);
    EXPECT_FALSE(fs::exists(prefs.filePath().string() + ".tmp"));
}

// A damaged main file: an error is logged, the store starts from the backup (or empty) and
// the next save must not turn the damaged text into the backup.
TEST(PrefsTest, DamagedFilesFallBackToTheLastGoodCopy) {
    // The first three are not JSON at all; the next three parse but are not a valid save. An
    // unknown type counts as damage in a version 1 file, whereas a file with a higher version
    // keeps such entries. A value of the wrong type condemns the whole file, while an out-of-range
    // number costs just its own key.
    const struct {
        const char* name;
        std::string damaged;
    } cases[] = {
        {"truncated", R"({"version":1,"entries":[{"key":"Gen","type":"int","val)"},
        {"garbage", "\x01\x02 not json"},
        {"empty", ""},
        {"wrong shape", R"([1,2,3])"},
        {"bad entry", R"({"version":1,"entries":[{"key":"Gen","type":"int","value":"x"}]})"},
        {"unknown type", R"({"version":1,"entries":[{"key":"Gen","type":"blob","value":1}]})"},
        // Deep enough to exhaust the stack of any recursive pass over the tree.
        {"nested 100k deep", R"({"version":1,"entries":[)" + std::string(100000, '[') +
                                 std::string(100000, ']') + "]}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Log log;
        {
            Prefs prefs(log, dir.path());
            saveTwoGenerations(prefs);
        }
        writeRaw(dir.path() / "prefs.json", c.damaged);
        {
            // Drops whatever the first launch logged, so the checks below see this opening alone.
            log.clear();
            Prefs prefs(log, dir.path());
            EXPECT_TRUE(log.containsSubstring(LogLevel::Error, "is damaged and was not loaded"));
            EXPECT_TRUE(log.containsSubstring(LogLevel::Error, "was set aside as"));
            EXPECT_TRUE(log.containsSubstring(LogLevel::Error, "start from its backup"));
            EXPECT_EQ(prefs.getInt("Gen", -1), 1);
            // Compares the full text, so the copy set aside is exact and could still be repaired
            // by hand.
            EXPECT_EQ(readWholeFile(dir.path() / "prefs.json.corrupt-1"), c.damaged);
            prefs.setInt("Gen", 3);
            // A normal save turns the old main file into the backup. Doing that with the damaged
            // text would destroy Gen = 1, the one good copy left.
            prefs.save();
            // The backup is still the last good copy, not the damaged text.
            EXPECT_EQ(savedGen(prefs.backupPath()), 1);
        }
        Prefs reopened(log, dir.path());
        EXPECT_EQ(reopened.getInt("Gen", -1), 3);
    }
}

TEST(PrefsTest, DamagedFileWithoutBackupStartsEmpty) {
    TempDir dir;
    Log log;
    writeRaw(dir.path() / "prefs.json", "{{{{");
    Prefs prefs(log, dir.path());
    EXPECT_TRUE(prefs.keys().empty());
    EXPECT_TRUE(log.contains(LogLevel::Error, "Preferences start from an empty save."));
    // A missing file is no error at all.
    TempDir fresh;
    // A separate log, since the first already holds errors. A first launch must not log anything,
    // not even at Info level.
    Log quiet;
    Prefs empty(quiet, fresh.path());
    EXPECT_TRUE(empty.keys().empty());
    EXPECT_TRUE(quiet.records().empty());
}

TEST(PrefsTest, MissingMainFileRecoversFromBackup) {
    TempDir dir;
    Log log;
    {
        Prefs prefs(log, dir.path());
        saveTwoGenerations(prefs);
    }
    fs::remove(dir.path() / "prefs.json");
    Prefs prefs(log, dir.path());
    EXPECT_EQ(prefs.getInt("Gen"), 1);
    // A missing main file with a backup present is worth one warning. With neither file present,
    // as in a new folder, there is none.
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
}

// A full disk, as the file size limit makes it: the save fails, is logged, keeps the data in
// memory and the old file on disk, and leaves no temporary file. The second failed save used to
// leave "prefs.json.bak.new" behind (the backup was already that file, so its rename did
// nothing).
TEST(PrefsTest, ASaveThatCannotWriteIsLoggedAndLeavesNothingBehind) {
    TempDir dir;
    Log log;
    // The folder "sub" does not exist yet, so the first save has to create it. TempDir is declared
    // before the store and so is removed after the store's closing save.
    Prefs prefs(log, dir.path() / "sub");
    prefs.setInt("Gen", 1);
    prefs.save();
    {
        // 512 bytes are enough for the small first save, but not for the 4096-character string
        // added below.
        FileSizeLimit full(512);
        prefs.setInt("Gen", 2);
        prefs.setString("Big", std::string(4096, 'x'));
        prefs.save();
        prefs.save();
    }
    EXPECT_EQ(log.count(LogLevel::Error), 2u);
    EXPECT_EQ(prefs.getInt("Gen"), 2);
    EXPECT_TRUE(prefs.hasUnsavedChanges());
    // Counts successful saves, so it still stands at the one made before the limit.
    EXPECT_EQ(prefs.flushCount(), 1);
    EXPECT_EQ(savedGen(prefs.filePath()), 1);
    // The backup appears even though both later saves failed, so it is made before the new main
    // file is written. No temporary name may be left beside it.
    EXPECT_EQ(filesIn(dir.path() / "sub"),
              (std::vector<std::string>{"prefs.json", "prefs.json.bak"}));
}

TEST(PrefsTest, UseFromAnotherThreadIsLogged) {
#ifdef NDEBUG
    Log log;
    Prefs prefs(log);
    // Joined at once, so the two threads do not run against each other; what gets reported is the
    // calling thread, not a collision.
    std::thread([&] { prefs.setInt("X", 1); }).join();
    EXPECT_TRUE(log.containsSubstring(LogLevel::Error, "main thread"));
#else
    GTEST_SKIP() << "debug builds assert instead";
#endif
}

TEST(PrefsTest, AwkwardStringsKeepTheFileReadable) {
    Log log;
    Prefs prefs(log);
    // The explicit length of 10 is needed for the last text: built from the literal alone, the
    // string would end at the zero byte and hold just "nul".
    const std::string texts[] = {"tab\tand\x01control", "back\\slash", "\xC3\xA9t\xC3\xA9",
                                 std::string("nul\0inside", 10)};
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        prefs.setString("s" + std::to_string(i), texts[i]);
    }
    // The bytes FF and FE cannot occur in valid UTF-8, so a strict JSON writer would refuse the
    // whole document because of this one value.
    prefs.setString("broken", "bad \xFF\xFE utf8");
    const auto back = Prefs::deserialize(prefs.serialize());
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_EQ(std::get<std::string>(back.at("s" + std::to_string(i))), texts[i]);
    }
    // Broken UTF-8 cannot survive as it is, but the rest of the store must.
    EXPECT_EQ(std::get<std::string>(back.at("broken")).rfind("bad ", 0), 0u);
    EXPECT_EQ(back.size(), std::size(texts) + 1);
}

TEST(PrefsTest, ValueTextForListing) {
    // The braces name the exact type, which picks the alternative that PrefValue holds and with it
    // the way the text is formed.
    EXPECT_EQ(Prefs::valueText(PrefValue{std::int32_t{-5}}), "-5");
    // The float is shown in its shortest form, not as the longer digits of its double value.
    EXPECT_EQ(Prefs::valueText(PrefValue{0.1f}), "0.1");
    EXPECT_EQ(Prefs::valueText(PrefValue{std::string("abc")}), "abc");
    EXPECT_EQ(prefTypeName(PrefType::Float), "float");
}

}  // namespace
}  // namespace engine
