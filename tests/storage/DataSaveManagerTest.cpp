// DataSaveManager: exact file bytes, loading damaged files, backups, keeping damaged files aside,
// and flushes that are cut short or fail.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/file_utils.h"
#include "game/storage/DataSaveManager.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Table = DataSaveManager::Table;

// Gives an empty string when the file cannot be opened, so a missing file and an empty one look
// alike here; tests that care ask fs::exists as well.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string hex(std::string_view bytes) {
    std::string out;
    char buf[4];
    // Taken as unsigned char so that a byte such as 0xff prints as "ff" and is not sign-extended
    // to "ffffffff", which would not fit in buf. Two digits, a space and the terminating NUL fill
    // its four bytes.
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02x ", c);
        out += buf;
    }
    // Drops the space after the last byte; the check is needed because pop_back on an empty string
    // is undefined.
    if (!out.empty()) out.pop_back();
    return out;
}

class DataSaveManagerTest : public ::testing::Test {
  protected:
    // Declared before the store, so the directory exists when the store is made and is removed
    // only after the store is gone.
    TempDir temp;
    DataSaveManager store{temp.dir()};
};

TEST_F(DataSaveManagerTest, FlushWritesEachTableInItsLayout) {
    // Saved out of key order, with one replaced value, so order and replacement show in the bytes.
    store.saveInt(22, -1);
    store.saveInt(1, 3);
    store.saveInt(1, 4);
    store.saveFloat(3, 40.5f);
    store.saveFloat(2, -1.0f);
    store.saveBool(7, false);
    store.saveBool(6, true);
    store.saveString(30, "");
    store.saveString(29, "AB");
    store.flush();

    // Each file starts with an eight-byte little-endian count, then its entries in ascending key
    // order. An int entry is a four-byte key and a four-byte value: 16 00 00 00 is key 22,
    // followed by -1. A bool takes one byte. A string has a four-byte length that leaves out its
    // closing NUL, so "AB" is 02 00 00 00 41 42 00 and the empty string is a zero length and a
    // NUL.
    const struct {
        std::string_view file;
        std::string bytes;
    } cases[] = {
        {DataSaveManager::kIntFile,
         "02 00 00 00 00 00 00 00 01 00 00 00 04 00 00 00 16 00 00 00 ff ff ff ff"},
        {DataSaveManager::kFloatFile,
         "02 00 00 00 00 00 00 00 02 00 00 00 00 00 80 bf 03 00 00 00 00 00 22 42"},
        {DataSaveManager::kBoolFile, "02 00 00 00 00 00 00 00 06 00 00 00 01 07 00 00 00 00"},
        {DataSaveManager::kStringFile,
         "02 00 00 00 00 00 00 00 1d 00 00 00 02 00 00 00 41 42 00 1e 00 00 00 00 00 00 00 00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hex(readBytes(temp.file(c.file))), c.bytes) << c.file;
        // The temporary file must have been renamed into place, not copied and left behind.
        EXPECT_FALSE(fs::exists(temp.file(std::string(c.file) + ".tmp"))) << c.file;
    }
}

TEST_F(DataSaveManagerTest, LookupsGiveDefaultsAndEmptyTablesWriteNoFile) {
    EXPECT_EQ(store.getInt(7, 5), 5);
    EXPECT_EQ(store.getFloat(2, -1.0f), -1.0f);
    EXPECT_TRUE(store.getBool(26, true));
    EXPECT_EQ(store.getString(29, "none"), "none");
    // Asking for an absent key must not add it with the default, or the next flush would write
    // values nobody saved.
    EXPECT_EQ(store.size(Table::Int), 0u);

    store.saveBool(6, true);
    store.flush();
    EXPECT_TRUE(fs::exists(temp.file("boolData.dat")));
    for (auto name : {"intData.dat", "floatData.dat", "strData.dat"}) {
        EXPECT_FALSE(fs::exists(temp.file(name))) << name;
    }
}

TEST_F(DataSaveManagerTest, LoadReadsBackWhatFlushWrote) {
    store.saveInt(0, 5);
    // A negative key and the smallest int show that both fields survive as signed 32-bit numbers.
    store.saveInt(-3, INT32_MIN);
    store.saveFloat(5, 95.25f);
    store.saveBool(26, true);
    store.saveString(29, "04C29680-833B-11EE-AF32-2F6F03048758");
    store.flush();

    DataSaveManager reloaded(temp.dir());
    reloaded.load();
    // Comparing whole encodings also catches entries that load would add or drop, which single
    // lookups would miss.
    for (Table table : {Table::Int, Table::Float, Table::Bool, Table::String}) {
        EXPECT_EQ(reloaded.encode(table), store.encode(table));
    }
}

TEST_F(DataSaveManagerTest, WithoutDirectoryUsesTheWritableDirectory) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Set before the store is made and cleared only after its flush, so the path holds for the
    // whole time the store may ask for it.
    files->setWritablePath(temp.dir());
    DataSaveManager inWritable;
    inWritable.saveInt(1, 3);
    inWritable.flush();
    // FileUtils is shared by the process, and this directory disappears with the fixture, so later
    // tests must not inherit the path.
    files->setWritablePath("");
    EXPECT_TRUE(fs::exists(temp.file("intData.dat")));
}

