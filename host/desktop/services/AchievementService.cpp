// AchievementService: the message rules, the rebuild from the game's progress, and the rows of
// the two screens.
#include "host/desktop/services/AchievementService.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>

#include "game/host/NativeBridge.h"
#include "game/progress/PlayerInfo.h"
#include "host/desktop/screens/AchievementsScreen.h"
#include "host/desktop/screens/HostScreen.h"
#include "host/desktop/screens/LeaderboardScreen.h"
#include "host/desktop/services/AchievementList.h"
#include "host/desktop/services/CloudDocument.h"

namespace {

// Carries the game's messages and saved progress into the achievement book, and the book's
// contents onto two screens. Updates and screens alike reach the database through book(), which
// opens it on first use and fills it from the player's progress. Without a database the updates
// are dropped and the screens still open, showing their rows without stored values. The game is
// told of an unlock after the book has accepted it.
constexpr int kMasterClass = 3;
constexpr const char* kClassNames[] = {"Class C", "Class B", "Class A", "Master"};

int64_t toMillis(double seconds) {
    // The fraction of a millisecond is cut, not rounded: 1.2345 seconds become 1234.
    return static_cast<int64_t>(std::trunc(seconds * 1000.0));
}

}  // namespace

AchievementService::AchievementService(HostContext context) : context_(std::move(context)) {}

bool AchievementService::handles(int msg) {
    return msg >= host_out::kFirstAchievement && msg <= host_out::kMasterScore;
}

AchievementBook* AchievementService::book() {
    if (!bookTried_) {
        // Set before the attempt, so a failed open is not repeated: later calls return null at
        // once, which callers must check for.
        bookTried_ = true;
        book_ = AchievementBook::open(context_);
        if (book_) {
            book_->together([this] {
                fillFromProgress();
                // True whatever the single writes returned, so one refused entry does not ask for
                // the others to be rolled back.
                return true;
            });
        }
    }
    return book_.get();
}

// Repeating this over a filled book does not lower anything: setProgress() keeps the larger value
// and offerBestTime() the faster time. It uses book_ unchecked, so book() calls it after a
// successful open. No callback goes out, as the game already holds this progress.
void AchievementService::fillFromProgress() {
    const PlayerInfo* player = PlayerInfo::getInstance();
    const int64_t now = context_.now();
    for (const AchievementInfo& info : AchievementList::all()) {
        if (player->isAchieved(info.number)) book_->unlock(info.number, now);
    }
    book_->setProgress(AchievementList::kClearProgress, player->getClearLevel());
    book_->setProgress(AchievementList::kWinProgress, player->getNetWinCount());
    for (int c = 0; c < PlayerInfo::kTimeAttackClassCount; ++c) {
        const float best = player->getTimeAttackClearTime(c);
        if (best > 0) book_->offerBestTime(c, toMillis(best), now);
    }
}

void AchievementService::unlock(int number) {
    const AchievementInfo* info = AchievementList::find(number);
    // Achievements with a goal are left to progress(); a plain unlock for one of them, or for an
    // unknown number, is ignored.
    if (info == nullptr || info->goal != 0) return;
    AchievementBook* b = book();
    // unlock() is also true for an achievement stored earlier, so a repeated message is answered
    // with the callback again.
    if (b != nullptr && b->unlock(number, context_.now()))
        NativeBridge::callbackAchievement(number);
}

void AchievementService::progress(int number, int value) {
    const AchievementInfo* info = AchievementList::find(number);
    if (info == nullptr || info->goal == 0) return;
    AchievementBook* b = book();
    if (b == nullptr || !b->setProgress(number, value)) return;
    // The reported value decides, after it has been stored. With a goal of 30, a report of 29 is
    // just kept, while 30 also unlocks.
    if (value >= info->goal && b->unlock(number, context_.now())) {
        NativeBridge::callbackAchievement(number);
    }
}

void AchievementService::masterScore(int millis) {
    if (millis < 0) return;
    if (AchievementBook* b = book()) b->offerBestTime(kMasterClass, millis, context_.now());
}

void AchievementService::offerCloudTimes(std::string_view document) {
    const std::optional<CloudDocument> doc = CloudDocument::parse(document);
    // A document that cannot be parsed does not even open the book.
    AchievementBook* b = doc ? book() : nullptr;
    if (b == nullptr) return;
    for (int c = 0; c < CloudDocument::kClassCount; ++c) {
        // Zero or less stands for no time. An accepted time is dated with the moment of this call.
        if (doc->times[c] > 0) b->offerBestTime(c, toMillis(doc->times[c]), context_.now());
    }
}

void AchievementService::showAchievements() {
    std::map<int, AchievementBook::Entry> stored;
    if (AchievementBook* b = book()) {
        for (const AchievementBook::Entry& e : b->entries()) stored[e.number] = e;
    }
    std::vector<AchievementsScreen::Row> rows;
    for (const AchievementInfo& info : AchievementList::all()) {
        AchievementsScreen::Row row{info.title, info.detail, false, ""};
        const auto it = stored.find(info.number);
        // An unlock date takes precedence over the progress text. An achievement with a goal but
        // no row counts as progress 0.
        if (it != stored.end() && it->second.unlockedAt) {
            row.unlocked = true;
            row.status = "Unlocked " + formatDate(*it->second.unlockedAt);
        } else if (info.goal != 0) {
            const int64_t done = it == stored.end() ? 0 : it->second.progress;
            row.status = std::to_string(done) + " / " + std::to_string(info.goal);
        } else {
            row.status = "Locked";
        }
        rows.push_back(row);
    }
    HostScreen::show(AchievementsScreen::create(rows));
}

void AchievementService::showLeaderboard(const std::string& playerName) {
    std::vector<LeaderboardScreen::Row> rows;
    // One row per class goes in first, in class index order, so a class without a stored time
    // keeps its place and the screen shows "no time yet".
    for (const char* name : kClassNames) rows.push_back({name, "", ""});
    if (AchievementBook* b = book()) {
        for (const AchievementBook::BestTime& best : b->bestTimes()) {
            // The index comes from the database, so it is checked before it is used as a
            // subscript.
            if (best.classIndex < 0 || best.classIndex >= static_cast<int>(rows.size())) continue;
            rows[best.classIndex].time = formatTime(best.millis);
            rows[best.classIndex].date = formatDate(best.achievedAt);
        }
    }
    HostScreen::show(LeaderboardScreen::create(playerName, rows, showStatistics_));
}

std::string AchievementService::formatTime(int64_t millis) {
    // Works in hundredths, cutting the rest: 62359 ms give 6235 and read "1:02.35". Negative
    // values are not clamped here; offerBestTime() is meant to keep them out of the book.
    const int64_t centis = millis / 10;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld.%02lld", static_cast<long long>(centis / 6000),
                  static_cast<long long>(centis / 100 % 60), static_cast<long long>(centis % 100));
    return text;
}

std::string AchievementService::formatDate(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    // The day is that of the computer's time zone, so the same stored second can show another date
    // elsewhere. Ten characters and the terminator fit the buffer for a four-digit year.
    localtime_r(&t, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}
