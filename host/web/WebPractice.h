// WebPractice: online play in the browser when no match service is configured. The game's
// online messages go to the practice opponent, which plays its own board on the frame clock
// while a match is on, so an idle menu costs the page nothing. Invitations need a match service:
// they are answered with a notice.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/desktop/online/FrameClock.h"
#include "host/desktop/online/GameInbox.h"
#include "host/desktop/online/OnlineService.h"

namespace online {
class PracticeOpponent;
}

class WebPractice : public online::OnlineService {
  public:
    WebPractice();
    ~WebPractice() override;

    void send(int msg) override;
    void send(int msg, int a, int b) override;
    // "SCREEN_MULTI": the game shows the round the last start message began.
    void screenShown(const std::string& name) override;

  private:
    // Notes each start message, so that what the game's previous round still sends after it
    // (a second outcome report in reply to the opponent's) is not taken for the new round's.
    class StartWatch : public online::NativeGameInbox {
      public:
        void gameStart(const std::vector<std::int8_t>& bytes) override {
            roundShown = false;
            NativeGameInbox::gameStart(bytes);
        }
        std::atomic<bool> roundShown{true};
    };

    // Round messages (2, 4, 5, 6) between a start message and the round's screen are stale.
    bool stale(int msg) const;

    StartWatch inbox_;
    std::unique_ptr<online::PracticeOpponent> practice_;
    online::FrameClock clock_;
};
