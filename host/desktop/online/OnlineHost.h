// OnlineHost: the desktop host's online play. It hands the game's online messages to the
// practice opponent (the default) or to the match server named in the host's settings, and
// gives both the frame loop's clock.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/desktop/online/FrameClock.h"
#include "host/desktop/online/GameInbox.h"
#include "host/desktop/online/OnlineService.h"

namespace online {

class PracticeOpponent;

class OnlineHost : public OnlineService {
  public:
    // Settings key of the match server's address ("host:port"); absent or empty: practice.
    static constexpr const char* kServerKey = "match_server";

    // The value of `key` in a settings text of "key = value" lines ('#' starts a comment line);
    // empty when absent.
    static std::string settingOf(std::string_view text, std::string_view key);
    // The host for the settings file at `path` (a missing file means practice).
    static std::unique_ptr<OnlineHost> fromSettingsFile(const std::string& path);

    // Practice when `server` is empty.
    explicit OnlineHost(std::string server);
    ~OnlineHost() override;

    void send(int msg) override;
    void send(int msg, int a, int b) override;

    const std::string& server() const { return server_; }

  private:
    void tick(double now);

    std::string server_;
    NativeGameInbox inbox_;
    std::unique_ptr<PracticeOpponent> practice_;
    std::unique_ptr<OnlineService> network_;
    FrameClock clock_;
};

}  // namespace online
