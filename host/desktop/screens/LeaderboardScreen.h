// LeaderboardScreen: host message 13's screen: the player's best time in each time-attack class
// with the date it was set.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/desktop/screens/HostScreen.h"

class LeaderboardScreen : public HostScreen {
  public:
    static constexpr const char* kName = "host.leaderboard";

    struct Row {
        std::string className;
        // "1:02.35", or empty when the class has no time.
        std::string time;
        std::string date;
    };

    // With `showStatistics`, a Statistics button beside Close goes on to the statistics.
    static std::unique_ptr<LeaderboardScreen> create(const std::string& playerName,
                                                     const std::vector<Row>& rows,
                                                     std::function<void()> showStatistics = {});

  private:
    LeaderboardScreen(const std::string& playerName, const std::vector<Row>& rows,
                      std::function<void()> showStatistics);
};
