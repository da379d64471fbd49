// SafeFile: the engine's atomic write and capped read, and a dated new name for damaged files.
#include "host/desktop/services/SafeFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "engine/file_read.h"
#include "engine/file_write.h"

namespace {

// Moves path to target unless something is there already.
bool renameNoReplace(const std::string& path, const std::string& target) {
    // The kernel tests for the target and renames in one step, so a file that appears at that name
    // in between is not overwritten.
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // EINVAL means the file system does not support the flag, ENOSYS that the kernel lacks the
    // call; just these two go on to the check by hand. Other errors, EEXIST among them, go back to
    // the caller in errno.
    if (errno != EINVAL && errno != ENOSYS) return false;
    struct stat info {};
    // lstat does not follow links, so a dangling link at the target also counts as taken.
    if (::lstat(target.c_str(), &info) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(path.c_str(), target.c_str()) == 0;
}

}  // namespace

bool SafeFile::write(const std::string& path, std::string_view bytes) {
    return static_cast<bool>(engine::writeFileAtomically(path, bytes));
}

std::optional<std::string> SafeFile::read(const std::string& path) {
    engine::FileRead file = engine::readRegularFile(path, kMaxReadBytes);
    if (!file.ok()) return std::nullopt;
    return std::move(file.bytes);
}

std::optional<std::string> SafeFile::setAside(const std::string& path, std::time_t now,
                                              std::string_view suffix) {
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + std::string(suffix) + stamp;
    // The first try uses the bare stamped name, later ones add "-2" up to "-99". Only EEXIST moves
    // on to the next number, since another name would not cure a different error.
    for (int n = 1; n < 100; ++n) {
        const std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        if (renameNoReplace(path, target)) {
            engine::syncParentDirectory(path);
            return target;
        }
        if (errno != EEXIST) break;
    }
    return std::nullopt;
}

bool SafeFile::makeFolder(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // create_directories returns false for a folder that already exists, so the answer comes from
    // looking at the path afterwards.
    return std::filesystem::is_directory(path, ec);
}
