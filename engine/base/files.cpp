/*
 * Reads, writes and deletes files either on disk or in a map, and locks folders between processes.
 * Each file operation of the class first asks inMemory: a relative path with no data directory
 * goes to the map, and other paths are resolved and go to the file system. Disk writes pass
 * through a temporary file that is flushed and closed before it is renamed over the target. System
 * failures are turned into EngineError, and the small descriptor owner closes what is open when
 * such an error unwinds.
 */
#include "engine/base/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <sys/file.h>
#include <sys/stat.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include <thread>
#include <utility>

#include "engine/base/error.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The error number is passed in rather than read from errno here, because callers may have made
// other system calls since the failure, and file system calls report theirs in an error_code.
[[noreturn]] void fail(const std::string& what, const fs::path& path, int error) {
    throw EngineError(what + " \"" + path.string() + "\": " + std::strerror(error));
}

// Owns a POSIX file descriptor.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // A copy would close the same number twice, and by then the number could belong to another
    // file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Gives up ownership: the destructor then sees -1 and closes nothing.
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

void syncDirectory(const fs::path& directory) {
    // Best effort: makes the rename itself durable; some file systems refuse it.
    Descriptor dir(::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY));
    if (dir.get() >= 0) {
        ::fsync(dir.get());
    }
}

}  // namespace

void writeFileAtomically(const fs::path& path, std::string_view text) {
    const fs::path parent = path.parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        fs::create_directories(parent, ec);
        if (ec) {
            fail("Cannot create the folder for", path, ec.value());
        }
    }
    // A name of its own per write, so two writers never share (and rename away) one file.
    std::string pattern = path.string() + ".XXXXXX.tmp";
    // The 4 is the length of ".tmp", which must follow the six X's. The call replaces the X's
    // inside pattern itself, so the path is taken from it only afterwards.
    Descriptor fd(::mkostemps(pattern.data(), 4, O_CLOEXEC));
    if (fd.get() < 0) {
        fail("Cannot create a temporary file for", path, errno);
    }
    const fs::path temporary = pattern;
    ::fchmod(fd.get(), 0644);
    {
        const char* data = text.data();
        std::size_t left = text.size();
        // A write may accept fewer bytes than asked for, so the loop moves on by what was taken.
        // With 10 bytes left and 4 written, data advances by 4 and 6 remain.
        while (left > 0) {
            const ssize_t written = ::write(fd.get(), data, left);
            if (written < 0) {
                // A signal arrived before anything was written, so the same bytes are tried again.
                if (errno == EINTR) {
                    continue;
                }
                // Saved first because unlink can overwrite errno. The later failure branches do
                // the same.
                const int error = errno;
                ::unlink(temporary.c_str());
                fail("Cannot write", temporary, error);
            }
            data += written;
            left -= static_cast<std::size_t>(written);
        }
        // Must come before the rename; otherwise a crash could leave the new name pointing at data
        // that never reached the disk.
        if (::fsync(fd.get()) != 0) {
            const int error = errno;
            ::unlink(temporary.c_str());
            fail("Cannot flush", temporary, error);
        }
        // Released before closing so the destructor does not close it again, even when close
        // reports an error.
        if (::close(fd.release()) != 0) {
            const int error = errno;
            ::unlink(temporary.c_str());
            fail("Cannot close", temporary, error);
        }
    }
    // The temporary file lies in the target's own folder, so the rename stays within one directory
    // and replaces the old file in a single step.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        fail("Cannot replace", path, error);
    }
    syncDirectory(parent);
}

std::string readWholeFile(const fs::path& path) {
    // Opening a directory for reading can succeed on Linux, so it is refused here with a clear
    // reason.
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        fail("Cannot read", path, EISDIR);
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Streams need not set errno, so a zero falls back to "no such file".
        fail("Cannot open", path, errno != 0 ? errno : ENOENT);
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        fail("Cannot read", path, errno != 0 ? errno : EIO);
    }
    // The move lets the string take over the stream's buffer instead of copying the whole text.
    return std::move(text).str();
}

