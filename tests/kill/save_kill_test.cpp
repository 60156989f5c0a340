// save_kill_test [--kills N] [--seed S]: a child process saves the preferences in a loop and
// is killed with SIGKILL at N random instants. After each kill the folder must load and hold
// at least the last save the child reported complete, every key of it consistent.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include "engine/base/log.h"
#include "engine/base/prefs.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKeys = 40;

std::string textOf(std::int32_t generation) {
    // Lengths vary, so a torn write could not pass for a whole file.
    return "generation " + std::to_string(generation) +
           std::string(static_cast<std::size_t>(generation % 97) * 13, '#');
}

// The child: saves generation after generation and reports each completed one on `report`.
[[noreturn]] void saveForever(const fs::path& folder, int report) {
    engine::Log log;
    engine::Prefs prefs(log, folder);
    std::int32_t generation = prefs.getInt("Gen");
    while (true) {
        ++generation;
        prefs.setInt("Gen", generation);
        for (int k = 0; k < kKeys; ++k) {
            prefs.setInt("K" + std::to_string(k), generation);
        }
        prefs.setString("Text", textOf(generation));
        prefs.save();
        if (!prefs.hasUnsavedChanges()) {
            [[maybe_unused]] const auto n = ::write(report, &generation, sizeof(generation));
        }
    }
}

struct Check {
    bool loaded = false;
    std::int32_t generation = 0;
    bool consistent = true;
    bool damaged = false;
};

Check checkFolder(const fs::path& folder) {
    engine::Log log;
    const engine::Prefs prefs(log, folder, engine::Prefs::Access::ReadOnly);
    Check check;
    check.damaged = prefs.mainFileDamaged();
    check.loaded = prefs.hasKey("Gen");
    check.generation = prefs.getInt("Gen");
    if (!check.loaded) {
        return check;  // killed before its first save: nothing to hold yet
    }
    for (int k = 0; k < kKeys; ++k) {
        if (prefs.getInt("K" + std::to_string(k), -1) != check.generation) {
            check.consistent = false;
        }
    }
    if (prefs.getString("Text") != textOf(check.generation)) {
        check.consistent = false;
    }
    return check;
}

}  // namespace

int main(int argc, char** argv) {
    int kills = 100;
    std::uint64_t seed = 20261227;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--kills") {
            kills = std::atoi(argv[i + 1]);
        } else if (flag == "--seed") {
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        }
    }
    std::random_device device;
    const fs::path folder =
        fs::temp_directory_path() / ("driftyard-kill-" + std::to_string(device()));
    fs::create_directories(folder);
    std::mt19937_64 random(seed);
    std::int32_t lastCompleted = 0;
    long completedSaves = 0;
    int losses = 0;
    int damaged = 0;
    for (int kill = 0; kill < kills; ++kill) {
        int fds[2];
        if (::pipe(fds) != 0) {
            std::perror("pipe");
            return 2;
        }
        const pid_t child = ::fork();
        if (child < 0) {
            std::perror("fork");
            return 2;
        }
        if (child == 0) {
            ::close(fds[0]);
            saveForever(folder, fds[1]);
        }
        ::close(fds[1]);
        // Anywhere from before the store opens to well into the loop.
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        std::int32_t generation = 0;
        while (::read(fds[0], &generation, sizeof(generation)) == sizeof(generation)) {
            lastCompleted = std::max(lastCompleted, generation);
            ++completedSaves;
        }
        ::close(fds[0]);
        const Check check = checkFolder(folder);
        if (check.damaged) {
            ++damaged;
            std::cerr << "kill " << kill << ": the main file read damaged\n";
        }
        if ((lastCompleted > 0 && !check.loaded) || check.generation < lastCompleted ||
            !check.consistent) {
            ++losses;
            std::cerr << "kill " << kill << ": completed save " << lastCompleted << ", loaded "
                      << check.generation << (check.consistent ? "" : " (inconsistent)") << '\n';
        }
    }
    // The next launch clears what the killed saves left half-written.
    int strays = 0;
    {
        engine::Log log;
        engine::Prefs reopened(log, folder);
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name != "prefs.json" && name != "prefs.json.bak") {
                ++strays;
                std::cerr << "left behind: " << name << '\n';
            }
        }
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    std::cout << "save kill test: " << kills << " kills, " << completedSaves
              << " completed saves, last generation " << lastCompleted << ", " << losses
              << " losses, " << damaged << " damaged main files, " << strays
              << " files left after the next launch\n";
    return losses == 0 && damaged == 0 && strays == 0 ? 0 : 1;
}
