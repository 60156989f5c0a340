#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// Seeded random-mutation fuzzing of the readers of outside data. Each reader registers once in
// fuzz_readers.cpp: a name (its folder under tests/data/fuzz), seed inputs, and how to open it.
// Every input must end in a logged error or a run: a crash, a sanitizer report, an exception
// that escapes, or a hang is a failure, and the input is saved under tests/data/fuzz/<name>/
// to be replayed by every later run.
namespace fuzz {

// Reads one input; opened once per run, so an engine or a folder can be reused.
using ReadInput = std::function<void(std::string_view input)>;

struct Reader {
    std::string name;
    std::vector<std::string> seeds;
    std::function<ReadInput()> open;
};

// Every registered reader.
std::vector<Reader> Readers();

// A mutation of `seed`: byte edits, hostile tokens (deep brackets, extreme numbers, huge
// strings), splices with other seeds, or a value swapped inside the parsed JSON tree.
std::string Mutate(const std::string& seed, const std::vector<std::string>& seeds,
                   std::mt19937_64& random);

// A fresh folder under the system temp folder, removed at scope end.
class ScratchDir {
  public:
    explicit ScratchDir(std::string_view label);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, std::string_view text);

}  // namespace fuzz