TEST_F(DataSaveManagerTest, LoadKeepsValuesAlreadyInMemory) {
    store.saveInt(1, 3);
    store.flush();
    DataSaveManager other(temp.dir());
    other.saveInt(1, 9);
    // The file says 3 and memory says 9: load fills in only keys that have no value yet.
    other.load();
    EXPECT_EQ(other.getInt(1, 0), 9);
}

// Damaged or unusual files from tests/fixtures/store, each loaded as the file of its table.
TEST_F(DataSaveManagerTest, LoadsDamagedFilesUpToTheirFirstBrokenEntry) {
    const struct {
        const char* fixture;
        Table table;
        // Saves into an empty store the entries that loading should recover. A function that saves
        // nothing therefore expects an empty table.
        std::function<void(DataSaveManager&)> expected;
    } cases[] = {
        {"str_cut_in_third.dat", Table::String,
         [](DataSaveManager& s) {
             s.saveString(1, "one");
             s.saveString(2, "two");
         }},
        {"int_repeated_key.dat", Table::Int, [](DataSaveManager& s) { s.saveInt(5, 1); }},
        {"bool_odd_byte.dat", Table::Bool,
         [](DataSaveManager& s) {
             s.saveBool(6, true);
             s.saveBool(7, false);
             s.saveBool(8, true);
         }},
        {"str_empty.dat", Table::String, [](DataSaveManager& s) { s.saveString(29, ""); }},
        {"str_negative_length.dat", Table::String,
         [](DataSaveManager& s) { s.saveString(1, "a"); }},
        {"str_early_nul.dat", Table::String, [](DataSaveManager& s) { s.saveString(4, "ab"); }},
        {"int_huge_count.dat", Table::Int,
         [](DataSaveManager& s) {
             s.saveInt(1, 3);
             s.saveInt(2, -7);
         }},
        {"float_short_count.dat", Table::Float, [](DataSaveManager&) {}},
        {"str_length_past_end.dat", Table::String,
         [](DataSaveManager& s) { s.saveString(1, "x"); }},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // Copied under the table's real file name, since load finds a table by name. There is no
        // backup beside it, so the result comes from the damaged file alone.
        fs::copy_file(fs::path(MINEGRID_TEST_FIXTURES) / "store" / c.fixture,
                      dir.file(DataSaveManager::fileName(c.table)));
        DataSaveManager loaded(dir.dir());
        loaded.load();
        // Never loaded, so it holds exactly what the case saves, even though it names the same
        // directory.
        DataSaveManager expected(dir.dir());
        c.expected(expected);
        EXPECT_EQ(hex(loaded.encode(c.table)), hex(expected.encode(c.table))) << c.fixture;
    }
}

