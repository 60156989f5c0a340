// fuzz_readers [--seconds S] [--seed N] [--reader NAME]: replays every saved failing input,
// then mutates each reader's seeds for its share of S seconds (default 10).
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <iostream>
#include <thread>

#include "fuzz_harness.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define DRIFTYARD_FUZZ_SANITIZER 1
#endif

namespace {

namespace fs = std::filesystem;

// Applies to each single input, not to the whole run.
constexpr auto kHangLimit = std::chrono::seconds(10);

// What a crash handler must save: the input being read and where it goes. Signal handlers and
// the sanitizer's death callback reach it only through this one pointer.
struct Current {
    std::string input;
    std::string savePath;
    // Atomic because the watchdog thread reads it while the main thread is inside a reader.
    std::atomic<std::int64_t> startedNs{0};  // 0 when no input is being read
};
Current* gCurrent = nullptr;

// Shared by the signal handler, the sanitizer callback, the watchdog and readOne. It does nothing
// until a first input has set a path.
void saveCurrent() {
    if (gCurrent == nullptr || gCurrent->savePath.empty()) {
        return;
    }
    // Only async-signal-safe calls here.
    const int fd = ::open(gCurrent->savePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        const char* data = gCurrent->input.data();
        std::size_t left = gCurrent->input.size();
        // write may take fewer bytes than asked, so the loop goes on from where it stopped and
        // gives up on an error.
        while (left > 0) {
            const ssize_t n = ::write(fd, data, left);
            if (n <= 0) {
                break;
            }
            data += n;
            left -= static_cast<std::size_t>(n);
        }
        ::close(fd);
    }
    const char note[] = "fuzz: failing input saved as ";
    [[maybe_unused]] auto a = ::write(2, note, sizeof(note) - 1);
    [[maybe_unused]] auto b = ::write(2, gCurrent->savePath.c_str(), gCurrent->savePath.size());
    [[maybe_unused]] auto c = ::write(2, "\n", 1);
}

// Saves the input, then restores the default action and raises the signal again, so the process
// still ends with the original signal and its exit status shows the real cause.
void onFatalSignal(int signal) {
    saveCurrent();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void installCrashHandlers() {
    // Deeply nested input can exhaust the normal stack, leaving the handler no room to run there.
    // It gets these 64 KiB instead, static because they must outlive this function.
    static char altStack[1 << 16];
    stack_t stack{};
    stack.ss_sp = altStack;
    stack.ss_size = sizeof(altStack);
    ::sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    for (int signal : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL}) {
        ::sigaction(signal, &action, nullptr);
    }
#ifdef DRIFTYARD_FUZZ_SANITIZER
    // A sanitizer report can end the process without raising one of the signals above, so it needs
    // its own way to save the input.
    __sanitizer_set_death_callback(saveCurrent);
#endif
}

// The steady clock is unaffected by changes to the system time, which could otherwise fake or hide
// a hang.
std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Names a file after its content, as 16 hex digits, so the same failing input overwrites its
// earlier copy instead of piling up.
std::string hashName(std::string_view input) {
    const std::size_t h = std::hash<std::string_view>{}(input);
    char text[32];
    std::snprintf(text, sizeof(text), "%016zx", h);
    return text;
}

// Unmutated seeds are run too but appear in neither count.
struct Totals {
    long inputs = 0;
    long replayed = 0;
};

// Reads one input under watch; false (input saved) when it threw.
bool readOne(const fuzz::ReadInput& read, const std::string& input, const fs::path& folder,
             Current& current) {
    // The input and its path are stored before reading starts, since a crash inside the reader
    // leaves no later chance.
    current.input = input;
    current.savePath = (folder / (hashName(input) + ".input")).string();
    // Set after both strings, so they are complete by the time the watchdog sees a nonzero start.
    current.startedNs = nowNs();
    bool ok = true;
    try {
        read(input);
    } catch (const std::exception& e) {
        std::cerr << "fuzz: an exception escaped the reader: " << e.what() << '\n';
        ok = false;
    } catch (...) {
        std::cerr << "fuzz: an unknown exception escaped the reader\n";
        ok = false;
    }
    current.startedNs = 0;
    if (!ok) {
        fs::create_directories(folder);
        saveCurrent();
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 10.0;
    std::uint64_t seed = 20261227;
    std::string only;
    // Arguments are taken in pairs of flag and value. An unknown flag is skipped together with its
    // value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--seconds") {
            seconds = std::atof(argv[i + 1]);
        } else if (flag == "--seed") {
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        } else if (flag == "--reader") {
            only = argv[i + 1];
        }
    }
    Current current;
    // Must be set before the handlers go in, as they find the input through this pointer alone.
    gCurrent = &current;
    installCrashHandlers();

