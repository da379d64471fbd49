// HostInbox: the host calls waiting for the main thread, in bounded memory: held from process
// start until start-up has loaded the progress, and queued from other threads during the run.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/host/HintGrants.h"
#include "game/host/HostMessage.h"
#include "game/progress/CloudProgress.h"

// A call that only sets a value keeps its latest value: the effect of a run of them is the effect
// of the last. Calls whose effects add up are folded without losing any: hint grants and
// purchases into one change of the stock, achievement confirmations into a set, continues into a
// flag, cloud documents (read on arrival, at most kCloudDocumentCap bytes) into the values of
// one. Texts are cut to what the game keeps of them before they wait. The only list is the
// numbered purchases, which must be told apart by id (at most kPurchaseCap). So what waits has a
// bounded size however many calls arrive, and each call costs at most a search of that list.
// Safe from any thread.
class HostInbox {
  public:
    // The largest cloud document taken: the game's own document has six members (some 200
    // bytes), so a larger one is not a document of this game and is ignored.
    static constexpr std::size_t kCloudDocumentCap = 64 * 1024;
    static constexpr int kAchievementFlags =
        host_out::kLastAchievement - host_out::kFirstAchievement + 1;
    // Numbered purchases waiting at once; more are refused (their host gives them again).
    static constexpr std::size_t kPurchaseCap = 256;

    // How many hints a store product adds (0 for the continue and unknown products).
    static int hintsOf(int product);

    // The calls that change the saved progress.
    struct Progress {
        std::optional<CloudProgress> cloud;  // every waiting document's values, merged
        HintGrants hints;
        bool continueBought = false;
        // Numbered purchases (id, product) in rising id order, each id once: only those past the
        // last id the stock holds are taken.
        std::vector<std::pair<int, int>> purchases;
        std::bitset<kAchievementFlags> achievements;
        std::optional<int> otherConfirmation;  // the latest number without a flag, which only saves

        bool empty() const;
    };

    // Everything that waits, taken out at once by the main thread.
    struct Batch {
        // The latest of each value message.
        std::optional<int> result;  // host_in::kOpponentGaveUp, kOpponentCleared or kOpponentLost
        std::optional<bool> signedIn;
        bool opponentReady = false;
        std::optional<std::pair<int, int>> opponentCounter;
        std::optional<std::string> opponentName;
        std::optional<std::string> opponentCountry;
        std::optional<std::string> country;
        std::optional<std::string> language;
        std::optional<std::string> version;
        std::optional<std::string> prices;
        std::optional<std::array<int, 3>> start;  // mode, map level, maximum mine count
        std::optional<std::uint64_t> startSeed;   // the start's seed of the round's mines
        bool startSafeStart = false;              // the mines are laid by the fair-start rule
        // The result arrived after the start: it is the new round's, not the last round's.
        bool resultAfterStart = false;
        bool invitation = false;
        // Progress: never dropped.
        Progress progress;

        bool empty() const;
    };

    static HostInbox* getInstance();
    HostInbox() = default;
    HostInbox(const HostInbox&) = delete;
    HostInbox& operator=(const HostInbox&) = delete;

    // Each returns false when the code has no effect, so nothing was kept.
    bool addData(int code);
    bool addDataII(int code, int a, int b);
    // The text is cut (or checked, for country codes) here, before it waits.
    bool addDataString(int code, std::string_view text);
    void addStart(int mode, int mapLevel, int maxBomb,
                  std::optional<std::uint64_t> seed = std::nullopt, bool safeStart = false);
    void addAchievement(int number);

    Batch take();
    // Only the progress calls; the others go on waiting.
    Progress takeProgress();
    bool empty() const;

  private:
    mutable std::mutex mutex_;
    Batch batch_;
};
