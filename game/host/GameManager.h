// GameManager: the process-wide session record (game mode, device facts, the online opponent and
// the end-of-game flags shared between the host layer and the game scene).
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <random>
#include <string_view>

// Threads: the host layer's entry points may call the setters from their own thread while the
// main thread reads. Numbers and flags are atomics. Each text field keeps two buffers: a setter
// (serialised by one small mutex) writes the buffer not shown and then publishes it, so a getter
// never sees half-written text. The pointer a getter returns keeps its characters through the
// next set of that field and is overwritten by the set after that; callers copy the text before
// a second set can arrive (the main thread reads it within the frame).
// Text longer than a field's capacity is cut at a UTF-8 character boundary.
class GameManager {
  public:
    // Capacities in bytes, terminator included.
    static constexpr std::size_t kNationalCodeCapacity = 8;
    static constexpr std::size_t kLanguageCapacity = 8;
    static constexpr std::size_t kEnemyNameCapacity = 50;
    static constexpr std::size_t kVersionCapacity = 10;
    static constexpr std::size_t kPriceCapacity = 32;
    static constexpr int kPriceSlots = 3;

    // The game modes gameMode holds: the stage ladder, time attack, and the online game for
    // beginners (played on a fixed map).
    static constexpr int kStageMode = 0;
    static constexpr int kTimeAttackMode = 10;
    static constexpr int kOnlineBeginnerMode = 20;
    // Online games for beginners are for players with fewer online wins than this.
    static constexpr int kBeginnerWinLimit = 50;
    // The current level of time-attack class c; classes b, a and master follow.
    static constexpr int kFirstTimeAttackLevel = 10;

    static GameManager* getInstance();

    // The longest prefix of the text that fits `capacity` bytes with its terminator without
    // ending inside a UTF-8 character: what a field of that capacity keeps of it.
    static std::string_view fitting(std::string_view text, std::size_t capacity);

    // A record with the defaults; the game uses the instance, tests may build their own.
    GameManager();
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    void setMyNationalCode(const char* code);
    const char* getMyNationalCode() const { return myNationalCode_.get(); }
    void setMyLanguage(const char* language);
    const char* getMyLanguageCode() const { return myLanguage_.get(); }
    // True exactly when the language code is "ko" (case matters).
    bool isKorLan() const { return std::string_view(myLanguage_.get()) == "ko"; }
    void setEnemyNationalCode(const char* code);
    const char* getEnemyNationalCode() const { return enemyNationalCode_.get(); }
    void setEnemyName(const char* name);
    const char* getEnemyName() const { return enemyName_.get(); }
    void setVersion(const char* version);
    const char* getVersion() const { return version_.get(); }

    // Splits the text at every '|' into slots 0, 1, 2 in order; missing pieces leave their slots
    // as they were, pieces after the third are dropped.
    void setInappPrice(const char* prices);
    // The price text of slot 0 (continue), 1 (five hints) or 2 (sixty hints); "" for other slots.
    const char* getInappPrice(int index) const;

    void setGoogleSignIn(bool signedIn) { googleSignIn_ = signedIn; }
    bool isGoogleSingIn() const { return googleSignIn_; }
    void setGameMode(int mode) { gameMode_ = mode; }
    int getGameMode() const { return gameMode_; }
    // Before an online game is asked for (quick match, invitations, an accepted invitation): not
    // ready for the start, and the beginners' mode below kBeginnerWinLimit online wins, the stage
    // mode from then on. The network flag stays as it is: it describes the round being played,
    // so the host's start message sets it, and leaving the match clears it.
    void prepareOnlineGame(int onlineWins);
    void setNetwork(bool network) { network_ = network; }
    bool isNetwork() const { return network_; }
    void setWin(bool win) { win_ = win; }
    bool isWin() const { return win_; }
    void setGameFinish(bool finished) { gameFinish_ = finished; }
    bool isGameFinish() const { return gameFinish_; }
    void setReadyForStart(bool ready) { readyForStart_ = ready; }
    bool isReadyForStart() const { return readyForStart_; }
    void setEnemyMineCount(int count) { enemyMineCount_ = count; }
    int getEnemyMineCount() const { return enemyMineCount_; }
    void setEnemyLife(int lives) { enemyLife_ = lives; }
    int getEnemyLife() const { return enemyLife_; }
    void setMyMineCount(int count) { myMineCount_ = count; }
    int getMyMineCount() const { return myMineCount_; }
    void setMyLife(int lives) { myLife_ = lives; }
    int getMyLife() const { return myLife_; }
    void setLeftMine(int count) { leftMine_ = count; }
    int getLeftMine() const { return leftMine_; }
    void setMyDie(bool died) { myDie_ = died; }
    bool isMyDie() const { return myDie_; }
    void increateSocialBtnIndex() { ++socialBtnIndex_; }
    int getSocialBtnindex() const { return socialBtnIndex_; }

