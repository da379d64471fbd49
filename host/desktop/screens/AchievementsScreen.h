// AchievementsScreen: host message 12's screen: every achievement, unlocked ones with their
// date and locked ones greyed, and the progress of the two counting achievements.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/desktop/screens/HostScreen.h"

class AchievementsScreen : public HostScreen {
  public:
    static constexpr const char* kName = "host.achievements";

    struct Row {
        std::string title;
        std::string detail;
        bool unlocked = false;
        // "Unlocked 2024-05-01", or the progress ("412 / 1000"), or empty.
        std::string status;
    };

    static std::unique_ptr<AchievementsScreen> create(const std::vector<Row>& rows);

  private:
    explicit AchievementsScreen(const std::vector<Row>& rows);
};
