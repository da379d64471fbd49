// AchievementService: host messages 46 to 62, 12 and 13. Unlocks, progress and best times go to
// the achievement book and are confirmed to the game with callbackAchievement once stored; the
// two screens list what the book holds.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "host/desktop/services/AchievementBook.h"
#include "host/desktop/services/HostContext.h"

class AchievementService {
  public:
    explicit AchievementService(HostContext context);

    // True for 46 to 62.
    static bool handles(int msg);
    // A one-shot achievement (46 to 54, 56 to 60): stored, then confirmed.
    void unlock(int number);
    // A counting achievement (55, 61): the value is stored; the achievement unlocks and is
    // confirmed when it reaches its goal.
    void progress(int number, int value);
    // Message 62: the master-class best in milliseconds (negative: none).
    void masterScore(int millis);
    // The class times of a cloud document (message 69) as best times.
    void offerCloudTimes(std::string_view document);

    // Message 12 and 13: the screens over the running scene.
    void showAchievements();
    void showLeaderboard(const std::string& playerName);
    // What the best-times screen's Statistics button opens (none: no button).
    void setStatisticsOpener(std::function<void()> open) { showStatistics_ = std::move(open); }

    // The book, opened on first use and filled with what the game's progress already holds
    // (so a book set aside or lost is rebuilt); null when none can be kept.
    AchievementBook* book();

    // "1:02.35" for 62350 ms.
    static std::string formatTime(int64_t millis);
    // "2024-05-01" in local time.
    static std::string formatDate(int64_t seconds);

  private:
    void fillFromProgress();

    HostContext context_;
    std::unique_ptr<AchievementBook> book_;
    bool bookTried_ = false;
    std::function<void()> showStatistics_;
};
