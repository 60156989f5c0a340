// The data folder seen from the command line: damaged saves are reported and never lost, the
// read-only tools change nothing, and one folder serves one game at a time.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/cli.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a root folder with an empty data folder, a private copy of the small buttons
// content and a script that waits a moment. The tests damage or lock the data folder and then look
// at it through the commands.
class DataFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                (std::string("driftyard-folder-") +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        data_ = root_ / "data";
        fs::create_directories(data_);
        content_ = root_ / "content";
        // The content is copied because one test overwrites its build.json, and the shared test
        // data must stay as it is.
        fs::copy(fs::path(DRIFTYARD_TEST_DATA) / "app" / "buttons", content_,
                 fs::copy_options::recursive);
        std::ofstream(root_ / "wait.script") << "wait 0.1\n";
    }
    void TearDown() override { fs::remove_all(root_); }

    // The data folder is appended to the arguments of each command, so a test cannot reach a
    // player's real saves by leaving it out.
    int run(std::vector<std::string> args) {
        out_.str("");
        err_.str("");
        args.insert(args.end(), {"--data-dir", data_.string()});
        return app::RunCli(args, out_, err_);
    }
    int play() {
        return run({"play", "--headless", "--script", (root_ / "wait.script").string(), "--content",
                    content_.string()});
    }
    void write(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // A save with Cash 100 in its backup and Cash 200 in the main file.
    void saveTwice() {
        // Two saves are needed: the second one moves the first into the backup. The differing
        // amounts then show which file was read, 100 for the backup and 200 for the main file.
        engine::Log log;
        engine::Prefs prefs(log, data_);
        prefs.setInt("Cash", 100);
        prefs.save();
        prefs.setInt("Cash", 200);
        prefs.save();
    }
    static std::string readAll(const fs::path& path) { return engine::readWholeFile(path); }

    fs::path root_, data_, content_;
    std::ostringstream out_, err_;
};

TEST_F(DataFolderTest, ErrorsOfStartUpReachTheUser) {
    saveTwice();
    // The text stops in the middle of the list, like a write that was cut short. The bad number in
    // build.json is a second, separate start-up error, and play still has to end with 0 after
    // reporting both.
    write(data_ / "prefs.json", "{\"version\":1,\"entries\":[");
    write(content_ / "build.json", R"(["Buttons", 5, "Loader"])");
    ASSERT_EQ(play(), 0) << err_.str();
    const std::string err = err_.str();
    EXPECT_NE(err.find("prefs.json is damaged and was not loaded"), std::string::npos) << err;
    EXPECT_NE(err.find("was set aside as " + (data_ / "prefs.json.corrupt-1").string()),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("Preferences start from its backup"), std::string::npos) << err;
    EXPECT_NE(err.find("build.json: scene names are strings, not 5"), std::string::npos) << err;
}

TEST_F(DataFolderTest, ListAndGetOnlyReadADamagedSave) {
    saveTwice();
    const std::string damaged = "{\"version\":1,\"entries\":[{\"key\":";
    write(data_ / "prefs.json", damaged);
    const struct {
        std::vector<std::string> args;
        const char* out;
    } cases[] = {
        {{"prefs", "list"}, "Cash\tint\t100\n"},
        {{"prefs", "get", "Cash"}, "100\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        // Status 3 tells a caller that the save is damaged even though a usable value was printed.
        EXPECT_EQ(run(c.args), 3);
        EXPECT_EQ(out_.str(), c.out) << "what the game would read: the backup";
        EXPECT_NE(err_.str().find("is damaged"), std::string::npos) << err_.str();
        // The damaged bytes must stay in place, because only the game itself sets such a file
        // aside. That also lets the second case start from the same state as the first.
        EXPECT_EQ(readAll(data_ / "prefs.json"), damaged);
        EXPECT_FALSE(fs::exists(data_ / "prefs.json.corrupt-1"));
    }
    // A sound save lists with status 0.
    saveTwice();
    EXPECT_EQ(run({"prefs", "list"}), 0);
}

TEST_F(DataFolderTest, OneDataFolderServesOneGameAtATime) {
    // The lock is taken by this process and still has to keep out the games and edits that the
    // test starts in the same process. A wait of 0 makes the attempt fail at once if the folder is
    // taken.
    auto held = engine::FolderLock::acquire(data_, std::chrono::milliseconds(0));
    ASSERT_TRUE(held);
    const std::string message = "another driftyard is using " + data_.string();

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(play(), 2);
    EXPECT_NE(err_.str().find(message), std::string::npos) << err_.str();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1))
        << "a second game stops at once";
    // The refused game must not have written a save before it noticed the lock.
    EXPECT_FALSE(fs::exists(data_ / "prefs.json"));

    for (std::vector<std::string> edit :
         {std::vector<std::string>{"prefs", "set", "Cash", "int", "5"},
          std::vector<std::string>{"prefs", "delete", "Cash"}}) {
        SCOPED_TRACE(edit[1]);
        const auto waited = std::chrono::steady_clock::now();
        EXPECT_EQ(run(edit), 2);
        // An edit keeps trying for about two seconds before it gives up. The bound of 1900 ms
        // leaves a little room for timing.
        EXPECT_GE(std::chrono::steady_clock::now() - waited, std::chrono::milliseconds(1900));
        EXPECT_NE(err_.str().find(message), std::string::npos) << err_.str();
    }
    // Reading needs no lock.
    EXPECT_EQ(run({"prefs", "list"}), 0);

    // An edit waiting while the game quits goes through.
    std::thread quit([&] {
        // 300 ms is well inside the edit's waiting time, so the edit below begins while the lock
        // is held and succeeds once it is released.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        held.reset();
    });
    EXPECT_EQ(run({"prefs", "set", "Cash", "int", "5"}), 0) << err_.str();
    // The join comes before the thread object is destroyed, as a thread that is still joinable
    // would end the program. The later commands then run with the lock surely released.
    quit.join();
    EXPECT_EQ(run({"prefs", "get", "Cash"}), 0);
    EXPECT_EQ(out_.str(), "5\n");
    EXPECT_EQ(play(), 0) << err_.str();
}

}  // namespace
