// PurchaseLedger: the grants table and its three operations.
#include "host/desktop/services/PurchaseLedger.h"

namespace {

// Keeps one row for each grant in an SQLite table, so that one not yet delivered can still be
// found after a restart. record() adds a row without a delivery time and returns its id,
// markDelivered() fills in the time for that id, and pending() lists the rows where it is still
// missing. They share the connection that open() sets up.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS grants("
    " id INTEGER PRIMARY KEY,"
    " product INTEGER NOT NULL,"
    " requested_at INTEGER NOT NULL,"
    " delivered_at INTEGER,"
    " hints_before INTEGER NOT NULL,"
    " continue_before INTEGER NOT NULL)";

// select() reads these columns by position, so both must change together. The space at the end
// separates the clause it appends.
constexpr const char* kColumns =
    "SELECT id, product, requested_at, delivered_at, hints_before, continue_before FROM grants ";

}  // namespace

std::unique_ptr<PurchaseLedger> PurchaseLedger::open(const HostContext& context) {
    const std::string path = context.dataDir + kFileName;
    SqliteDatabase::Opened opened =
        SqliteDatabase::open(path, kSchema, context.now(), SqliteDatabase::Durability::Full);
    if (opened.setAsideAs) {
        context.tell("the purchase ledger was damaged; it was set aside as " + *opened.setAsideAs +
                     " and a new one was started");
    }
    // Without a database the result is null, so the caller must test it.
    if (!opened.db) {
        context.tell("cannot keep the purchase ledger " + path + ": " + opened.error);
        return nullptr;
    }
    return std::unique_ptr<PurchaseLedger>(new PurchaseLedger(std::move(opened.db)));
}

std::optional<int64_t> PurchaseLedger::record(int product, int64_t now, int hintsBefore,
                                              bool continueBefore, int64_t aboveId) {
    // The new id is one above both the largest in the table and aboveId: 4 and 9 give 10. coalesce
    // covers the empty table, where max(id) is NULL; with aboveId 0 the first id is 1.
    SqliteDatabase::Statement insert = db_->prepare(
        "INSERT INTO grants(id, product, requested_at, hints_before, continue_before) "
        "VALUES(max(coalesce((SELECT max(id) FROM grants), 0), ?5) + 1, ?1, ?2, ?3, ?4)");
    insert.bind(1, product)
        .bind(2, now)
        .bind(3, hintsBefore)
        .bind(4, continueBefore ? 1 : 0)
        .bind(5, aboveId);
    if (!insert.run()) return std::nullopt;
    // The id column is the table's rowid, so this is the id just given. It must be read before
    // another insert on this connection.
    SqliteDatabase::Statement last = db_->prepare("SELECT last_insert_rowid()");
    if (!last.step()) return std::nullopt;
    return last.int64At(0);
}

bool PurchaseLedger::markDelivered(int64_t id, int64_t now) {
    // The NULL test keeps the first delivery time when the same grant is marked again.
    SqliteDatabase::Statement update =
        db_->prepare("UPDATE grants SET delivered_at = ? WHERE id = ? AND delivered_at IS NULL");
    return update.bind(1, now).bind(2, id).run();
}

std::vector<PurchaseLedger::Grant> PurchaseLedger::pending() {
    return select("WHERE delivered_at IS NULL ORDER BY id");
}

std::vector<PurchaseLedger::Grant> PurchaseLedger::all() {
    return select("ORDER BY id");
}

std::vector<PurchaseLedger::Grant> PurchaseLedger::select(const char* where) {
    // The clause becomes part of the SQL as it stands, so pass only fixed text, as pending() and
    // all() do.
    const std::string sql = std::string(kColumns) + where;
    SqliteDatabase::Statement query = db_->prepare(sql.c_str());
    std::vector<Grant> grants;
    while (query.step()) {
        Grant grant;
        grant.id = query.int64At(0);
        grant.product = static_cast<int>(query.int64At(1));
        grant.requestedAt = query.int64At(2);
        // An undelivered grant keeps deliveredAt unset, distinct from a time of 0.
        if (!query.isNullAt(3)) grant.deliveredAt = query.int64At(3);
        grant.hintsBefore = static_cast<int>(query.int64At(4));
        grant.continueBefore = query.int64At(5) != 0;
        grants.push_back(grant);
    }
    return grants;
}
