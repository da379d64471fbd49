// AchievementBook: the two tables and their updates, each one statement (so each is atomic).
#include "host/desktop/services/AchievementBook.h"

namespace {

// Keeps achievements and best times in two SQLite tables whose rows only ever improve: the first
// unlock date stays, progress never falls, and a time is replaced only by a faster one. Those
// rules sit in the upserts themselves, so callers can repeat an update or replay old progress
// without harm. open() creates the tables but leaves them unfilled; AchievementService::book()
// does the filling.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS achievements("
    " number INTEGER PRIMARY KEY,"
    " progress INTEGER NOT NULL DEFAULT 0,"
    " unlocked_at INTEGER);"
    "CREATE TABLE IF NOT EXISTS best_times("
    " class INTEGER PRIMARY KEY,"
    " millis INTEGER NOT NULL,"
    " achieved_at INTEGER NOT NULL);";

}  // namespace

std::unique_ptr<AchievementBook> AchievementBook::open(const HostContext& context) {
    const std::string path = context.dataDir + kFileName;
    SqliteDatabase::Opened opened =
        SqliteDatabase::open(path, kSchema, context.now(), SqliteDatabase::Durability::Normal);
    // Tested apart from the missing database below, because a file can be set aside and opening
    // still fail; the player is then told both.
    if (opened.setAsideAs) {
        context.tell("the achievements database was damaged; it was set aside as " +
                     *opened.setAsideAs + " and rebuilt from your progress");
    }
    if (!opened.db) {
        context.tell("cannot keep achievements in " + path + ": " + opened.error);
        return nullptr;
    }
    return std::unique_ptr<AchievementBook>(new AchievementBook(std::move(opened.db)));
}

bool AchievementBook::unlock(int number, int64_t now) {
    // coalesce keeps a date already stored and fills in a NULL one, which is what a row first made
    // by setProgress() has. Unlock and progress can therefore arrive in either order.
    SqliteDatabase::Statement upsert = db_->prepare(
        "INSERT INTO achievements(number, unlocked_at) VALUES(?1, ?2) "
        "ON CONFLICT(number) DO UPDATE SET unlocked_at = coalesce(unlocked_at, ?2)");
    return upsert.bind(1, number).bind(2, now).run();
}

bool AchievementBook::setProgress(int number, int64_t value) {
    // A first value below zero is stored as 0. Later the larger value wins: with 120 stored, an
    // offered 90 leaves 120.
    SqliteDatabase::Statement upsert = db_->prepare(
        "INSERT INTO achievements(number, progress) VALUES(?1, max(?2, 0)) "
        "ON CONFLICT(number) DO UPDATE SET progress = max(progress, ?2)");
    return upsert.bind(1, number).bind(2, value).run();
}

bool AchievementBook::offerBestTime(int classIndex, int64_t millis, int64_t now) {
    if (classIndex < 0 || classIndex >= kClassCount || millis < 0) return false;
    // An equal or slower time fails the WHERE, which makes the statement a no-op and not an error.
    // With 62350 stored, another 62350 keeps the old date, while 61000 replaces time and date
    // together.
    SqliteDatabase::Statement upsert = db_->prepare(
        "INSERT INTO best_times(class, millis, achieved_at) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(class) DO UPDATE SET millis = ?2, achieved_at = ?3 WHERE ?2 < millis");
    return upsert.bind(1, classIndex).bind(2, millis).bind(3, now).run();
}

std::vector<AchievementBook::Entry> AchievementBook::entries() {
    SqliteDatabase::Statement query =
        db_->prepare("SELECT number, progress, unlocked_at FROM achievements ORDER BY number");
    std::vector<Entry> out;
    while (query.step()) {
        Entry entry;
        entry.number = static_cast<int>(query.int64At(0));
        entry.progress = query.int64At(1);
        // NULL means progress without an unlock, so it must stay an empty optional and not become
        // date 0.
        if (!query.isNullAt(2)) entry.unlockedAt = query.int64At(2);
        out.push_back(entry);
    }
    return out;
}

std::vector<AchievementBook::BestTime> AchievementBook::bestTimes() {
    SqliteDatabase::Statement query =
        db_->prepare("SELECT class, millis, achieved_at FROM best_times ORDER BY class");
    std::vector<BestTime> out;
    while (query.step()) {
        out.push_back({static_cast<int>(query.int64At(0)), query.int64At(1), query.int64At(2)});
    }
    return out;
}
