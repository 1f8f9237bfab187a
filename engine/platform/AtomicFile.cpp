#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "engine/platform/BrowserStorage.h"

namespace engine {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    int Close() {
        if (fd_ < 0) return 0;
        int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, int err) {
    throw std::runtime_error(what + " " + path.string() + ": " + std::strerror(err));
}

}  // namespace

namespace {

// True when path is a regular file holding exactly data: writing it again would only cost two
// flushes to disk (a start writes several stores that have not changed since the last run).
bool HoldsAlready(const std::filesystem::path& path, std::string_view data) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) != data.size())
        return false;
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) return false;
    std::vector<char> buffer(64 * 1024);
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::read(fd.get(), buffer.data(), std::min(buffer.size(), data.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || std::memcmp(buffer.data(), data.data() + done, static_cast<size_t>(n)) != 0) return false;
        done += static_cast<size_t>(n);
    }
    char extra;
    return ::read(fd.get(), &extra, 1) == 0;
}

}  // namespace

void AtomicFile::Write(const std::filesystem::path& path, std::string_view data) {
    if (HoldsAlready(path, data)) return;
    std::string pattern = path.string() + ".tmp-XXXXXX";
    std::vector<char> tempName(pattern.begin(), pattern.end());
    tempName.push_back('\0');
    FileDescriptor fd(::mkstemp(tempName.data()));
    if (fd.get() < 0) Fail("cannot write", path, errno);
    const std::filesystem::path temp(tempName.data());

    auto failAndRemove = [&](int err) {
        fd.Close();
        ::unlink(temp.c_str());
        Fail("cannot write", path, err);
    };
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd.get(), data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            failAndRemove(errno);
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd.get()) != 0) failAndRemove(errno);
    if (fd.Close() != 0) failAndRemove(errno);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        Fail("cannot write", path, err);
    }
    // Make the rename itself durable; a failure here cannot lose the file, so it is not fatal.
    std::filesystem::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    FileDescriptor dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() >= 0) ::fsync(dirFd.get());
    BrowserStorage::Sync();  // in the browser, the file reaches IndexedDB only now
}

std::string AtomicFile::Read(const std::filesystem::path& path, std::size_t maxBytes) {
    // Non-blocking, so a FIFO in the file's place is refused below instead of waiting for a writer.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) Fail("cannot read", path, errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) Fail("cannot read", path, errno);
    if (!S_ISREG(st.st_mode)) throw std::runtime_error("cannot read " + path.string() + ": not a regular file");
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        throw std::runtime_error("cannot read " + path.string() + ": " + std::to_string(st.st_size) +
                                 " bytes is over the limit of " + std::to_string(maxBytes));
    }
    // A regular file reads the same either way; blocking reads keep the loop below simple.
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    std::string out;
    out.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    // Read to the end, never past maxBytes: the file may have grown since fstat.
    std::vector<char> chunk(64 * 1024);
    for (;;) {
        ssize_t n = ::read(fd.get(), chunk.data(), chunk.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("cannot read", path, errno);
        }
        if (n == 0) break;
        if (done + static_cast<size_t>(n) > maxBytes) {
            throw std::runtime_error("cannot read " + path.string() + ": over the limit of " +
                                     std::to_string(maxBytes) + " bytes");
        }
        if (done + static_cast<size_t>(n) > out.size()) out.resize(done + static_cast<size_t>(n));
        std::memcpy(out.data() + done, chunk.data(), static_cast<size_t>(n));
        done += static_cast<size_t>(n);
    }
    out.resize(done);
    return out;
}

int AtomicFile::RemoveLeftovers(const std::filesystem::path& directory) {
    std::error_code ec;
    int removed = 0;
    for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const auto mark = name.rfind(".tmp-");
        // Only our own pattern: a name, ".tmp-" and the six characters mkstemp chose.
        if (mark == std::string::npos || mark == 0 || name.size() != mark + 5 + 6) continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError) || it->is_symlink(typeError)) continue;
        std::error_code removeError;
        if (std::filesystem::remove(it->path(), removeError)) ++removed;
    }
    return removed;
}

}  // namespace engine
