// Reading outside files: stat before opening, a non-blocking open checked again with fstat, and a
// read that stops one byte past the cap.
#include "engine/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {

std::string sizeText(std::size_t bytes) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

FileRead failed(FileRead::Status status, std::string error) {
    FileRead result;
    result.status = status;
    result.error = std::move(error);
    return result;
}

FileRead notRegular(const struct stat& info) {
    return failed(FileRead::Status::NotRegular,
                  S_ISDIR(info.st_mode) ? "is a directory" : "is not a regular file");
}

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

FileRead readRegularFile(const std::string& path, std::size_t maxBytes) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        const int error = errno;
        struct stat link {};
        // A link whose target is gone still names something.
        if (error == ENOENT && ::lstat(path.c_str(), &link) != 0) return {};
        return failed(FileRead::Status::Unreadable, std::strerror(error));
    }
    if (!S_ISREG(info.st_mode)) return notRegular(info);

    // O_NONBLOCK: should the file be swapped for a FIFO after the stat, the open still returns.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) return failed(FileRead::Status::Unreadable, std::strerror(errno));
    if (::fstat(fd.get(), &info) != 0) {
        return failed(FileRead::Status::Unreadable, std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) return notRegular(info);

    FileRead result;
    result.status = FileRead::Status::Ok;
    const std::size_t expected = static_cast<std::size_t>(info.st_size);
    result.bytes.resize(std::min(expected, maxBytes) + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == result.bytes.size()) {
            if (got > maxBytes) break;
            // The file grew since the stat: read on in steps, still up to one byte past the cap.
            result.bytes.resize(std::min(got * 2, maxBytes + 1));
        }
        const ssize_t n = ::read(fd.get(), result.bytes.data() + got, result.bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(FileRead::Status::Unreadable, std::strerror(errno));
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > maxBytes) {
        result.status = FileRead::Status::TooLarge;
        result.error = "is larger than " + sizeText(maxBytes);
        got = maxBytes;
    }
    result.bytes.resize(got);
    return result;
}

}  // namespace engine
