// host_crash_check: kills a process in the middle of purchases and achievement writes, at a
// random moment each round, then starts afresh on what it left and checks that the ledger and
// the database open undamaged, that every grant the buyer saw confirmed is in the ledger, and
// that the game's hint stock holds each recorded grant exactly once.
//
//   host_crash_check [--rounds N] [--seed S]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "game/host/NativeBridge.h"
#include "game/progress/PlayerInfo.h"
#include "host/desktop/services/AchievementBook.h"
#include "host/desktop/services/HostContext.h"
#include "host/desktop/services/PurchaseLedger.h"
#include "host/desktop/services/StoreService.h"

namespace {

constexpr int kStartHints = 5;
constexpr int kLongestWaitMicros = 40000;
constexpr char kPurchased = 'p';
constexpr char kProgressed = 'a';
// Exit codes of a passing check.
constexpr int kNothingPending = 0;
constexpr int kPendingSaved = 10;
constexpr int kPendingNotSaved = 11;

struct Acknowledged {
    int purchases = 0;
    int progress = 0;  // the highest progress value the writer saw stored
};

HostContext contextFor(const std::string& dir, std::string* reports) {
    HostContext context;
    context.dataDir = dir;
    context.report = [reports](const std::string& message) { *reports += message + "\n"; };
    return context;
}

void startGameIn(const std::string& dir) {
    engine::FileUtils::getInstance()->setWritablePath(dir);
    engine::Director::getInstance()->bindMainThread();
    PlayerInfo::getInstance()->load();
    // As start-up does after the load: host calls take effect from here on.
    NativeBridge::progressLoaded();
}

// The child: buys and records progress until it is killed, telling the parent about every
// purchase and progress value that was confirmed stored.
[[noreturn]] void writeUntilKilled(const std::string& dir, int pipeOut, unsigned seed) {
    startGameIn(dir);
    std::string reports;
    StoreService store(contextFor(dir, &reports), HostSettings::Prices{});
    std::unique_ptr<AchievementBook> book = AchievementBook::open(contextFor(dir, &reports));
    if (book == nullptr) _exit(3);
    std::mt19937 random(seed);
    const char ready = 'r';
    if (write(pipeOut, &ready, 1) != 1) _exit(3);
    for (int i = 1;; ++i) {
        const int product = static_cast<int>(random() % 3);
        if (store.confirmPurchase(product) && write(pipeOut, &kPurchased, 1) != 1) _exit(3);
        if (book->setProgress(55, i) && book->unlock(46 + i % 16, i) &&
            book->offerBestTime(i % 4, 100000 - i, i) && write(pipeOut, &kProgressed, 1) != 1) {
            _exit(3);
        }
    }
}

// The checker, in a fresh process like a new start of the game: recovers and checks.
[[noreturn]] void checkAfterKill(const std::string& dir, const Acknowledged& acked) {
    startGameIn(dir);
    std::string reports;
    StoreService store(contextFor(dir, &reports), HostSettings::Prices{});
    // Whether the kill fell between the two ledger writes of a grant, before or after the game
    // saved it; the summary counts these rounds.
    int outcome = kNothingPending;
    if (std::filesystem::exists(dir + PurchaseLedger::kFileName) && store.ledger() != nullptr) {
        for (const PurchaseLedger::Grant& grant : store.ledger()->pending()) {
            const bool saved = PlayerInfo::getInstance()->getPurchaseId() >= grant.id;
            outcome = saved ? kPendingSaved : kPendingNotSaved;
        }
    }
    store.recover();
    const auto fail = [&](const std::string& what) {
        std::fprintf(stderr, "host_crash_check: %s (in %s)\n%s", what.c_str(), dir.c_str(),
                     reports.c_str());
        _exit(1);
    };
    PurchaseLedger* ledger = store.ledger();
    if (acked.purchases > 0 && ledger == nullptr) fail("the ledger is gone");
    int hints = kStartHints;
    bool continueBought = false;
    int grants = 0;
    if (ledger != nullptr) {
        if (!ledger->pending().empty()) fail("a grant is still pending after the recovery");
        for (const PurchaseLedger::Grant& grant : ledger->all()) {
            hints += StoreService::hintsOf(grant.product);
            continueBought = continueBought || grant.product == StoreService::kContinue;
            ++grants;
        }
    }
    if (grants < acked.purchases) {
        fail(std::to_string(acked.purchases) + " purchases were confirmed but only " +
             std::to_string(grants) + " are in the ledger");
    }
    const PlayerInfo* player = PlayerInfo::getInstance();
    if (player->getHintItem() != hints) {
        fail("the game holds " + std::to_string(player->getHintItem()) +
             " hints but the ledger grants " + std::to_string(hints));
    }
    if (player->isContinueAble() != continueBought) fail("the continue does not match the ledger");
    store.recover();
    if (player->getHintItem() != hints) fail("a second recovery gave the grants again");

    std::unique_ptr<AchievementBook> book = AchievementBook::open(contextFor(dir, &reports));
    if (book == nullptr) fail("the achievement book cannot be opened");
    int64_t progress = 0;
    for (const AchievementBook::Entry& e : book->entries()) {
        if (e.number == 55) progress = e.progress;
    }
    if (progress < acked.progress) {
        fail("progress " + std::to_string(acked.progress) + " was confirmed but " +
             std::to_string(progress) + " is stored");
    }
    if (!reports.empty()) fail("a file was reported damaged");
    _exit(outcome);
}

struct Summary {
    int purchases = 0;
    int pendingSaved = 0;
    int pendingNotSaved = 0;
};

bool check(pid_t pid, Summary& summary) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return false;
    switch (WEXITSTATUS(status)) {
        case kNothingPending:
            return true;
        case kPendingSaved:
            ++summary.pendingSaved;
            return true;
        case kPendingNotSaved:
            ++summary.pendingNotSaved;
            return true;
        default:
            return false;
    }
}

