// OnlineHost: choosing the service from the settings and running it on the frame clock.
#include "host/desktop/online/OnlineHost.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/director.h"
#include "host/desktop/online/MatchClient.h"
#include "host/desktop/online/OnlineMessages.h"
#include "host/desktop/online/PracticeOpponent.h"
#include "host/desktop/services/HostSettings.h"

namespace online {

namespace {

// How often the match client hears that the game still runs (it stops its heartbeats after 10 s
// without).
constexpr double kNetworkTickSeconds = 1.0;

// The screen name the game reports when it builds an online round's HUD.
constexpr const char* kOnlineScreen = "SCREEN_MULTI";

// Carriage returns count as blanks here, so a settings file with CRLF line ends gives the same
// keys and values as one with plain newlines.
std::string_view trimmed(std::string_view s) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

// Walks the whole text instead of stopping at the first hit, so the last line with `key` wins,
// even when its value is empty. Only the first '=' splits a line: "a = b=c" gives "b=c" for key
// "a". A '#' after the value stays part of it.
std::string OnlineHost::settingOf(std::string_view text, std::string_view key) {
    std::string value;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        // The last line may lack a newline; taking the whole rest then leaves `text` empty and
        // ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        if (trimmed(line.substr(0, equals)) == key) value = trimmed(line.substr(equals + 1));
    }
    return value;
}

std::unique_ptr<OnlineHost> OnlineHost::fromSettingsFile(const std::string& path) {
    // Only a regular file of a settings file's size is read, as for the host's other settings.
    std::error_code ec;
    const bool readable = std::filesystem::is_regular_file(path, ec) &&
                          std::filesystem::file_size(path, ec) <= HostSettings::kMaxFileBytes &&
                          !ec;
    std::ostringstream text;
    if (readable) text << std::ifstream(path, std::ios::binary).rdbuf();
    const std::string settings = text.str();
    const std::string name = settingOf(settings, kNameKey);
    const double grace = std::atof(settingOf(settings, kGraceKey).c_str());
    TlsSettings tls;
    tls.caFile = settingOf(settings, kCaKey);
    tls.pin = settingOf(settings, kPinKey);
    auto host = std::make_unique<OnlineHost>(settingOf(settings, kServerKey), name,
                                             grace > 0 ? grace : 20, std::move(tls));
    const std::string code = settingOf(settings, kCodeKey);
    if (!code.empty()) host->setInvitationCode(code);
    return host;
}

OnlineHost::OnlineHost(std::string server, std::string playerName, double graceSeconds,
                       TlsSettings tls)
    : server_(std::move(server)), namedInSettings_(!playerName.empty()) {
    practice_ = std::make_unique<PracticeOpponent>(inbox_, std::random_device{}());
    if (!server_.empty()) {
        ClientSettings settings;
        settings.server = server_;
        if (namedInSettings_) settings.playerName = std::move(playerName);
        settings.graceSeconds = graceSeconds;
        settings.tls = std::move(tls);
        network_ = std::make_unique<MatchClient>(inbox_, std::move(settings));
    }
}

void OnlineHost::setInvitationCode(const std::string& code) {
    if (network_) network_->setInvitationCode(code);
}

// Defined here because the header only forward-declares MatchClient and PracticeOpponent, and
// unique_ptr needs the complete types to delete them.
OnlineHost::~OnlineHost() = default;

OnlineService& OnlineHost::service() {
    return network_ ? static_cast<OnlineService&>(*network_) : *practice_;
}

bool OnlineHost::stale(int msg) const {
    const bool roundMessage = msg == kMsgGiveUp || msg == kMsgWon || msg == kMsgLost ||
                              msg == kMsgCounter || msg == kMsgMove;
    return roundMessage && !inbox_.roundShown;
}

// A name from the settings takes precedence, and an empty sign-in name leaves the client's current
// name alone.
void OnlineHost::playerNamed(const std::string& name) {
    if (network_ && !namedInSettings_ && !name.empty()) network_->setPlayerName(name);
}

void OnlineHost::screenShown(const std::string& name) {
    if (name == kOnlineScreen) inbox_.roundShown = true;
}

void OnlineHost::send(int msg) {
    if (stale(msg)) return;
    // The practice opponent's clock catches up first: it answers the message after a delay
    // counted from now, not from its last move.
    if (!network_ && clock_.running()) {
        practice_->tick(engine::Director::getInstance()->getTotalTime());
    }
    service().send(msg);
    // The clock runs while a match may need it; idle menus let the loop sleep.
    const bool starts = msg == kMsgQuickMatch || msg == kMsgInviteFriends ||
                        msg == kMsgInvitations || msg == kMsgAcceptInvitation;
    if (clock_.running()) {
        clock_.poke();
    } else if (starts) {
        clock_.start([this](double now) { return tick(now); });
    }
}

void OnlineHost::send(int msg, int a, int b) {
    if (stale(msg)) return;
    service().send(msg, a, b);
}

double OnlineHost::tick(double now) {
    if (network_) {
        network_->frameTick();
        if (!network_->busy()) clock_.stop();
        // The client's own lines reach the game by themselves; this only tells it the game
        // still runs.
        return now + kNetworkTickSeconds;
    }
    practice_->tick(now);
    if (!practice_->busy()) clock_.stop();
    return practice_->nextDue();
}

}  // namespace online