TEST_F(DataSaveManagerTest, CrashBeforeRenameLeavesTheOldFiles) {
    store.saveInt(1, 3);
    store.saveString(29, "old");
    store.flush();
    const std::string oldInts = readBytes(temp.file("intData.dat"));

    store.saveInt(1, 4);
    store.saveString(29, "new");
    // The hook runs when the new bytes are ready but not yet renamed; returning false ends the
    // write there, as a crash would.
    store.setBeforeRename([](std::string_view) { return false; });
    store.flush();

    EXPECT_EQ(readBytes(temp.file("intData.dat")), oldInts);
    DataSaveManager afterCrash(temp.dir());
    afterCrash.load();
    EXPECT_EQ(afterCrash.getInt(1, 0), 3);
    EXPECT_EQ(afterCrash.getString(29, ""), "old");

    // No value is saved again before this flush. The tables whose write was cut short must still
    // count as unsaved, or 4 and "new" would never reach the disk.
    store.setBeforeRename(nullptr);
    store.flush();
    DataSaveManager afterRetry(temp.dir());
    afterRetry.load();
    EXPECT_EQ(afterRetry.getInt(1, 0), 4);
    EXPECT_EQ(afterRetry.getString(29, ""), "new");
    EXPECT_FALSE(fs::exists(temp.file("intData.dat.tmp")));
}

TEST_F(DataSaveManagerTest, EachSaveKeepsTheTableAsBackupAndStartRemovesLeftovers) {
    store.saveInt(1, 3);
    store.saveString(29, "id");
    store.flush();
    for (auto name : {DataSaveManager::kIntFile, DataSaveManager::kStringFile}) {
        EXPECT_EQ(readBytes(temp.file(std::string(name) + ".bak")), readBytes(temp.file(name)));
    }

    // Leftovers of an interrupted write, one for a main file and one for a backup; load has to
    // clear both kinds.
    std::ofstream(temp.file("intData.dat.tmp")) << "cut";
    std::ofstream(temp.file("strData.dat.bak.tmp")) << "cut";
    DataSaveManager(temp.dir()).load();
    EXPECT_FALSE(fs::exists(temp.file("intData.dat.tmp")));
    EXPECT_FALSE(fs::exists(temp.file("strData.dat.bak.tmp")));
}

// What can be found at a save file's path instead of the file the game wrote.
struct Damage {
    const char* name;
    // Receives the path of an intact, already flushed table and puts the damage in its place.
    std::function<void(const fs::path&)> make;
    bool regular;  // the kept file still holds the damaged bytes
};

// Removing first creates a new file instead of writing through whatever the path names; a path
// that does not exist yet is fine too.
void overwrite(const fs::path& path, std::string_view bytes) {
    fs::remove(path);
    std::ofstream(path, std::ios::binary) << bytes;
}

// Applied to an int table of two entries, 8 + 2 * 8 = 24 bytes. Cutting three bytes leaves 21, so
// the first entry is whole and the second is not.
const Damage kDamages[] = {
    {"cut inside an entry", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) - 3); },
     true},
    {"empty", [](const fs::path& p) { fs::resize_file(p, 0); }, true},
    {"random bytes", [](const fs::path& p) { overwrite(p, "\x93\x07zq\xff\x01\x00\x00k"); }, true},
    {"bytes past the last entry", [](const fs::path& p) { std::ofstream(p, std::ios::app) << "x"; },
     true},
    {"a directory",
     [](const fs::path& p) {
         // The directory gets a child so that it is not empty, and a plain remove cannot clear it
         // out of the way.
         fs::remove(p);
         fs::create_directories(p / "inside");
     },
     false},
    {"a FIFO",
     [](const fs::path& p) {
         // mkfifo fails on an existing path, so the file goes first. Opening a FIFO to read
         // normally waits for a writer, so a load that opened it without checking its type would
         // hang.
         fs::remove(p);
         ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
     },
     false},
    {"a link to another file",
     [](const fs::path& p) {
         overwrite(p.string() + "-other", "not a table");
         fs::remove(p);
         fs::create_symlink(p.string() + "-other", p);
     },
     false},
    {"a link to nothing",
     [](const fs::path& p) {
         // A check that follows links reports this path as absent; only looking at the link itself
         // shows that something is there to keep.
         fs::remove(p);
         fs::create_symlink(p.string() + "-gone", p);
     },
     false},
    {"unreadable",
     [](const fs::path& p) {
         // Root reads any file: there the damage is a cut file instead.
         if (::geteuid() == 0) return fs::resize_file(p, 5);
         fs::permissions(p, fs::perms::none);
     },
     true},
};

// The ".damaged-" part directly after the name keeps the two copies apart: "intData.dat" does not
// match files kept from "intData.dat.bak".
std::vector<fs::path> keptFiles(const TempDir& temp, std::string_view name) {
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(temp.file(""))) {
        if (entry.path().filename().string().starts_with(std::string(name) + ".damaged-")) {
            kept.push_back(entry.path());
        }
    }
    return kept;
}

