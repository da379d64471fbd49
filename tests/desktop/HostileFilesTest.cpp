// Damaged, hostile and unusual files around the kept progress, one case each on real files (and a
// real SQLite database where the case is about one): the game goes on, nothing kept is lowered,
// replaced unread, given twice or lost, and nothing blocks, overflows or follows a planted link.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "game/board/GameScene.h"
#include "game/board/RoundResume.h"
#include "game/host/Adapter.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/hud/GameUILayer.h"
#include "game/progress/PlayerInfo.h"
#include "game/progress/StageScene.h"
#include "game/storage/DataSaveManager.h"
#include "game/storage/RoundFile.h"
#include "host/desktop/InstanceLock.h"
#include "host/desktop/online/OnlineScript.h"
#include "host/desktop/screens/HostScreen.h"
#include "host/desktop/screens/PurchaseDialog.h"
#include "host/desktop/services/AchievementBook.h"
#include "host/desktop/services/CloudDocument.h"
#include "host/desktop/services/CloudSave.h"
#include "host/desktop/services/LocalProfile.h"
#include "host/desktop/services/PurchaseLedger.h"
#include "host/desktop/services/SafeFile.h"
#include "host/desktop/services/SqliteDatabase.h"
#include "tests/desktop/DesktopFixture.h"

namespace {

namespace fs = std::filesystem;

// Runs a table of cases that put damaged or unusual files, a second lock or a failing write in
// place and check which progress survives. The cases are plain functions taking the fixture, not
// test bodies, so the using-declarations here make the fixture's protected members public for
// them. Each row of kCases becomes a test of its own with a fresh SetUp and temporary directory,
// while PlayerInfo, DataSaveManager and the adapter are shared by the whole process. The usual
// path is to plant a file, drive the game or host through PlayerInfo or adapter messages, and then
// read the files back.
class HostileFilesTest : public DesktopFixture {
  public:
    using DesktopFixture::context;
    using DesktopFixture::driver;
    using DesktopFixture::host;
    using DesktopFixture::kNow;
    using DesktopFixture::restartHost;
    using DesktopFixture::temp;
    using DesktopFixture::told;

    static PlayerInfo* player() { return PlayerInfo::getInstance(); }