    // The generator that lays the mines of time-attack and online boards, for the whole session.
    // Its seed comes from the system's entropy source, never the clock: a layout that follows
    // from the second a round started could be known before the first touch. Main thread only.
    std::mt19937_64& getRandom() { return random_; }
    // Starts the generator again from `seed`, so that a layout can be drawn again exactly.
    void seedRandom(std::uint64_t seed);
    // The seed the generator last started from.
    std::uint64_t getRandomSeed() const { return randomSeed_; }
    // The seed the host's start message gave the next online round's mines, if any (a host whose
    // service replays the round gives one; without it the mines come from getRandom()), and
    // whether the round lays them by the fair-start rule, as the start message agreed.
    void setRoundSeed(std::optional<std::uint64_t> seed, bool safeStart = false) {
        roundSeed_ = seed;
        roundSafeStart_ = seed && safeStart;
    }
    std::optional<std::uint64_t> getRoundSeed() const { return roundSeed_; }
    bool isRoundSafeStart() const { return roundSafeStart_; }

  private:
    template <std::size_t Capacity>
    struct Text {
        explicit Text(std::string_view initial);
        const char* get() const { return buffers[shown.load(std::memory_order_acquire)].data(); }
        std::array<std::array<char, Capacity>, 2> buffers{};
        std::atomic<int> shown{0};
    };

    template <std::size_t Capacity>
    void store(Text<Capacity>& field, std::string_view text);
    template <std::size_t Capacity>
    void store(Text<Capacity>& field, const char* text) {
        store(field, text ? std::string_view(text) : std::string_view());
    }

    mutable std::mutex textMutex_;
    Text<kNationalCodeCapacity> myNationalCode_{"none"};
    Text<kLanguageCapacity> myLanguage_{"en"};
    Text<kNationalCodeCapacity> enemyNationalCode_{"none"};
    Text<kEnemyNameCapacity> enemyName_{"Player"};
    Text<kVersionCapacity> version_{"1.0.0"};
    std::array<Text<kPriceCapacity>, kPriceSlots> inappPrice_{
        Text<kPriceCapacity>{"BUY"}, Text<kPriceCapacity>{"BUY"}, Text<kPriceCapacity>{"BUY"}};

    std::atomic<bool> googleSignIn_{false};
    std::atomic<int> gameMode_{0};
    std::atomic<bool> network_{true};
    std::atomic<bool> win_{true};
    std::atomic<bool> gameFinish_{false};
    std::atomic<bool> readyForStart_{false};
    std::atomic<int> enemyMineCount_{0};
    std::atomic<int> enemyLife_{3};
    std::atomic<int> myMineCount_{0};
    std::atomic<int> myLife_{3};
    std::atomic<int> leftMine_{0};
    std::atomic<bool> myDie_{false};
    std::atomic<int> socialBtnIndex_{0};

    std::uint64_t randomSeed_ = 0;
    std::mt19937_64 random_;
    std::optional<std::uint64_t> roundSeed_;
    bool roundSafeStart_ = false;
};
