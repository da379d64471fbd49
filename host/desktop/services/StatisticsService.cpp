// StatisticsService: checking what the game reports before it is counted.
#include "host/desktop/services/StatisticsService.h"

#include <algorithm>
#include <charconv>

#include "host/desktop/screens/HostScreen.h"
#include "host/desktop/screens/StatisticsScreen.h"

namespace {

// Long enough for the longest class name, "master", with its 6 letters.
constexpr std::size_t kMaxLevelLength = 8;

// A level as the game names it: a number or a class's lower-case letters.
bool isLevel(const std::string& level) {
    // Compares plain character ranges, so the result does not depend on the locale; upper-case
    // letters, spaces and signs are refused.
    return !level.empty() && level.size() <= kMaxLevelLength &&
           std::ranges::all_of(
               level, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

}  // namespace

std::optional<StatisticsService::Outcome> StatisticsService::parseOutcome(const std::string& text) {
    if (text == "lost") return Outcome{false, std::nullopt};
    if (text == "won") return Outcome{true, std::nullopt};
    // The trailing space is part of the prefix: "won" alone was handled above, and "wonder" is no
    // outcome.
    static constexpr std::string_view kWon = "won ";
    if (!text.starts_with(kWon)) return std::nullopt;
    int64_t millis = 0;
    const char* first = text.data() + kWon.size();
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, millis);
    // The whole rest must be one number: "won 61000" gives 61000, while "won 12x" stops before
    // last and "won " has no digits. A value too large for int64_t sets ec. The sign is tested by
    // itself because "-0" parses to 0 and would pass millis < 0; first == last comes before it so
    // that *first is read only when a character is there.
    if (ec != std::errc() || end != last || millis < 0 || first == last || *first == '-') {
        return std::nullopt;
    }
    return Outcome{true, millis};
}

void StatisticsService::roundPlayed(const std::string& mode, const std::string& level,
                                    const std::string& outcome) {
    if (mode != "stage" && mode != "time" && mode != "online") return;
    if (!isLevel(level)) return;
    const std::optional<Outcome> result = parseOutcome(outcome);
    if (!result) return;
    // Without a book the round is dropped quietly, as the failed open has already told the player.
    if (StatisticsBook* b = book()) {
        if (!b->record(mode, level, result->won, result->millis)) {
            context_.tell("the statistics could not be saved");
        }
    }
}

void StatisticsService::showStatistics() {
    StatisticsBook* b = book();
    // Without a book the screen still opens, with no rows and a zero streak.
    HostScreen::show(StatisticsScreen::create(b ? b->rows() : std::vector<StatisticsBook::Row>{},
                                              b ? b->streak() : StatisticsBook::Streak{}));
}

StatisticsBook* StatisticsService::book() {
    if (!bookTried_) {
        // Set before the attempt, so a failed open is not repeated, nor its message, at every
        // round.
        bookTried_ = true;
        book_ = StatisticsBook::open(context_);
    }
    return book_.get();
}