TEST(DataSaveManagerDamageTest, DamagedFileIsLoadedFromItsBackupAndKeptBeforeTheFirstSave) {
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        TempDir temp;
        DataSaveManager first(temp.dir());
        first.saveInt(1, 3);
        first.saveInt(0, 12);
        first.saveBool(6, true);
        // This flush also leaves a backup of the table. Only the main file is damaged below, so
        // the backup still holds 3 and 12.
        first.flush();
        const fs::path ints = temp.file(DataSaveManager::kIntFile);
        const std::string good = readBytes(ints);
        damage.make(ints);
        const std::string damaged = damage.regular ? readBytes(ints) : std::string();

        std::vector<std::string> log;
        DataSaveManager next(temp.dir());
        next.setLog([&](const std::string& line) { log.push_back(line); });
        next.load();
        EXPECT_EQ(next.getInt(1, 0), 3);
        EXPECT_EQ(next.getInt(0, 0), 12);
        EXPECT_TRUE(log.empty()) << "nothing is said until the file is about to be replaced";

        next.saveInt(1, 4);
        next.flush();
        const std::vector<fs::path> kept = keptFiles(temp, DataSaveManager::kIntFile);
        // An assertion that stops the test, because kept[0] is read next.
        ASSERT_EQ(kept.size(), 1u);
        if (damage.regular) {
            fs::permissions(kept[0], fs::perms::owner_read);
            EXPECT_EQ(readBytes(kept[0]), damaged);
        }
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(kept[0].filename().string()), std::string::npos) << log[0];
        // symlink_status does not follow links, so a link that merely leads to a regular file
        // would fail here.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(ints)));
        DataSaveManager reloaded(temp.dir());
        reloaded.load();
        EXPECT_EQ(reloaded.getInt(1, 0), 4);
        EXPECT_EQ(reloaded.getInt(0, 0), 12);
        EXPECT_TRUE(reloaded.getBool(6, false));
        EXPECT_NE(readBytes(ints), good);

        // Nothing is damaged any more, so another flush must neither set a second file aside nor
        // log again.
        next.flush();
        EXPECT_EQ(keptFiles(temp, DataSaveManager::kIntFile).size(), 1u) << "kept only once";
        EXPECT_EQ(log.size(), 1u);
    }
}

TEST_F(DataSaveManagerTest, DamagedFileWithoutBackupLoadsWhatCanBeReadAndIsKept) {
    fs::copy_file(fs::path(MINEGRID_TEST_FIXTURES) / "store" / "str_cut_in_third.dat",
                  temp.file("strData.dat"));
    std::vector<std::string> log;
    store.setLog([&](const std::string& line) { log.push_back(line); });
    store.load();
    EXPECT_EQ(store.getString(2, ""), "two");
    // Nothing was saved since load, yet the damaged file must still be set aside.
    store.flush();
    EXPECT_EQ(keptFiles(temp, DataSaveManager::kStringFile).size(), 1u);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(DataSaveManagerTest, TableThatCannotBeWrittenDoesNotStopTheOthersAndIsReportedOnce) {
    std::vector<std::string> log;
    store.setLog([&](const std::string& line) { log.push_back(line); });
    store.saveInt(1, 3);
    store.saveFloat(2, 50.0f);
    store.saveBool(6, true);
    store.flush();
    const std::string oldFloats = readBytes(temp.file("floatData.dat"));

    // Something that is not a file takes the float table's place while the game runs.
    fs::remove(temp.file("floatData.dat"));
    // A directory cannot be replaced by renaming a file over it, so writing this table fails.
    fs::create_directory(temp.file("floatData.dat"));
    store.saveInt(1, 4);
    store.saveFloat(2, 40.0f);
    store.saveBool(6, false);
    store.flush();
    // The failure repeats, but the log must still hold a single line afterwards.
    store.flush();

    DataSaveManager partial(temp.dir());
    partial.load();
    EXPECT_EQ(partial.getInt(1, 0), 4);
    EXPECT_FALSE(partial.getBool(6, true)) << "tables after the failed one are written";
    EXPECT_EQ(partial.getFloat(2, 0.0f), 50.0f) << "loaded from the backup of the last save";
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("floatData.dat"), std::string::npos) << log[0];

    fs::remove(temp.file("floatData.dat"));
    // With the obstacle gone, the pending 40.0 is written without being saved again.
    store.flush();
    DataSaveManager retried(temp.dir());
    retried.load();
    EXPECT_EQ(retried.getFloat(2, 0.0f), 40.0f);
}

}  // namespace