Files::Files(fs::path dataDirectory) : dataDirectory_(std::move(dataDirectory)) {}

// Texts already held in memory are not written to the new directory. They stay in the map, out of
// reach until the directory is empty again.
void Files::setDataDirectory(fs::path directory) {
    dataDirectory_ = std::move(directory);
}

fs::path Files::dataPath(std::string_view name) const {
    return join(dataDirectory_, name);
}

fs::path Files::join(const fs::path& a, std::string_view b) {
    // An absolute b replaces a entirely, as the path operator defines.
    return a / fs::path(b);
}

fs::path Files::resolve(const fs::path& path) const {
    return path.is_absolute() ? path : dataDirectory_ / path;
}

bool Files::inMemory(const fs::path& path) const {
    return dataDirectory_.empty() && !path.is_absolute();
}

bool Files::exists(const fs::path& path) const {
    if (inMemory(path)) {
        // Keys are normalised by text alone, so "a/./b" and "a/b" name the same entry. Reading,
        // writing and deleting must build the key the same way.
        return memoryFiles_.count(path.lexically_normal().string()) != 0;
    }
    std::error_code ec;
    // A directory, or a path that cannot be examined, counts as not existing; the error code
    // overload keeps this from throwing.
    return fs::is_regular_file(resolve(path), ec);
}

std::string Files::readAllText(const fs::path& path) const {
    if (inMemory(path)) {
        const auto it = memoryFiles_.find(path.lexically_normal().string());
        if (it == memoryFiles_.end()) {
            fail("Cannot read", path, ENOENT);
        }
        return it->second;
    }
    return readWholeFile(resolve(path));
}

void Files::writeAllText(const fs::path& path, std::string_view text) const {
    if (inMemory(path)) {
        memoryFiles_[path.lexically_normal().string()] = std::string(text);
        return;
    }
    writeFileAtomically(resolve(path), text);
}

void Files::deleteFile(const fs::path& path) const {
    if (inMemory(path)) {
        memoryFiles_.erase(path.lexically_normal().string());
        return;
    }
    const fs::path full = resolve(path);
    std::error_code ec;
    // A missing file leaves the error code clear, so only real failures are raised below.
    fs::remove(full, ec);
    if (ec) {
        fail("Cannot delete", full, ec.value());
    }
}

FolderLock::FolderLock(int fd) : fd_(fd) {}

FolderLock::~FolderLock() {
    if (fd_ >= 0) {
        ::close(fd_);  // closing the last descriptor releases the lock
    }
}

// The source is left with -1, so its destructor cannot close the descriptor and drop the lock.
FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    // Moving onto itself would otherwise close the held descriptor and then keep its dead number.
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

std::optional<FolderLock> FolderLock::acquire(const fs::path& folder,
                                              std::chrono::milliseconds wait) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        fail("Cannot create the folder", folder, ec.value());
    }
    // Each call opens the folder anew, and the lock belongs to that opening, which is why two
    // holders in one process conflict. Close-on-exec stops a program started later from inheriting
    // the lock.
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) {
        fail("Cannot open the folder", folder, errno);
    }
    // A steady clock keeps the wait right when the system time is changed.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // The lock is tried before the deadline is looked at, so a wait of zero still makes one
    // attempt. The non-blocking flag returns at once when the lock is taken, leaving the waiting
    // to this loop.
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            fail("Cannot lock the folder", folder, errno);
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Ownership passes on without closing; closing here would give the lock away again.
    return FolderLock(fd.release());
}

fs::path defaultDataDirectory() {
    // An empty value also fails the '/' test and falls through to HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        return fs::path(xdg) / "driftyard";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        return fs::path(home) / ".local" / "share" / "driftyard";
    }
    // Relative but not empty, so a Files object given this path works on disk under the working
    // folder, not in memory.
    return fs::path("driftyard-data");
}

}  // namespace engine
