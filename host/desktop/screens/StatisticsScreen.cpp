// StatisticsScreen: the rows by mode, then the stage times and the streak.
#include "host/desktop/screens/StatisticsScreen.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Turns the statistics rows and the streak into a single page of text. The constructor does the
// layout: the cursor `top` moves down the panel as its local helpers `heading` and `line` add
// text, so the order of the calls is the order on screen. Stage and online rows are summed over
// their whole mode, while time-attack rows are looked up class by class. The rows are read during
// construction and not kept.
constexpr engine::Size kPanel{456, 720};
constexpr float kMargin = 22;
constexpr float kLine = 26;
constexpr float kTextSize = 16;
constexpr engine::Size kButton{160, 48};
constexpr float kCountsColumn = 170;
constexpr float kTimeColumn = 330;

constexpr std::array<std::pair<const char*, const char*>, 4> kClasses = {
    {{"c", "Class C"}, {"b", "Class B"}, {"a", "Class A"}, {"master", "Master"}}};

// The parameters come in the opposite order to the text: counts(5, 3) gives "3 won of 5".
std::string counts(int64_t played, int64_t won) {
    return std::to_string(won) + " won of " + std::to_string(played);
}

}  // namespace

std::string StatisticsScreen::formatMillis(int64_t millis) {
    // Thousandths are cut, not rounded: 62359 ms become 6235 hundredths and read "1:02.35". A
    // negative time reads "0:00.00", and minutes run on past an hour, as in "60:00.00".
    const int64_t hundredths = std::max<int64_t>(millis, 0) / 10;
    char text[32];
    std::snprintf(
        text, sizeof text, "%lld:%02lld.%02lld", static_cast<long long>(hundredths / 6000),
        static_cast<long long>(hundredths / 100 % 60), static_cast<long long>(hundredths % 100));
    return text;
}

std::unique_ptr<StatisticsScreen> StatisticsScreen::create(
    const std::vector<StatisticsBook::Row>& rows, StatisticsBook::Streak streak) {
    return std::unique_ptr<StatisticsScreen>(new StatisticsScreen(rows, streak));
}

StatisticsScreen::StatisticsScreen(const std::vector<StatisticsBook::Row>& rows,
                                   StatisticsBook::Streak streak)
    : HostScreen(kName, kPanel, "Statistics") {
    float top = kPanel.height - kHeaderHeight - 16;
    const auto heading = [&](const std::string& text) {
        addText(text, {kMargin, top}, 19, kInk);
        top -= kLine + 4;
    };
    const auto line = [&](const std::string& what, const std::string& count,
                          const std::string& time) {
        addText(what, {kMargin, top}, kTextSize, kInk);
        addText(count, {kCountsColumn, top}, kTextSize, kMutedInk);
        if (!time.empty()) addText(time, {kTimeColumn, top}, kTextSize, kMutedInk);
        top -= kLine;
    };
    const auto find = [&](const char* mode, const std::string& level) {
        return std::find_if(rows.begin(), rows.end(), [&](const StatisticsBook::Row& row) {
            return row.mode == mode && row.level == level;
        });
    };

    heading("Stages");
    int64_t played = 0;
    int64_t won = 0;
    std::vector<const StatisticsBook::Row*> timed;
    for (const StatisticsBook::Row& row : rows) {
        if (row.mode != "stage") continue;
        played += row.played;
        won += row.won;
        // The pointers stay valid because `rows` is not changed here. A stage without a best time
        // counts in the totals but gets no line of its own.
        if (row.bestMillis) timed.push_back(&row);
    }
    line("All stages", counts(played, won), "");
    // Levels are text, so they are compared as numbers: stage 10 comes before stage 9, which a
    // string comparison would reverse. Sorting before the resize is what keeps the highest stages.
    std::sort(timed.begin(), timed.end(), [](const auto* a, const auto* b) {
        return std::atoi(a->level.c_str()) > std::atoi(b->level.c_str());
    });
    if (timed.size() > kStageTimesShown) timed.resize(kStageTimesShown);
    for (const StatisticsBook::Row* row : timed) {
        line("Stage " + row->level, counts(row->played, row->won),
             "best " + formatMillis(*row->bestMillis));
    }
    top -= 8;

    heading("Time attack");
    for (const auto& [level, name] : kClasses) {
        const auto row = find("time", level);
        // The lines follow the fixed class table, not the rows, so a class without a row still
        // appears, as "0 won of 0".
        if (row == rows.end()) {
            line(name, counts(0, 0), "no time yet");
            continue;
        }
        line(name, counts(row->played, row->won),
             row->bestMillis ? "best " + formatMillis(*row->bestMillis) : "no time yet");
    }
    top -= 8;

    heading("Online battles");
    // The stage totals are still in these variables, so they start again from zero.
    played = won = 0;
    for (const StatisticsBook::Row& row : rows) {
        if (row.mode != "online") continue;
        played += row.played;
        won += row.won;
    }
    line("All boards", counts(played, won), "");
    top -= 8;

    heading("Winning streak");
    line("Now", std::to_string(streak.current), "");
    line("Best", std::to_string(streak.best), "");

    // With six stage lines the cursor ends at 140, well above the button's top at 70. Further
    // lines have to fit into that gap.
    addButton("Close", {kPanel.width / 2, kMargin + kButton.height / 2}, kButton, true,
              [this] { close(); });
}
