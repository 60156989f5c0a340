#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// File access for the game's own files. Relative paths are taken inside the data directory;
// with no data directory (tests, benchmarks) they live in memory, so a run never writes into
// the working folder. Every failure throws EngineError naming the path and the reason.
class Files {
  public:
    explicit Files(std::filesystem::path dataDirectory);

    const std::filesystem::path& dataDirectory() const { return dataDirectory_; }
    void setDataDirectory(std::filesystem::path directory);

    // The data directory joined with a file name.
    std::filesystem::path dataPath(std::string_view name) const;
    static std::filesystem::path join(const std::filesystem::path& a, std::string_view b);

    bool exists(const std::filesystem::path& path) const;
    std::string readAllText(const std::filesystem::path& path) const;
    // Writes a temporary file beside the target, flushes it to disk and renames it over the
    // target, so a crash leaves either the old or the new text. Creates missing directories.
    void writeAllText(const std::filesystem::path& path, std::string_view text) const;
    // Deleting a file that does not exist is not an error.
    void deleteFile(const std::filesystem::path& path) const;

    std::filesystem::path resolve(const std::filesystem::path& path) const;

  private:
    // Relative paths while there is no data directory.
    bool inMemory(const std::filesystem::path& path) const;

    std::filesystem::path dataDirectory_;
    mutable std::map<std::string, std::string> memoryFiles_;
};

// Crash-safe write of a file (temporary file, flush, fsync, rename, directory sync); throws
// EngineError on failure and leaves the target untouched.
void writeFileAtomically(const std::filesystem::path& path, std::string_view text);
// Reads a whole file; throws EngineError when it cannot be read.
std::string readWholeFile(const std::filesystem::path& path);

// An advisory lock on a folder, held until destroyed: one process at a time may hold it (a
// second holder in the same process conflicts too). A killed holder releases it.
class FolderLock {
  public:
    // Creates the folder if needed and waits up to 'wait' for the lock; empty when someone
    // else still holds it. Throws EngineError when the folder cannot be opened.
    static std::optional<FolderLock> acquire(const std::filesystem::path& folder,
                                             std::chrono::milliseconds wait);
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

  private:
    explicit FolderLock(int fd);
    int fd_ = -1;
};

// The user's data folder: $XDG_DATA_HOME/driftyard, else $HOME/.local/share/driftyard
// (relative XDG_DATA_HOME values are ignored, as the XDG rules say), else ./driftyard-data.
std::filesystem::path defaultDataDirectory();

}  // namespace engine
