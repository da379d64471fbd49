// StatisticsService: message 33 (a round ended) counted in the statistics book, and the
// statistics screen, opened from the best-times screen.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/desktop/services/HostContext.h"
#include "host/desktop/services/StatisticsBook.h"

class StatisticsService {
  public:
    explicit StatisticsService(HostContext context) : context_(std::move(context)) {}

    // The three texts of message 33: the mode, the level and "won MILLIS", "won" or "lost".
    // Anything else is no round and changes nothing.
    void roundPlayed(const std::string& mode, const std::string& level, const std::string& outcome);
    void showStatistics();

    struct Outcome {
        bool won = false;
        std::optional<int64_t> millis;
    };
    // The outcome text read, or nullopt when it is none of the three forms.
    static std::optional<Outcome> parseOutcome(const std::string& text);

    // Null when no database can be kept.
    StatisticsBook* book();

  private:
    HostContext context_;
    std::unique_ptr<StatisticsBook> book_;
    bool bookTried_ = false;
};
