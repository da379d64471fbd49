// LeaderboardScreen: one row per class.
#include "host/desktop/screens/LeaderboardScreen.h"

namespace {

// Lays out a table from the top down and a button row at the bottom of a fixed panel. The cursor
// `top` starts below the header and drops by one row height per entry. The screen draws the
// strings it is given and reads no storage itself; an empty time is the sign that a class has
// none. Which buttons appear depends on whether a statistics callback was passed.
constexpr engine::Size kPanel{420, 440};
constexpr float kMargin = 20;
constexpr float kRowHeight = 60;
constexpr engine::Size kButton{160, 48};
constexpr engine::Color4B kStripe{233, 236, 239, 255};

}  // namespace

std::unique_ptr<LeaderboardScreen> LeaderboardScreen::create(const std::string& playerName,
                                                             const std::vector<Row>& rows,
                                                             std::function<void()> showStatistics) {
    return std::unique_ptr<LeaderboardScreen>(
        new LeaderboardScreen(playerName, rows, std::move(showStatistics)));
}

LeaderboardScreen::LeaderboardScreen(const std::string& playerName, const std::vector<Row>& rows,
                                     std::function<void()> showStatistics)
    : HostScreen(kName, kPanel, "Best times") {
    float top = kPanel.height - kHeaderHeight - 12;
    addText(playerName.empty() ? "Time attack" : "Time attack: " + playerName, {kMargin, top}, 18,
            kMutedInk, kPanel.width - 2 * kMargin);
    top -= 40;
    // The first row starts at 440 - 56 - 12 - 40 = 332, so four rows end at 92, clear of the
    // buttons, whose top is at 60. A fifth would end at 32 and overlap them.
    for (size_t i = 0; i < rows.size(); ++i, top -= kRowHeight) {
        const Row& row = rows[i];
        if (i % 2 == 0) addBox({0, top - kRowHeight, kPanel.width, kRowHeight}, kStripe);
        addText(row.className, {kMargin, top - 16}, 22, kInk, 140);
        if (row.time.empty()) {
            addText("no time yet", {kMargin + 140, top - 18}, 18, kMutedInk, 220,
                    engine::TextHAlignment::Right);
            // The loop header still lowers `top`, so the next row keeps its place.
            continue;
        }
        addText(row.time, {kMargin + 140, top - 8}, 24, kInk, 220, engine::TextHAlignment::Right);
        addText(row.date, {kMargin + 140, top - 36}, 14, kMutedInk, 220,
                engine::TextHAlignment::Right);
    }
    const float row = 12 + kButton.height / 2;
    // An empty callback leaves Close alone in the middle; otherwise the two centres are at x = 100
    // and x = 320.
    if (!showStatistics) {
        addButton("Close", {kPanel.width / 2, row}, kButton, true, [this] { close(); });
        return;
    }
    addButton("Statistics", {kMargin + kButton.width / 2, row}, kButton, false,
              [this, show = std::move(showStatistics)] {
                  close();
                  show();
              });
    addButton("Close", {kPanel.width - kMargin - kButton.width / 2, row}, kButton, true,
              [this] { close(); });
}