    fs::path cloudFile() const { return temp.file("cloud") / CloudSave::kFileName; }
    // Creates the folder first, because the cloud folder need not exist yet. The stream is a
    // temporary that closes at the end of its statement, so the bytes can be read back as soon as
    // this returns.
    void writeFile(const fs::path& path, std::string_view bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A missing file gives an empty string, not a failure.
    static std::string readFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The files in the folder whose names start with `prefix`.
    static int countStartingWith(const fs::path& folder, const std::string& prefix) {
        int n = 0;
        std::error_code ec;
        // With the error code, a missing folder yields an end iterator, so the count is 0 and
        // nothing is thrown.
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            n += entry.path().filename().string().starts_with(prefix);
        }
        return n;
    }
    // A file that cannot be read or parsed comes back as a default document without failing here,
    // so the check a case makes on a value is what notices it.
    CloudDocument storedCloud() {
        return CloudDocument::parse(SafeFile::read(cloudFile().string()).value_or(""))
            .value_or(CloudDocument{});
    }
    // A named player, signed out: the next message 9 signs in (and delivers the cloud) at once.
    void signIn() {
        std::string reason;
        ASSERT_TRUE(host->profile().setName("Ada", &reason)) << reason;
        Adapter::getInstance()->send(host_out::kSignIn);
    }
    // The cast is unchecked and relies on the node of this name being a HostScreen. Null passes
    // through, so callers test for it before they press a button.
    HostScreen* dialog() const {
        return static_cast<HostScreen*>(screenNamed(PurchaseDialog::kName));
    }
    // Buys five hints through the dialog with one write broken, spends a hint, mends the write
    // and starts again on what is on disk: the stock must hold the five hints exactly once.
    void buyWhileAWriteFails(const std::function<void()>& breakWrite,
                             const std::function<void()>& mend, bool playerTold);
};

// One row of the table. `name` is free text that later becomes the test's name, so two rows must
// still differ once their punctuation has turned into underscores.
struct Case {
    const char* name;
    std::function<void(HostileFilesTest&)> run;
};

// Used as *kDeep, the one character that is repeated. Brackets that only open would cost a parser
// one level of recursion each.
constexpr const char* kDeep = "[";

// `playerTold` says whether the broken write is one the player hears about. The ASSERT macros
// leave only this function, not the case that called it.
void HostileFilesTest::buyWhileAWriteFails(const std::function<void()>& breakWrite,
                                           const std::function<void()>& mend, bool playerTold) {
    ASSERT_NE(host->store().ledger(), nullptr);
    breakWrite();
    Adapter::getInstance()->send(host_out::kPurchase, host_product::kFiveHints, 0);
    ASSERT_NE(dialog(), nullptr);
    ASSERT_TRUE(dialog()->pressButton("Buy"));
    // The 5 hints of freshProgress plus the 5 bought. The player gets them in memory even though a
    // write failed.
    EXPECT_EQ(player()->getHintItem(), 10);
    EXPECT_EQ(host->store().ledger()->pending().size(), 1u) << "not marked delivered";
    EXPECT_EQ(told("could not be saved"), playerTold);
    player()->setHintItem(9);  // a hint spent
    mend();

    // A new start on what is on disk.
    DataSaveManager disk(temp.dir());
    // The running singletons still hold this run's values, so a second DataSaveManager reads what
    // a new process would find. Stock and purchase id are copied over together, because a stock
    // from disk beside an id from memory is a state no restart could meet.
    disk.load();
    const int hintsOnDisk = disk.getInt(PlayerInfo::KEY_HINT_ITEM, -1);
    DataSaveManager::Instance()->saveInt(PlayerInfo::KEY_HINT_ITEM, hintsOnDisk);
    DataSaveManager::Instance()->saveInt(PlayerInfo::KEY_PURCHASE_ID,
                                         disk.getInt(PlayerInfo::KEY_PURCHASE_ID, 0));
    player()->load();
    // The first start settles the pending grant; the second shows that it is not given again.
    for (int start = 0; start < 2; ++start) {
        restartHost();
        Adapter::getInstance()->send(host_out::kPriceQuery);  // the last start-up query
        // If the progress write failed, the disk still holds 5 and the pending grant makes it 10.
        // If only the ledger update failed, the disk holds 5 + 5 - 1 = 9, and giving the grant
        // again would wrongly make it 14.
        EXPECT_EQ(player()->getHintItem(), hintsOnDisk == 5 ? 10 : 9) << "start " << start;
        EXPECT_TRUE(host->store().ledger()->pending().empty()) << "start " << start;
    }
}

const Case kCases[] = {
    {"cloud document of 100000 brackets, signed in",
     [](HostileFilesTest& t) {
         // Set before signing in, so that a document wrongly taken as empty or zero would show as
         // a lowered level.
         t.player()->setClearLevel(20);
         t.writeFile(t.cloudFile(), std::string(100000, *kDeep));
         t.signIn();
         EXPECT_TRUE(GameManager::getInstance()->isGoogleSingIn());
         EXPECT_EQ(t.player()->getClearLevel(), 20);
         EXPECT_EQ(t.countStartingWith(t.temp.file("cloud"),
                                       std::string(CloudSave::kFileName) + ".damaged-"),
                   1);
         // The round's end sends the document again: it starts a new file.
         t.player()->save_cloud();
         EXPECT_EQ(t.storedCloud().clearLevel, 20);
     }},
    {"profile of 100000 brackets",
     [](HostileFilesTest& t) {
         t.writeFile(t.temp.file(LocalProfile::kFileName), std::string(100000, *kDeep));
         // The host made by SetUp started before the file was planted, so a new one is needed to
         // meet it.
         t.restartHost();
         EXPECT_FALSE(t.host->profile().hasName());
         EXPECT_TRUE(t.told("could not be read"));
         EXPECT_EQ(t.countStartingWith(t.temp.file(""),
                                       std::string(LocalProfile::kFileName) + ".damaged-"),
                   1);
         // The damaged file must not stand in the way of saving a new name.
         std::string reason;
         EXPECT_TRUE(t.host->profile().setName("Ada", &reason)) << reason;
     }},
    {"save file and its backup both damaged, whole entries left in the backup",
     [](HostileFilesTest& t) {
         // A directory and objects of its own keep this case away from the shared singletons and
         // their files.
         TempDir dir;
         {
             // The inner scope ends the writer before its files are cut, so it cannot write them
             // again afterwards.
             DataSaveManager s(dir.dir());
             PlayerInfo p(s);
             p.load();
             p.setHintItem(37);
             p.setClearLevel(250);
         }
         const fs::path ints = dir.file(DataSaveManager::kIntFile);
         // Eight bytes come before the first entry and each entry takes eight. 8 + 8 + 3 = 19
         // bytes leave one whole entry and three bytes of the next; the backup's 8 + 16 + 3 = 27
         // leave two.
         fs::resize_file(ints, 8 + 8 + 3);                        // hints whole, then cut
         fs::resize_file(ints.string() + ".bak", 8 + 8 * 2 + 3);  // hints and clear level whole
         DataSaveManager s(dir.dir());
         PlayerInfo p(s);
         p.load();
         EXPECT_EQ(p.getHintItem(), 37);
         // The main file was cut before this entry, so 250 can only come from the backup.
         EXPECT_EQ(p.getClearLevel(), 250);
         // Saving writes the same file names again, so the damaged originals have to be found
         // under other names afterwards, one for each file.
         p.save();
         EXPECT_EQ(t.countStartingWith(dir.file(""), "intData.dat.damaged-"), 1);
         EXPECT_EQ(t.countStartingWith(dir.file(""), "intData.dat.bak.damaged-"), 1);
     }},
    {"save file missing, its backup present",
     [](HostileFilesTest&) {
         TempDir dir;
         {
             DataSaveManager s(dir.dir());
             PlayerInfo p(s);
             p.load();
             p.setHintItem(37);
             p.setClearLevel(250);
         }
         fs::remove(dir.file(DataSaveManager::kIntFile));
         std::vector<std::string> log;
         DataSaveManager s(dir.dir());
         // Set before the load, since the load is what reports the use of the backup.
         s.setLog([&](const std::string& line) { log.push_back(line); });
         PlayerInfo p(s);
         p.load();
         EXPECT_EQ(p.getHintItem(), 37);
         EXPECT_EQ(p.getClearLevel(), 250);
         ASSERT_EQ(log.size(), 1u);
         EXPECT_NE(log[0].find("loaded its backup"), std::string::npos) << log[0];
         p.save();
         // Reads with a third manager and a default of 0, so 250 shows that the save put the
         // recovered value back on disk.
         DataSaveManager again(dir.dir());
         again.load();
         EXPECT_EQ(again.getInt(PlayerInfo::KEY_CLEAR_LEVEL, 0), 250);
     }},
    {"two instances on one data folder",
     [](HostileFilesTest& t) {
         // Both attempts come from this one process, so the lock must also conflict between two
         // holders in the same process. A POSIX fcntl record lock would let the second one
         // through.
         auto first = InstanceLock::take(t.temp.dir());
         ASSERT_TRUE(first) << first.error();
         auto second = InstanceLock::take(t.temp.dir());
         ASSERT_FALSE(second);
         EXPECT_NE(second.error().find("already running"), std::string::npos) << second.error();
         TempDir other;
         EXPECT_TRUE(InstanceLock::take(other.dir())) << "another folder is not blocked";
         // The lock is moved out of the result so that it can be released here; `first` itself
         // lives until the end of the case.
         std::unique_ptr<InstanceLock> released = std::move(first).value();
         released.reset();
         EXPECT_TRUE(InstanceLock::take(t.temp.dir())) << "free again once the first has ended";
     }},
    {"cloud file over 16 MiB",
     [](HostileFilesTest& t) {
         t.player()->setClearLevel(10);
         const std::string doc = R"({"normal_clear_level": 900})";
         // Trailing spaces are valid JSON, so size is the only ground for refusing this file: it
         // exceeds the limit by the 27 bytes of the document.
         t.writeFile(t.cloudFile(), doc + std::string(SafeFile::kMaxReadBytes, ' '));
         t.signIn();
         // Still 10, not 900: nothing of the oversized file was taken.
         EXPECT_EQ(t.player()->getClearLevel(), 10);
         t.player()->save_cloud();
         EXPECT_EQ(t.storedCloud().clearLevel, 10);
         const std::string prefix = std::string(CloudSave::kFileName) + CloudSave::kUnreadSuffix;
         ASSERT_EQ(t.countStartingWith(t.temp.file("cloud"), prefix), 1) << "set aside, kept";
         // Once it can be read (here: the padding trimmed), it is merged in.
         for (const auto& entry : fs::directory_iterator(t.temp.file("cloud"))) {
             if (entry.path().filename().string().starts_with(prefix)) {
                 fs::resize_file(entry.path(), doc.size());
             }
         }
         t.player()->save_cloud();
         // The larger level wins the merge, 900 over the 10 stored in between, and the file set
         // aside is gone once its content is in.
         EXPECT_EQ(t.storedCloud().clearLevel, 900);
         EXPECT_EQ(t.countStartingWith(t.temp.file("cloud"), prefix), 0);
     }},
    {"cloud file unreadable",
     [](HostileFilesTest& t) {
         t.player()->setClearLevel(10);
         // Root reads any file, so the place is taken by something that is not a file.
         fs::create_directories(t.cloudFile() / "not-a-file");
         t.signIn();
         t.player()->save_cloud();
         // A file cannot be renamed over a folder, so the document can be stored under this name
         // only after the folder has been moved aside, which the count below confirms.
         EXPECT_EQ(t.storedCloud().clearLevel, 10);
         EXPECT_EQ(t.countStartingWith(t.temp.file("cloud"), std::string(CloudSave::kFileName) +
                                                                 CloudSave::kUnreadSuffix),
                   1);
     }},
    {"hostile cloud values",
     [](HostileFilesTest& t) {
         std::vector<std::string> logged;
         HostContext context = t.context();
         context.logLine = [&](const std::string& line) { logged.push_back(line); };
         const std::string hostile =
             R"({"normal_clear_level": 5, "multi_win": 1e10, "timeattack_class_c": 0.0004,
                 "timeattack_class_b": 1e-30, "timeattack_class_a": 7.9,
                 "timeattack_class_m": 0.5})";
         t.writeFile(t.cloudFile(), hostile);
         // A CloudSave of its own, because the lines to be counted go to this context's logLine,
         // which the fixture's context() leaves unset.
         CloudSave cloud(context, "");
         ASSERT_TRUE(cloud.store(hostile));
         ASSERT_TRUE(cloud.store(hostile));
         const CloudDocument stored = t.storedCloud();
         EXPECT_EQ(stored.clearLevel, 5);
         // 1e10 is beyond the largest 32-bit int, 2147483647. It is dropped, not clamped to a
         // large count.
         EXPECT_EQ(stored.wins, 0);
         for (int c = 0; c < CloudDocument::kClassCount; ++c) EXPECT_EQ(stored.times[c], -1) << c;
         // The planted file and both stores carry the same five bad values, the win count and four
         // times, yet each is logged a single time. The clear level of 5 is accepted.
         EXPECT_EQ(logged.size(), 5u) << "each refused value once";
         // Through the host too: no best time reaches the database, no win is counted.
         Adapter::getInstance()->send(host_out::kCloudSave, hostile.c_str());
         auto book = AchievementBook::open(t.context());
         ASSERT_NE(book, nullptr);
         EXPECT_TRUE(book->bestTimes().empty());
         // Hands the text straight to the game without the host between them, so the game has to
         // refuse the values by itself.
         t.player()->load_cloud(hostile.c_str());
         EXPECT_EQ(t.player()->getNetWinCount(), 0);
         EXPECT_FALSE(t.player()->isTimeAttackMasterLevelOpen());
     }},
    {"link planted at the cloud file's temporary name",
     [](HostileFilesTest& t) {
         const fs::path victim = t.temp.file("victim.txt");
         t.writeFile(victim, "keep me");
         fs::create_directories(t.temp.file("cloud"));
         // A write that simply opened the temporary name would follow the link and overwrite the
         // victim's text.
         fs::create_symlink(victim, t.cloudFile().string() + ".tmp");
         t.player()->setClearLevel(3);
         t.player()->save_cloud();
         EXPECT_EQ(t.readFile(victim), "keep me");
         EXPECT_EQ(t.storedCloud().clearLevel, 3);
     }},
    {"purchase while the progress save fails",
     [](HostileFilesTest& t) {
         // A folder at the stock's temporary name: the integer table cannot be written.
         const fs::path blocker = t.temp.file("intData.dat.tmp");
         // While the folder is there, neither the bought stock nor the spent hint reaches the
         // disk, which keeps the 5 of freshProgress. After the mend, the next start gives the
         // pending five: 5 + 5 = 10.
         t.buyWhileAWriteFails([&] { fs::create_directory(blocker); }, [&] { fs::remove(blocker); },
                               true);
     }},
    {"ledger update fails, then a hint is spent",
     [](HostileFilesTest& t) {
         const std::string ledger = t.temp.file(PurchaseLedger::kFileName).string();
         // Opens a connection for the one statement and closes it on return, so none is left
         // beside the host's own.
         const auto exec = [&](const char* sql) {
             auto db = SqliteDatabase::open(ledger, "", HostileFilesTest::kNow,
                                            SqliteDatabase::Durability::Full);
             ASSERT_NE(db.db, nullptr);
             ASSERT_TRUE(db.db->exec(sql)) << sql;
         };
         t.buyWhileAWriteFails(
             [&] {
                 // Only updates are refused, so the purchase can still be inserted but not marked
                 // delivered. A trigger is stored in the database file and therefore also binds
                 // the connection the host already has open.
                 exec(
                     "CREATE TRIGGER refuse BEFORE UPDATE ON grants "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END");
             },
             [&] { exec("DROP TRIGGER refuse"); }, false);
     }},
    {"analytics log is a FIFO",
     [](HostileFilesTest& t) {
         std::vector<std::string> logged;
         HostContext context = t.context();
         context.logLine = [&](const std::string& line) { logged.push_back(line); };
         AnalyticsLog log(context, true);
         ASSERT_EQ(::mkfifo(log.path().c_str(), 0600), 0);
         // Opening a FIFO for writing normally blocks until a reader appears, so a failure here
         // could show as a test that hangs.
         EXPECT_FALSE(log.record(host_out::kScreenShown, {"menu"}));
         EXPECT_FALSE(log.record(host_out::kScreenShown, {"menu"}));
         // Two refused records, one line in the log.
         EXPECT_EQ(logged.size(), 1u);
         // A reader on the FIFO does not make it a log either.
         const int reader = ::open(log.path().c_str(), O_RDONLY | O_NONBLOCK);
         // With O_NONBLOCK this open succeeds without a writer. Now that a reader exists, opening
         // for writing would no longer block or fail, so the refusal has to rest on the file's
         // type.
         ASSERT_GE(reader, 0);
         EXPECT_FALSE(log.record(host_out::kScreenShown, {"menu"}));
         ::close(reader);
     }},
    {"online script of a FIFO or /dev/zero",
     [](HostileFilesTest& t) {
         const std::string fifo = t.temp.file("script").string();
         ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
         online::OnlineScript script(*t.driver, t.temp.file("out").string());
         // Two different traps: opening the FIFO for reading would wait for a writer that never
         // comes, and /dev/zero never reaches an end.
         for (const std::string& path : {fifo, std::string("/dev/zero")}) {
             std::string error;
             EXPECT_FALSE(script.runFile(path, &error)) << path;
             EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
         }
     }},
    {"300 kB price text in host.ini",
     [](HostileFilesTest& t) {
         t.writeFile(t.temp.file(HostSettings::kFileName),
                     "price_hints_5 = " + std::string(300000, '9') + "\n");
         const HostSettings settings =
             HostSettings::read(t.temp.file(HostSettings::kFileName).string());
         EXPECT_LT(settings.prices.fiveHints.size(), GameManager::kPriceCapacity);
         // What is kept consists of nothing but the nines from the file; the key or the line end
         // must not slip into it.
         EXPECT_EQ(settings.prices.fiveHints.find_first_not_of('9'), std::string::npos);
         t.restartHost(settings);
         // Carries the shortened price on through the purchase message to the dialog that opens
         // for it.
         Adapter::getInstance()->send(host_out::kPurchase, host_product::kFiveHints, 0);
         EXPECT_NE(t.dialog(), nullptr);
     }},
    {"saves holding INT_MAX and INT_MIN",
     [](HostileFilesTest& t) {
         // Adding even one to INT_MAX, or subtracting one from INT_MIN, overflows a signed int,
         // which is undefined behaviour. The loaded values must therefore be brought into range
         // before they are used.
         for (int extreme : {INT_MAX, INT_MIN}) {
             DataSaveManager* store = DataSaveManager::Instance();
             for (int key : {PlayerInfo::KEY_HINT_ITEM, PlayerInfo::KEY_CLEAR_LEVEL,
                             PlayerInfo::KEY_ATTENDANCE_DAY, PlayerInfo::KEY_NET_WIN_COUNT,
                             PlayerInfo::KEY_TIP_SCREEN_COUNT, PlayerInfo::KEY_PURCHASE_ID}) {
                 store->saveInt(key, extreme);
             }
             // Written out and loaded again, so the extremes take the path of a real save and do
             // not pass through the setters.
             store->flush();
             t.player()->load();
             EXPECT_GE(t.player()->getHintItem(), 0);
             EXPECT_LE(t.player()->getHintItem(), PlayerInfo::kMaxHintItem);
             EXPECT_GE(t.player()->getClearLevel(), 0);
             EXPECT_LE(t.player()->getClearLevel(), PlayerInfo::kMaxLevel);
             // What used the values in arithmetic: the stage list, a recovered grant.
             t.driver->runScene(StageScene::scene());
             t.driver->step();
             {
                 // The inner scope closes this ledger before the restarted host works with the
                 // same file.
                 auto ledger = PurchaseLedger::open(t.context());
                 ASSERT_NE(ledger, nullptr);
                 ASSERT_TRUE(ledger->record(host_product::kFiveHints, HostileFilesTest::kNow,
                                            INT_MAX, false));
             }
             t.restartHost();
             Adapter::getInstance()->send(host_out::kPriceQuery);
             // An open file may be removed on POSIX systems, so the running host does not prevent
             // this. The INT_MIN pass then starts without the grant of the INT_MAX pass.
             fs::remove(t.temp.file(PurchaseLedger::kFileName));
         }
     }},
    {"leftover temporary files of the profile, the cloud and the settings",
     [](HostileFilesTest& t) {
         const std::vector<fs::path> leftovers = {
             t.temp.file(std::string(LocalProfile::kFileName) + ".tmp"),
             t.cloudFile().string() + ".tmp",
             t.temp.file(std::string(HostSettings::kFileName) + ".tmp")};
         for (const fs::path& path : leftovers) t.writeFile(path, "cut");
         // The fixture's host started before the leftovers were planted, so a second start has to
         // meet them. No save happens in between: starting alone must remove them.
         const auto started = DesktopHost::fromEnvironment(t.temp.dir());
         for (const fs::path& path : leftovers) EXPECT_FALSE(fs::exists(path)) << path;
     }},
    {"round in progress when the process is killed",
     [](HostileFilesTest& t) {
         GameManager::getInstance()->setNetwork(false);
         GameManager::getInstance()->setGameMode(GameManager::kStageMode);
         t.player()->setCurrentLevel(40);
         t.driver->runScene(GameScene::scene());
         // Runs half a second past the start banner, so that the taps below come after it.
         t.driver->stepSeconds(GameScene::kStartBannerTime + 0.5f);
         GameScene* board = GameScene::_UILayer->getGameScene();
         board->tapCell(0, 0);
         board->tapCell(5, 6);
         std::vector<CellState> states;
         // Cell states in board order, taken after both taps, are what the resumed board is
         // compared with.
         for (const MineCell& cell : board->cells()) states.push_back(cell.state);
         // What a kill leaves on disk now, read by the next start.
         const std::string kept = t.readFile(t.temp.file(std::string(RoundFile::kFileName)));
         t.driver->runScene(std::make_unique<engine::Scene>());
         // Leaving the scene in an orderly way may change the round file, which a kill would not
         // do, so the bytes read before that are put back.
         t.writeFile(t.temp.file(std::string(RoundFile::kFileName)), kept);
         // Clears what RoundResume remembers within this process, since a newly started one would
         // know nothing of the round but its file.
         RoundResume::reset();
         ASSERT_TRUE(RoundResume::offerDue());
         ASSERT_TRUE(RoundResume::accept());
         t.driver->runScene(GameScene::scene());
         std::vector<CellState> resumed;
         // The board is fetched anew, because `board` belonged to the scene that has been replaced
         // and must not be used any more.
         for (const MineCell& cell : GameScene::_UILayer->getGameScene()->cells()) {
             resumed.push_back(cell.state);
         }
         // Compares the number of cells as well as each state, so a board of another size fails
         // too.
         EXPECT_EQ(resumed, states);
     }},
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class HostileFileCase : public HostileFilesTest, public ::testing::WithParamInterface<Case> {};

TEST_P(HostileFileCase, GameGoesOnAndNothingKeptIsLost) {
    GetParam().run(*this);
}

INSTANTIATE_TEST_SUITE_P(Table, HostileFileCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c) {
                                 // Test names may hold only letters, digits and underscores, so
                                 // "host.ini" becomes "host_ini". The cast is needed because
                                 // isalnum is undefined for negative char values.
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             }
                             return name;
                         });

}  // namespace