// Both copies of a table damaged, or the main file missing: every whole entry of either copy is
// loaded (the copy written last first), and each damaged copy is kept before it is replaced.
TEST(DataSaveManagerSalvageTest, LoadsWhatEitherCopyHoldsAndKeepsBothAside) {
    // A table of hints 37 and clear level 250 (newer), and of hints 30 (older).
    const auto table = [](int32_t hints) {
        // The directory is only a placeholder: this store is used for its encoding and is neither
        // loaded nor flushed.
        DataSaveManager s("/");
        s.saveInt(0, hints);
        s.saveInt(1, 250);
        s.saveInt(22, -1);
        return s.encode(Table::Int);
    };
    const std::string newer = table(37);
    const std::string older = table(30);
    constexpr std::size_t kFirstEntryCut = 8 + 8 + 3;  // the count, one entry, part of the next
    // The whole table is 8 + 3 * 8 = 32 bytes. Cut to 19, the newer copy keeps only hints 37; cut
    // to 29, the older one keeps hints 30 and clear level 250. The copy written last decides the
    // hints, while the clear level comes from the only copy that still has it: 37 and 250, or 30
    // and 250.
    const struct {
        const char* name;
        std::string main;  // empty: no main file
        std::string backup;
        bool backupWrittenLast;
        int32_t hints;
        int32_t clearLevel;
        std::size_t keptMain;
        std::size_t keptBackup;
        bool toldMissing;
    } cases[] = {
        {"both cut, main written last", newer.substr(0, kFirstEntryCut),
         older.substr(0, older.size() - 3), false, 37, 250, 1, 1, false},
        {"both cut, backup written last", newer.substr(0, kFirstEntryCut),
         older.substr(0, older.size() - 3), true, 30, 250, 1, 1, false},
        {"main missing, backup whole", "", newer, true, 37, 250, 0, 0, true},
        {"main missing, backup cut", "", newer.substr(0, newer.size() - 3), true, 37, 250, 0, 1,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        const fs::path main = temp.file(DataSaveManager::kIntFile);
        const fs::path backup = temp.file(std::string(DataSaveManager::kIntFile) + ".bak");
        if (!c.main.empty()) std::ofstream(main, std::ios::binary) << c.main;
        std::ofstream(backup, std::ios::binary) << c.backup;
        const auto now = fs::file_time_type::clock::now();
        // Files written back to back may carry nearly the same time, so the order is forced with
        // an hour between them. Without a main file there is nothing to order.
        if (!c.main.empty()) {
            fs::last_write_time(main, c.backupWrittenLast ? now - std::chrono::hours(1) : now);
            fs::last_write_time(backup, c.backupWrittenLast ? now : now - std::chrono::hours(1));
        }

        std::vector<std::string> log;
        DataSaveManager store(temp.dir());
        store.setLog([&](const std::string& line) { log.push_back(line); });
        store.load();
        // The default 5 is in neither copy, so a lost entry cannot pass as a loaded one.
        EXPECT_EQ(store.getInt(0, 5), c.hints);
        EXPECT_EQ(store.getInt(1, 0), c.clearLevel);
        EXPECT_EQ(!log.empty() && log[0].find("missing") != std::string::npos, c.toldMissing);

        // A key that neither copy has changes the table, so the flush must replace the files and
        // set damaged copies aside first.
        store.saveInt(27, 1);
        store.flush();
        EXPECT_EQ(keptFiles(temp, "intData.dat").size(), c.keptMain);
        EXPECT_EQ(keptFiles(temp, "intData.dat.bak").size(), c.keptBackup);
        DataSaveManager reloaded(temp.dir());
        reloaded.load();
        EXPECT_EQ(reloaded.getInt(0, 5), c.hints);
        EXPECT_EQ(reloaded.getInt(1, 0), c.clearLevel);
        EXPECT_EQ(reloaded.getInt(27, 0), 1);
    }
}
