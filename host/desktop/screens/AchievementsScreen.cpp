// AchievementsScreen: one row per achievement.
#include "host/desktop/screens/AchievementsScreen.h"

#include <algorithm>

namespace {

// Lays out a fixed-size panel with a count of unlocked achievements, a striped list and a Close
// button. Everything is built once in the constructor from the rows passed in, working down from
// the header with y pointing up, so a later change to the rows needs a new screen. Touch handling,
// closing and the drawing helpers come from HostScreen.
constexpr engine::Size kPanel{456, 760};
constexpr float kMargin = 14;
constexpr float kFooter = 72;
constexpr engine::Size kButton{160, 48};
constexpr engine::Color4B kUnlockedMark{25, 118, 70, 255};
constexpr engine::Color4B kLockedMark{206, 212, 218, 255};
constexpr engine::Color4B kStripe{233, 236, 239, 255};

}  // namespace

std::unique_ptr<AchievementsScreen> AchievementsScreen::create(const std::vector<Row>& rows) {
    return std::unique_ptr<AchievementsScreen>(new AchievementsScreen(rows));
}

AchievementsScreen::AchievementsScreen(const std::vector<Row>& rows)
    : HostScreen(kName, kPanel, "Achievements") {
    const int unlocked = static_cast<int>(
        std::count_if(rows.begin(), rows.end(), [](const Row& r) { return r.unlocked; }));
    const float listTop = kPanel.height - kHeaderHeight - 34;
    addText(std::to_string(unlocked) + " of " + std::to_string(rows.size()) + " unlocked",
            {kMargin, kPanel.height - kHeaderHeight - 8}, 16, kMutedInk);
    // Rows shrink so that the list ends above the footer, but never grow past 40. With 600 units
    // free, 20 rows get 30 each, while 10 rows get 40 instead of 60. The empty case avoids a
    // division by zero.
    const float rowHeight =
        rows.empty() ? 0 : std::min(40.f, (listTop - kFooter) / static_cast<float>(rows.size()));
    float top = listTop;
    for (size_t i = 0; i < rows.size(); ++i, top -= rowHeight) {
        const Row& row = rows[i];
        // A box is placed by its lower left corner, hence top - rowHeight.
        if (i % 2 == 0) addBox({0, top - rowHeight, kPanel.width, rowHeight}, kStripe);
        addBox({kMargin, top - rowHeight / 2 - 7, 14, 14},
               row.unlocked ? kUnlockedMark : kLockedMark);
        const engine::Color4B ink = row.unlocked ? kInk : kMutedInk;
        addText(row.title, {kMargin + 24, top - 2}, 16, ink, 250);
        addText(row.detail, {kMargin + 24, top - 21}, 13, kMutedInk, 250);
        // The status column spans x 292 to 442, just clear of the title and detail, which end at
        // 38 + 250 = 288.
        addText(row.status, {kPanel.width - kMargin - 150, top - 10}, 13, ink, 150,
                engine::TextHAlignment::Right);
    }
    addButton("Close", {kPanel.width / 2, kFooter / 2}, kButton, true, [this] { close(); });
}
