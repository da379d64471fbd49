// SqliteDatabase: opening with WAL and full syncs, the integrity check, setting a damaged file
// aside, statements and transactions.
#include "host/desktop/services/SqliteDatabase.h"

#include <cstdio>
#include <utility>

#include "host/desktop/services/SafeFile.h"

namespace {

// Opens SQLite files, replaces damaged ones and wraps statements and transactions. Opening
// configures the connection, checks the content and runs the schema; the result code of the step
// that failed decides whether the file counts as damaged. Only a damaged file is moved away, and
// the opening is then tried once more. A statement remembers its first error, so a chain of binds
// needs just one check at the end.
bool isDamage(int code) {
    // The low byte of an extended code is its primary code: SQLITE_CORRUPT_INDEX is 779, and 779 &
    // 0xff gives 11, SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool run(sqlite3* db, std::string_view sql, int* code) {
    const std::string text(sql);
    *code = sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr);
    return *code == SQLITE_OK;
}

bool passesQuickCheck(sqlite3* db, int* code) {
    sqlite3_stmt* stmt = nullptr;
    *code = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (*code != SQLITE_OK) return false;
    bool fine = false;
    *code = sqlite3_step(stmt);
    if (*code == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        fine = text != nullptr && std::string_view(reinterpret_cast<const char*>(text)) == "ok";
        *code = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    if (!fine && *code == SQLITE_OK) *code = SQLITE_CORRUPT;
    return fine;
}

}  // namespace

SqliteDatabase::Statement::Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        ok_ = false;
    }
}

SqliteDatabase::Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

SqliteDatabase::Statement& SqliteDatabase::Statement::bind(int index, int64_t value) {
    if (stmt_ && sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) ok_ = false;
    return *this;
}

SqliteDatabase::Statement& SqliteDatabase::Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive this call.
    if (stmt_ && sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                                   SQLITE_TRANSIENT) != SQLITE_OK) {
        ok_ = false;
    }
    return *this;
}

SqliteDatabase::Statement& SqliteDatabase::Statement::bindNull(int index) {
    if (stmt_ && sqlite3_bind_null(stmt_, index) != SQLITE_OK) ok_ = false;
    return *this;
}

// A failed prepare or bind stops the statement from running at all. Callers must stop at the first
// false, since stepping again after SQLITE_DONE would start the statement over.
bool SqliteDatabase::Statement::step() {
    if (!stmt_ || !ok_) return false;
    const int code = sqlite3_step(stmt_);
    if (code == SQLITE_ROW) return true;
    ok_ = code == SQLITE_DONE;
    return false;
}

bool SqliteDatabase::Statement::run() {
    while (step()) {
    }
    return ok();
}

int64_t SqliteDatabase::Statement::int64At(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

// NULL and an empty text both give an empty string; isNullAt tells them apart.
std::string SqliteDatabase::Statement::textAt(int column) const {
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

bool SqliteDatabase::Statement::isNullAt(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

sqlite3* SqliteDatabase::openChecked(const std::string& path, std::string_view schema,
                                     Durability durability, bool* damaged, std::string* error) {
    *damaged = false;
    sqlite3* db = nullptr;
    int code =
        sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    const bool ready = code == SQLITE_OK && sqlite3_busy_timeout(db, 2000) == SQLITE_OK &&
                       run(db, "PRAGMA journal_mode=WAL", &code) &&
                       run(db,
                           durability == Durability::Full ? "PRAGMA synchronous=FULL"
                                                          : "PRAGMA synchronous=NORMAL",
                           &code) &&
                       passesQuickCheck(db, &code) && run(db, schema, &code);
    if (ready) return db;
    *damaged = isDamage(code);
    *error = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    // A failed open can still leave a handle to close. The message is copied before this, because
    // it belongs to the handle.
    sqlite3_close_v2(db);
    return nullptr;
}

SqliteDatabase::Opened SqliteDatabase::open(const std::string& path, std::string_view schema,
                                            std::time_t now, Durability durability) {
    Opened opened;
    bool damaged = false;
    sqlite3* db = openChecked(path, schema, durability, &damaged, &opened.error);
    if (!db && damaged) {
        // The log and the shared-memory index belong to the damaged file: the log goes with it,
        // the index is rebuilt from nothing.
        opened.setAsideAs = SafeFile::setAside(path, now);
        // Without a successful rename the damaged file is still in place, so no second attempt is
        // made. After a successful one, error may keep the first message although db is set.
        if (opened.setAsideAs) {
            std::rename((path + "-wal").c_str(), (*opened.setAsideAs + "-wal").c_str());
            std::remove((path + "-shm").c_str());
            db = openChecked(path, schema, durability, &damaged, &opened.error);
        }
    }
    if (db) opened.db.reset(new SqliteDatabase(db, path));
    return opened;
}

SqliteDatabase::~SqliteDatabase() {
    // close_v2 puts off the real closing until the last statement is finalized, so a Statement may
    // be destroyed after its database.
    sqlite3_close_v2(db_);
}

bool SqliteDatabase::exec(std::string_view sql) {
    int code = SQLITE_OK;
    return run(db_, sql, &code);
}

bool SqliteDatabase::transaction(const std::function<bool()>& work) {
    // IMMEDIATE takes the write lock before the work starts. Transactions do not nest: an inner
    // BEGIN fails and its work is not run.
    if (!exec("BEGIN IMMEDIATE")) return false;
    if (work() && exec("COMMIT")) return true;
    // Also reached when COMMIT fails, which can leave the transaction open and make the next BEGIN
    // fail.
    exec("ROLLBACK");
    return false;
}
