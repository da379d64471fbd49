// OnlineHost: choosing the service from the settings and running it on the frame clock.
#include "host/desktop/online/OnlineHost.h"

#include <fstream>
#include <random>
#include <sstream>

#include "host/desktop/online/OnlineMessages.h"
#include "host/desktop/online/PracticeOpponent.h"

namespace online {

namespace {

std::string_view trimmed(std::string_view s) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string OnlineHost::settingOf(std::string_view text, std::string_view key) {
    std::string value;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        if (trimmed(line.substr(0, equals)) == key) value = trimmed(line.substr(equals + 1));
    }
    return value;
}

std::unique_ptr<OnlineHost> OnlineHost::fromSettingsFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return std::make_unique<OnlineHost>(settingOf(text.str(), kServerKey));
}

OnlineHost::OnlineHost(std::string server) : server_(std::move(server)) {
    practice_ = std::make_unique<PracticeOpponent>(inbox_, std::random_device{}());
}

OnlineHost::~OnlineHost() = default;

void OnlineHost::send(int msg) {
    OnlineService& service = network_ ? *network_ : static_cast<OnlineService&>(*practice_);
    service.send(msg);
    // The clock runs while a match may need it; idle menus let the loop sleep.
    if (!clock_.running() && msg == kMsgQuickMatch) {
        clock_.start([this](double now) { tick(now); });
    }
}

void OnlineHost::send(int msg, int a, int b) {
    OnlineService& service = network_ ? *network_ : static_cast<OnlineService&>(*practice_);
    service.send(msg, a, b);
}

void OnlineHost::tick(double now) {
    practice_->tick(now);
    if (!practice_->busy()) clock_.stop();
}

}  // namespace online
