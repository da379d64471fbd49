// OnlineHost: the desktop host's online play. It hands the game's online messages to the
// practice opponent (the default) or to the match server named in the host's settings, and
// gives both the frame loop's clock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/desktop/online/FrameClock.h"
#include "host/desktop/online/GameInbox.h"
#include "host/desktop/online/MatchTransport.h"
#include "host/desktop/online/OnlineService.h"

namespace online {

class MatchClient;
class PracticeOpponent;

class OnlineHost : public OnlineService {
  public:
    // Settings keys: the match server's address ("host:port"; absent or empty: practice), the
    // player's name shown to opponents (instead of the sign-in name), the seconds a dropped match
    // may take to come back, a friend's match code for message 15, and how the server's
    // certificate is checked: a CA file, or a pinned key ("sha256:" and the base64 of the
    // SHA-256 of its public key); neither: the system's authorities. A server on this machine
    // with neither is reached over plain TCP.
    static constexpr const char* kServerKey = "match_server";
    static constexpr const char* kNameKey = "player_name";
    static constexpr const char* kGraceKey = "match_grace";
    static constexpr const char* kCodeKey = "match_code";
    static constexpr const char* kCaKey = "match_ca";
    static constexpr const char* kPinKey = "match_pin";

    // The value of `key` in a settings text of "key = value" lines ('#' starts a comment line);
    // empty when absent.
    static std::string settingOf(std::string_view text, std::string_view key);
    // The host for the settings file at `path` (a missing file means practice).
    static std::unique_ptr<OnlineHost> fromSettingsFile(const std::string& path);

    // Practice when `server` is empty. Opponents see `playerName` when it is given, else the
    // sign-in name (see playerNamed), else "Player".
    explicit OnlineHost(std::string server, std::string playerName = "", double graceSeconds = 20,
                        TlsSettings tls = {});
    ~OnlineHost() override;

    void send(int msg) override;
    void send(int msg, int a, int b) override;
    // "SCREEN_MULTI": the game shows the round the last start message began.
    void screenShown(const std::string& name) override;
    void playerNamed(const std::string& name) override;

    const std::string& server() const { return server_; }
    // A friend's match code for the next message 15 (real matches only).
    void setInvitationCode(const std::string& code);

  private:
    // Notes each start message, so that what the game's previous round still sends after it
    // (a second outcome report in reply to the opponent's) is not taken for the new round's.
    class StartWatch : public NativeGameInbox {
      public:
        void gameStart(const std::vector<std::int8_t>& bytes) override {
            roundShown = false;
            NativeGameInbox::gameStart(bytes);
        }
        std::atomic<bool> roundShown{true};
    };

    // Returns when it next has work (FrameClock::Tick).
    double tick(double now);
    OnlineService& service();
    // Round messages (2, 4, 5, 6) between a start message and the round's screen are stale.
    bool stale(int msg) const;

    std::string server_;
    bool namedInSettings_ = false;
    StartWatch inbox_;
    std::unique_ptr<PracticeOpponent> practice_;
    std::unique_ptr<MatchClient> network_;
    FrameClock clock_;
};

}  // namespace online
