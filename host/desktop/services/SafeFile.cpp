// SafeFile: temporary file, fsync and rename for writes; a dated new name for damaged files.
#include "host/desktop/services/SafeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "engine/file_read.h"

namespace {

// Replaces, reads, renames and creates files so that a crash leaves whole files behind. A write
// goes to a temporary file, which is synced and then renamed over the target. Setting a file aside
// is a rename too, and both end by syncing the folder. Failures come back as false or nullopt.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) return false;
        // A write may take fewer bytes than asked: of 10 bytes 6 may go, and the loop sends the
        // last 4.
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

void syncFolder(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool SafeFile::write(const std::string& path, std::string_view bytes) {
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // The data must reach the disk before the rename, or a power cut could leave the final name on
    // an incomplete file.
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    syncFolder(path);
    return true;
}

std::optional<std::string> SafeFile::read(const std::string& path) {
    engine::FileRead file = engine::readRegularFile(path, kMaxReadBytes);
    if (!file.ok()) return std::nullopt;
    return std::move(file.bytes);
}

std::optional<std::string> SafeFile::setAside(const std::string& path, std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".damaged-" + stamp;
    std::string target = base;
    std::error_code ec;
    // A rename would replace an existing file, so a free name is looked for first: base, then
    // base-2, base-3.
    for (int n = 2; std::filesystem::exists(target, ec); ++n)
        target = base + "-" + std::to_string(n);
    if (std::rename(path.c_str(), target.c_str()) != 0) return std::nullopt;
    syncFolder(path);
    return target;
}

bool SafeFile::makeFolder(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // create_directories also returns false for a folder that was already there, so this test
    // gives the answer.
    return std::filesystem::is_directory(path, ec);
}
