// SqliteDatabase: one SQLite file in write-ahead-log mode with full syncs, so that a process
// killed in the middle of a write leaves either the old or the new state. A file that is not a
// database or fails the integrity check is set aside and a new one is made.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class SqliteDatabase {
  public:
    // A prepared statement; parameters are numbered from 1, columns from 0.
    class Statement {
      public:
        Statement(sqlite3* db, const char* sql);
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        bool valid() const { return stmt_ != nullptr; }
        Statement& bind(int index, int64_t value);
        Statement& bind(int index, std::string_view text);
        Statement& bindNull(int index);
        // True while a row is available; false when done or on an error (then ok() is false).
        bool step();
        // True when the last step finished without an error.
        bool ok() const { return ok_; }
        // Runs a statement that returns no rows; true on success.
        bool run();
        int64_t int64At(int column) const;
        std::string textAt(int column) const;
        bool isNullAt(int column) const;

      private:
        sqlite3_stmt* stmt_ = nullptr;
        bool ok_ = true;
    };

    struct Opened {
        std::unique_ptr<SqliteDatabase> db;     // null when no database could be made at all
        std::optional<std::string> setAsideAs;  // where a damaged file went
        std::string error;
    };

    // Full: every commit is synced, so it survives a power cut too. Normal: a commit survives
    // the process being killed but may be lost with the power (the log is synced at
    // checkpoints).
    enum class Durability { Full, Normal };

    // Opens or creates the file and runs `schema` (statements that create what is missing).
    static Opened open(const std::string& path, std::string_view schema, std::time_t now,
                       Durability durability);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    Statement prepare(const char* sql) { return Statement(db_, sql); }
    bool exec(std::string_view sql);
    // Runs `work` inside one immediate transaction, committed when it returns true and rolled
    // back otherwise. Returns whether the commit happened.
    bool transaction(const std::function<bool()>& work);
    const std::string& path() const { return path_; }

  private:
    SqliteDatabase(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
    // Null and *damaged = true when the file is not a usable database.
    static sqlite3* openChecked(const std::string& path, std::string_view schema,
                                Durability durability, bool* damaged, std::string* error);

    sqlite3* db_ = nullptr;
    std::string path_;
};