bool round(unsigned seed, std::mt19937& random, Summary& summary) {
    char pattern[] = "/tmp/minegrid-crash-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return false;
    const std::string dir = std::string(pattern) + "/";
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t writer = fork();
    if (writer == 0) {
        close(fds[0]);
        writeUntilKilled(dir, fds[1], seed);
    }
    close(fds[1]);
    char byte = 0;
    if (read(fds[0], &byte, 1) != 1) {
        std::fprintf(stderr, "host_crash_check: the writer did not start\n");
        return false;
    }
    usleep(static_cast<useconds_t>(random() % kLongestWaitMicros));
    kill(writer, SIGKILL);
    int status = 0;
    waitpid(writer, &status, 0);
    Acknowledged acked;
    while (read(fds[0], &byte, 1) == 1) {
        if (byte == kPurchased) ++acked.purchases;
        if (byte == kProgressed) ++acked.progress;
    }
    close(fds[0]);
    summary.purchases += acked.purchases;
    const pid_t checker = fork();
    if (checker == 0) checkAfterKill(dir, acked);
    const bool ok = check(checker, summary);
    if (ok) std::filesystem::remove_all(dir);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 300;
    unsigned seed = static_cast<unsigned>(std::time(nullptr));
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--rounds") rounds = std::atoi(argv[i + 1]);
        if (flag == "--seed") seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
    }
    std::printf("host_crash_check: %d rounds, seed %u\n", rounds, seed);
    std::mt19937 random(seed);
    Summary summary;
    for (int r = 0; r < rounds; ++r) {
        if (!round(seed + static_cast<unsigned>(r), random, summary)) {
            std::fprintf(stderr, "host_crash_check: round %d failed (seed %u)\n", r, seed);
            return 1;
        }
    }
    std::printf(
        "host_crash_check: every round recovered; %d purchases confirmed in all, %d kills left "
        "a grant pending that the game had saved, %d one it had not\n",
        summary.purchases, summary.pendingSaved, summary.pendingNotSaved);
    return 0;
}
