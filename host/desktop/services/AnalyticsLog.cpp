// AnalyticsLog: event names and appending one line per event.
#include "host/desktop/services/AnalyticsLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "game/host/HostMessage.h"

namespace {

// Turns host messages into tab-separated lines of a local log. The name table decides what counts
// as an event: a number without a name makes isEvent false, and record then returns before it
// touches the file. Each recorded line goes through openLog, which opens, checks and if needed
// rotates the file for that one event, so no descriptor is held between calls. The only state that
// changes is the flag that keeps a refused file from being reported twice.
const char* eventName(int msg) {
    switch (msg) {
        case host_out::kScreenShown:
            return "screen";
        case host_out::kDialogOpening:
            return "dialog-open";
        case host_out::kDialogOpened:
            return "dialog-shown";
        case host_out::kDialogClosed:
            return "dialog-close";
        case host_out::kToMainMenu:
            return "to-main-menu";
        case host_out::kAnalytics:
            return "event";
        case host_out::kScreenName:
            return "screen-view";
        case host_out::kSplashDone:
            return "splash-done";
        default:
            return nullptr;
    }
}

// The cut to 200 bytes comes first, then control characters become spaces, so an argument can add
// neither a field nor a line to the log.
std::string cleaned(const std::string& text) {
    std::string out = text.substr(0, 200);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    }
    return out;
}

}  // namespace

AnalyticsLog::AnalyticsLog(HostContext context, bool enabled)
    : context_(std::move(context)), enabled_(enabled) {}

bool AnalyticsLog::isEvent(int msg) {
    return eventName(msg) != nullptr;
}

bool AnalyticsLog::record(int msg, const std::vector<std::string>& arguments) {
    if (!enabled_ || !isEvent(msg)) return false;
    const std::time_t now = context_.now();
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::string line = std::string(stamp) + "\t" + std::to_string(msg) + "\t" + eventName(msg);
    for (const std::string& a : arguments) line += "\t" + cleaned(a);
    line += "\n";
    const std::string file = path();
    const int fd = openLog(file);
    if (fd < 0) return false;
    // One write call per line, so lines from one run never interleave.
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(fd);
    return written;
}

int AnalyticsLog::openLog(const std::string& file) {
    // Never through a link, never waiting on a FIFO, and only into a regular file.
    constexpr int kFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(file.c_str(), kFlags | O_CREAT, 0600);
    struct stat info {};
    // A device, or a FIFO that has a reader, can still open with these flags, so the type is
    // checked on the open descriptor rather than on the path.
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        fd = -1;
        // Set after close, which may change errno itself; the message below picks its wording by
        // this value.
        errno = EINVAL;
    }
    if (fd < 0) {
        if (!refusalLogged_) {
            refusalLogged_ = true;
            context_.log("analytics: cannot write " + file + " (" +
                         (errno == EINVAL ? std::string("not a regular file")
                                          : std::string(std::strerror(errno))) +
                         "); events are not recorded");
        }
        return -1;
    }
    // The size is taken before the new line is added: at 4194303 bytes the file still gets its
    // line, and the next event finds it full.
    if (static_cast<std::uint64_t>(info.st_size) < kMaxBytes) return fd;
    // Full: the log starts again, the last full one kept beside it.
    ::close(fd);
    const std::string old = file + ".old";
    if (::rename(file.c_str(), old.c_str()) != 0) return -1;
    // O_EXCL makes this fail rather than open something that took the name after the rename.
    return ::open(file.c_str(), kFlags | O_CREAT | O_EXCL, 0600);
}
