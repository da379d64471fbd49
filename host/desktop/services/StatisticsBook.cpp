// StatisticsBook: the two tables and the one commit a finished round makes.
#include "host/desktop/services/StatisticsBook.h"

namespace {

// Run at each open, so every statement must do nothing when its table exists. A NULL best_millis
// means no timed win yet, and CHECK(id = 0) holds the streak table to a single row.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS rounds("
    " mode TEXT NOT NULL,"
    " level TEXT NOT NULL,"
    " played INTEGER NOT NULL DEFAULT 0,"
    " won INTEGER NOT NULL DEFAULT 0,"
    " best_millis INTEGER,"
    " PRIMARY KEY(mode, level));"
    "CREATE TABLE IF NOT EXISTS streak("
    " id INTEGER PRIMARY KEY CHECK(id = 0),"
    " current INTEGER NOT NULL,"
    " best INTEGER NOT NULL);";

}  // namespace

std::unique_ptr<StatisticsBook> StatisticsBook::open(const HostContext& context) {
    const std::string path = context.dataDir + kFileName;
    SqliteDatabase::Opened opened =
        SqliteDatabase::open(path, kSchema, context.now(), SqliteDatabase::Durability::Normal);
    // Tested apart from db, because a damaged file can have been moved away even when no new
    // database could be made; the player then gets both messages.
    if (opened.setAsideAs) {
        context.tell("the statistics database was damaged; it was set aside as " +
                     *opened.setAsideAs + " and counting starts again");
    }
    if (!opened.db) {
        context.tell("cannot keep statistics in " + path + ": " + opened.error);
        return nullptr;
    }
    return std::unique_ptr<StatisticsBook>(new StatisticsBook(std::move(opened.db)));
}

bool StatisticsBook::record(const std::string& mode, const std::string& level, bool won,
                            std::optional<int64_t> millis) {
    return db_->transaction([&] {
        // The first round of a level inserts its row with played = 1; later ones update it, where
        // bare column names mean the stored values. A row with 4 played, 2 won and best 61000
        // becomes 5, 3 and 58000 after a win in 58000 ms.
        SqliteDatabase::Statement round = db_->prepare(
            "INSERT INTO rounds(mode, level, played, won, best_millis) VALUES(?1, ?2, 1, ?3, ?4) "
            "ON CONFLICT(mode, level) DO UPDATE SET played = played + 1, won = won + ?3, "
            "best_millis = CASE WHEN ?4 IS NULL THEN best_millis "
            "WHEN best_millis IS NULL OR ?4 < best_millis THEN ?4 ELSE best_millis END");
        round.bind(1, mode).bind(2, level).bind(3, won ? 1 : 0);
        // The time of a lost round, or a negative one, is bound as NULL, which makes the CASE
        // above keep the stored best.
        if (won && millis && *millis >= 0) {
            round.bind(4, *millis);
        } else {
            round.bindNull(4);
        }
        // False here rolls the transaction back, so the level's counts never change without the
        // streak.
        if (!round.run()) return false;
        // SQLite evaluates every SET expression against the old row, so best must work out current
        // + 1 again instead of reading the new current. From current 3, best 3, a win gives 4 and
        // 4; a loss after that gives 0 and 4.
        SqliteDatabase::Statement streak = db_->prepare(
            "INSERT INTO streak(id, current, best) VALUES(0, ?1, ?1) "
            "ON CONFLICT(id) DO UPDATE SET current = CASE WHEN ?1 = 1 THEN current + 1 ELSE 0 END, "
            "best = max(best, CASE WHEN ?1 = 1 THEN current + 1 ELSE 0 END)");
        return streak.bind(1, won ? 1 : 0).run();
    });
}

std::vector<StatisticsBook::Row> StatisticsBook::rows() {
    // Levels are text, so sorting by length first puts "2" before "10"; plain text order would
    // turn them round.
    SqliteDatabase::Statement query = db_->prepare(
        "SELECT mode, level, played, won, best_millis FROM rounds "
        "ORDER BY mode, length(level), level");
    std::vector<Row> out;
    while (query.step()) {
        Row row{query.textAt(0), query.textAt(1), query.int64At(2), query.int64At(3), {}};
        // A NULL best stays an empty optional, so that a level without a timed win cannot pass for
        // one with a time.
        if (!query.isNullAt(4)) row.bestMillis = query.int64At(4);
        out.push_back(std::move(row));
    }
    return out;
}

CloudStatistics StatisticsBook::snapshot() {
    CloudStatistics out;
    for (Row& row : rows()) {
        // A row whose mode and level the cloud document does not know stays in the database but is
        // left out of the copy.
        if (!CloudStatistics::isKnownLevel(row.mode, row.level)) continue;
        out.levels[{row.mode, row.level}] = {row.played, row.won, row.bestMillis};
    }
    const Streak now = streak();
    out.currentStreak = now.current;
    out.bestStreak = now.best;
    return out;
}

bool StatisticsBook::absorb(const CloudStatistics& statistics) {
    // Nothing to merge counts as success, and no streak row is written for it.
    if (statistics.empty()) return true;
    return db_->transaction([&] {
        for (const auto& [key, level] : statistics.levels) {
            // Counts are merged by maximum, not added, which is what makes a repeat harmless: 10
            // played here and 7 in the document stay 10, however often it is absorbed. Played and
            // won are compared separately, and a missing best time leaves the stored one alone.
            SqliteDatabase::Statement round = db_->prepare(
                "INSERT INTO rounds(mode, level, played, won, best_millis) VALUES(?1, ?2, ?3, ?4, "
                "?5) ON CONFLICT(mode, level) DO UPDATE SET played = max(played, ?3), "
                "won = max(won, ?4), best_millis = CASE WHEN ?5 IS NULL THEN best_millis "
                "WHEN best_millis IS NULL OR ?5 < best_millis THEN ?5 ELSE best_millis END");
            round.bind(1, key.first).bind(2, key.second).bind(3, level.played).bind(4, level.won);
            if (level.bestMillis) {
                round.bind(5, *level.bestMillis);
            } else {
                round.bindNull(5);
            }
            // One failed level undoes those already merged, so the book never holds half a
            // document.
            if (!round.run()) return false;
        }
        SqliteDatabase::Statement streak = db_->prepare(
            "INSERT INTO streak(id, current, best) VALUES(0, ?1, ?2) ON CONFLICT(id) DO UPDATE "
            "SET current = max(current, ?1), best = max(best, ?2)");
        return streak.bind(1, statistics.currentStreak).bind(2, statistics.bestStreak).run();
    });
}

StatisticsBook::Streak StatisticsBook::streak() {
    SqliteDatabase::Statement query = db_->prepare("SELECT current, best FROM streak WHERE id = 0");
    Streak out;
    // Before the first round there is no streak row, and the zeros of a new Streak stand.
    if (query.step()) out = {query.int64At(0), query.int64At(1)};
    return out;
}