    // A hang is a failure too: the input is saved and the run aborts.
    std::atomic<bool> done = false;
    std::thread watchdog([&] {
        while (!done) {
            const std::int64_t started = current.startedNs;
            if (started != 0 && nowNs() - started > std::chrono::nanoseconds(kHangLimit).count()) {
                std::cerr << "fuzz: an input ran longer than " << kHangLimit.count() << " s\n";
                saveCurrent();
                // The stuck reader cannot be interrupted or joined, so the process ends at once
                // without running destructors.
                std::_Exit(1);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });

    const fs::path saved = fs::path(DRIFTYARD_TEST_DATA) / "fuzz";
    std::vector<fuzz::Reader> readers = fuzz::Readers();
    std::erase_if(readers, [&](const fuzz::Reader& r) { return !only.empty() && r.name != only; });
    int failures = 0;
    // One generator serves all readers in turn, so a seed fixes the sequence of draws, while the
    // time limit decides how many are used.
    std::mt19937_64 random(seed);
    for (const fuzz::Reader& reader : readers) {
        const fs::path folder = saved / reader.name;
        fs::create_directories(folder);
        // Opened once and used for the replays, seeds and mutations alike, so whatever state a
        // reader holds carries over between inputs.
        const fuzz::ReadInput read = reader.open();
        Totals totals;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            if (entry.is_regular_file()) {
                ++totals.replayed;
                if (!readOne(read, fuzz::ReadFile(entry.path()), folder, current)) {
                    ++failures;
                }
            }
        }
        for (const std::string& s : reader.seeds) {
            if (!readOne(read, s, folder, current)) {
                ++failures;
            }
        }
        // The time is shared equally: 10 s over 4 readers gives 2.5 s each. The clock starts after
        // the replays and seeds, so those do not eat into it.
        const auto until =
            std::chrono::steady_clock::now() +
            std::chrono::duration<double>(seconds / static_cast<double>(readers.size()));
        // The deadline is checked between inputs. A reader without seeds must not enter, because
        // size() - 1 would wrap around to a huge index.
        while (std::chrono::steady_clock::now() < until && !reader.seeds.empty()) {
            const std::string& base = reader.seeds[std::uniform_int_distribution<std::size_t>(
                0, reader.seeds.size() - 1)(random)];
            ++totals.inputs;
            if (!readOne(read, fuzz::Mutate(base, reader.seeds, random), folder, current)) {
                ++failures;
            }
        }
        std::cout << "fuzz " << reader.name << ": " << totals.replayed << " saved inputs replayed, "
                  << totals.inputs << " mutated inputs tried\n";
    }
    // Must come before the join, or the watchdog would loop forever. It notices within about 100
    // ms.
    done = true;
    watchdog.join();
    if (failures > 0) {
        std::cout << "fuzz: " << failures << " failing inputs (saved under " << saved.string()
                  << ")\n";
        // A nonzero exit status lets a calling script or test runner see the failure.
        return 1;
    }
    std::cout << "fuzz: no failures\n";
    return 0;
}
