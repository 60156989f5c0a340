#include "engine/base/files.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/base/error.h"
#include "temp_dir.h"

namespace engine {
namespace {

TEST(FilesTest, WriteReadDeleteInTheDataDirectory) {
    TempDir dir;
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
    EXPECT_NO_THROW(files.deleteFile(path));
    EXPECT_EQ(Files::join("a", "b.json"), std::filesystem::path("a/b.json"));
}

TEST(FilesTest, FailuresThrowEngineError) {
    TempDir dir;
    Files files(dir.path());
    EXPECT_THROW(files.readAllText("missing.json"), EngineError);
    std::filesystem::create_directories(dir.path() / "folder");
    EXPECT_THROW(files.writeAllText("folder", "x"), EngineError);  // a directory is in the way
    EXPECT_THROW(files.readAllText("folder"), EngineError);
}

TEST(FilesTest, DefaultDataDirectoryFollowsXdg) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const std::string saved = savedXdg ? savedXdg : "";
    ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
    EXPECT_EQ(defaultDataDirectory(), std::filesystem::path("/xdg/data/driftyard"));
    ::setenv("XDG_DATA_HOME", "relative", 1);
    const char* home = std::getenv("HOME");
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
