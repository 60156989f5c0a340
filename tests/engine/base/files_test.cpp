/*
 * Exercises text storage on disk and in memory, atomic replacement of a file, an exclusive folder
 * lock and the choice of default data directory. A Files object resolves relative names against
 * its data directory, or keeps them in its own memory when that directory is empty. Tests that
 * write to disk do so under a TempDir, and those that start threads join them before it leaves
 * scope. The last test changes the process environment and then restores it.
 */
#include "engine/base/files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/base/error.h"
#include "temp_dir.h"

namespace engine {
namespace {

TEST(FilesTest, WriteReadDeleteInTheDataDirectory) {
    TempDir dir;
    // This test never creates the data folder, so Files has to do so before the first write can
    // succeed.
    Files files(dir.path() / "data");
    const auto path = files.dataPath("010_Car_damage.json");
    EXPECT_EQ(path, dir.path() / "data" / "010_Car_damage.json");
    EXPECT_FALSE(files.exists(path));
    files.writeAllText(path, "first");
    EXPECT_TRUE(files.exists("010_Car_damage.json"));  // relative: inside the data directory
    EXPECT_EQ(files.readAllText(path), "first");
    files.writeAllText(path, "second, longer text");
    EXPECT_EQ(files.readAllText(path), "second, longer text");
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
    files.deleteFile(path);
    EXPECT_FALSE(files.exists(path));
    // Deleting a file that is already gone is not an error, so callers need no exists() check
    // first.
    EXPECT_NO_THROW(files.deleteFile(path));
    EXPECT_EQ(Files::join("a", "b.json"), std::filesystem::path("a/b.json"));
}

// With no data directory a run keeps its files in memory: nothing lands in the working folder,
// where parallel test programs and benchmarks would read each other's saves.
TEST(FilesTest, WithoutADataDirectoryRelativeFilesStayInMemory) {
    Files files{std::filesystem::path{}};
    const std::filesystem::path name = "driftyard-files-test_damage.json";
    EXPECT_FALSE(files.exists(name));
    EXPECT_THROW((void)files.readAllText(name), EngineError);
    files.writeAllText(name, "dented");
    EXPECT_TRUE(files.exists(name));
    // Both spellings must reach the same in-memory entry, just as they would name one file on
    // disk.
    EXPECT_TRUE(files.exists("./" + name.string()));
    EXPECT_EQ(files.readAllText(name), "dented");
    EXPECT_FALSE(std::filesystem::exists(name));
    EXPECT_FALSE(Files{std::filesystem::path{}}.exists(name)) << "each engine has its own";
    files.deleteFile(name);
    EXPECT_FALSE(files.exists(name));
    EXPECT_NO_THROW(files.deleteFile(name));
}

TEST(FilesTest, FailuresThrowEngineError) {
    TempDir dir;
    Files files(dir.path());
    EXPECT_THROW(files.readAllText("missing.json"), EngineError);
    std::filesystem::create_directories(dir.path() / "folder");
    EXPECT_THROW(files.writeAllText("folder", "x"), EngineError);  // a directory is in the way
    // On Linux a directory can be opened for reading and only the read itself fails, so a
    // successful open is not enough to report success.
    EXPECT_THROW(files.readAllText("folder"), EngineError);
}

// Two writers of one file each use their own temporary name: with a shared one, the second
// writer's rename found the file gone and half the saves failed.
TEST(FilesTest, ConcurrentWritersOfOneFileNeverFailOrMixTexts) {
    TempDir dir;
    const auto path = dir.path() / "prefs.json";
    // The texts differ in both letter and length, so a mixed or cut-off result equals neither of
    // them.
    const std::string texts[] = {std::string(20000, 'a'), std::string(30000, 'b')};
    std::atomic<int> failures = 0;
    std::atomic<bool> stop = false;
    std::vector<std::thread> writers;
    for (const std::string& text : texts) {
        writers.emplace_back([&, text] {
            for (int i = 0; i < 200; ++i) {
                try {
                    writeFileAtomically(path, text);
                } catch (const EngineError&) {
                    // An exception leaving a thread function would end the whole program, so
                    // failures are counted here and checked after the join.
                    ++failures;
                }
            }
        });
    }
    int damaged = 0;
    std::thread reader([&] {
        while (!stop) {
            std::error_code ec;
            // The error_code overload keeps this check from throwing inside the thread. Once the
            // file has appeared, each later write replaces it by rename, so it does not vanish
            // between this check and the read.
            if (std::filesystem::exists(path, ec)) {
                const std::string read = readWholeFile(path);
                if (read != texts[0] && read != texts[1]) {
                    ++damaged;
                }
            }
        }
    });
    for (auto& w : writers) {
        w.join();
    }
    // Stopping only after the writers have joined keeps the reader active throughout their work.
    // The reader must be joined too before damaged is examined, because that counter is a plain
    // int.
    stop = true;
    reader.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(damaged, 0);
    // Nothing but the file itself is left behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(FilesTest, AFolderLockIsHeldByOneOwnerAtATime) {
    TempDir dir;
    const auto folder = dir.path() / "data";
    auto first = FolderLock::acquire(folder, std::chrono::milliseconds(0));
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // A second owner waits its time, then gives up.
    const auto start = std::chrono::steady_clock::now();
    // The first owner is in this same process, so the lock must also exclude within one process;
    // POSIX fcntl record locks would not. Running out of time gives an empty optional, not an
    // exception.
    EXPECT_FALSE(FolderLock::acquire(folder, std::chrono::milliseconds(200)).has_value());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    // Released while someone waits: the waiter gets it.
    std::thread release([&] {
        // The main thread should already be waiting when the lock is dropped after 100 ms, well
        // inside its two-second limit.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        first.reset();
    });
    EXPECT_TRUE(FolderLock::acquire(folder, std::chrono::seconds(2)).has_value());
    release.join();
    // On Linux /proc/version is a regular file, so no folder can be made beneath it. That is
    // reported by throwing, which sets it apart from a lock that is merely busy.
    EXPECT_THROW(FolderLock::acquire("/proc/version/x", std::chrono::milliseconds(0)), EngineError);
}

TEST(FilesTest, DefaultDataDirectoryFollowsXdg) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    // The text is copied because setenv may invalidate the pointer getenv returned. Afterwards
    // savedXdg only tells whether the variable was set.
    const std::string saved = savedXdg ? savedXdg : "";
    ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
    EXPECT_EQ(defaultDataDirectory(), std::filesystem::path("/xdg/data/driftyard"));
    ::setenv("XDG_DATA_HOME", "relative", 1);
    const char* home = std::getenv("HOME");
    // A relative XDG_DATA_HOME is ignored in favour of a path under HOME, which can be compared
    // only when HOME is set and not empty.
    if (home != nullptr && home[0] != '\0') {
        EXPECT_EQ(defaultDataDirectory(), std::filesystem::path(home) / ".local/share/driftyard");
    }
    if (savedXdg) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

}  // namespace
}  // namespace engine
