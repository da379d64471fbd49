// StatisticsScreen: rounds played and won per mode and class, the winning streak, and the best
// time of each time-attack class and of the stages cleared in the best times.
#pragma once

#include <memory>
#include <vector>

#include "host/desktop/screens/HostScreen.h"
#include "host/desktop/services/StatisticsBook.h"

class StatisticsScreen : public HostScreen {
  public:
    static constexpr const char* kName = "host.statistics";
    // Stage best times listed, the highest stages first.
    static constexpr std::size_t kStageTimesShown = 6;

    static std::unique_ptr<StatisticsScreen> create(const std::vector<StatisticsBook::Row>& rows,
                                                    StatisticsBook::Streak streak);

    // "m:ss.cc" of a time in milliseconds.
    static std::string formatMillis(int64_t millis);

  private:
    StatisticsScreen(const std::vector<StatisticsBook::Row>& rows, StatisticsBook::Streak streak);
};
