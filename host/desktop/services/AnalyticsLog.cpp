// AnalyticsLog: event names and appending one line per event.
#include "host/desktop/services/AnalyticsLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>

#include "game/host/HostMessage.h"

namespace {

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
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // One write call per line, so lines from one run never interleave.
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(fd);
    return written;
}
