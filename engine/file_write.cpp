// Writing kept files: an exclusive create of the temporary file (never through a link or into a
// FIFO), write, fsync, rename, directory fsync; damaged files kept by a second link or a rename
// that replaces nothing.
#include "engine/file_write.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace engine {
namespace {

std::function<void()>& afterKeptFileWrite() {
    static std::function<void()> hook;
    return hook;
}

std::string parentDirectory(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The failure of a system call, with what errno says.
Failure failedCall(std::string_view what) {
    return fail(std::string(what) + ": " + std::strerror(errno));
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

// Moves path to aside unless aside exists; false with errno set otherwise. The phone's C library
// has renameat2 only from API level 30 and the browser's none; without it the look-first fallback
// is the only way.
bool renameNoReplace(const std::string& path, const std::string& aside) {
#if !defined(__EMSCRIPTEN__) && (!defined(__ANDROID_API__) || __ANDROID_API__ >= 30)
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // The file system cannot refuse to replace: look first.
    struct stat info {};
    if (::lstat(aside.c_str(), &info) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(path.c_str(), aside.c_str()) == 0;
}

}  // namespace

Status writeFileAtomically(const std::string& path, std::string_view bytes, Sync sync,
                           const std::function<bool()>& beforeRename) {
    const std::string temp = path + std::string(kTempSuffix);
    // Whatever lies at the temporary name is a leftover of ours; O_EXCL and O_NOFOLLOW then
    // refuse to follow a link or open a FIFO put there after the unlink.
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return failedCall("cannot create " + temp);
    const bool written = writeAll(fd, bytes) && (sync == Sync::None || ::fsync(fd) == 0);
    const int savedErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        if (!written) errno = savedErrno;
        Failure failure = failedCall("cannot write " + temp);
        ::unlink(temp.c_str());
        return failure;
    }
    if (beforeRename && !beforeRename()) return fail("the write of " + path + " was abandoned");
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        Failure failure = failedCall("cannot replace " + path);
        ::unlink(temp.c_str());
        return failure;
    }
    if (sync == Sync::FileAndDirectory) syncParentDirectory(path);
    if (afterKeptFileWrite()) afterKeptFileWrite()();
    return {};
}

void removeLeftoverTemp(const std::string& path) {
    ::unlink((path + std::string(kTempSuffix)).c_str());
}

Result<std::string> keepAside(const std::string& path) {
    const std::string base = path + ".damaged-" + utcStamp();
    for (int attempt = 1; attempt < 100; ++attempt) {
        const std::string aside = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        // A second name for a regular file keeps it whole at both names until path is replaced;
        // what cannot be linked (a directory, a FIFO on some systems) is moved.
        if (::link(path.c_str(), aside.c_str()) == 0 || renameNoReplace(path, aside)) {
            syncParentDirectory(path);
            return aside;
        }
        if (errno != EEXIST) break;
    }
    return failedCall("cannot keep " + path);
}

void setAfterKeptFileWrite(std::function<void()> hook) {
    afterKeptFileWrite() = std::move(hook);
}

void syncParentDirectory(const std::string& path) {
    const int fd = ::open(parentDirectory(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace engine
