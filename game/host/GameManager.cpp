// GameManager: text storage with capacity cuts at character boundaries, and the price split.
#include "game/host/GameManager.h"

#include <algorithm>

namespace {

// Keeps the session's texts in fixed buffers that one thread can read while another sets them. The
// setters go through store(), which fills the hidden buffer by way of copyInto() and then shows
// it. fitting() leaves at least one byte free, which is where the terminator goes.
template <std::size_t Capacity>
void copyInto(std::array<char, Capacity>& buffer, std::string_view text) {
    const std::string_view kept = GameManager::fitting(text, Capacity);
    std::copy_n(kept.data(), kept.size(), buffer.data());
    buffer[kept.size()] = '\0';
}

}  // namespace

// With capacity 4 and the bytes 61 62 C3 A9, length starts at 3; byte 3 is a continuation, so it
// drops to 2 and "ab" is kept, without half a character.
std::string_view GameManager::fitting(std::string_view text, std::size_t capacity) {
    if (capacity == 0) return {};
    if (text.size() < capacity) return text;
    std::size_t length = capacity - 1;
    // A continuation byte right after the cut means the cut splits a character: drop its start.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    return text.substr(0, length);
}

GameManager* GameManager::getInstance() {
    static GameManager instance;
    return &instance;
}

GameManager::GameManager() {
    // 64 bits of seed: too many to try every one against the first cells a round shows.
    std::random_device entropy;
    // Each draw gives 32 bits, so two are joined to fill the seed.
    seedRandom((static_cast<std::uint64_t>(entropy()) << 32) | entropy());
}

void GameManager::prepareOnlineGame(int onlineWins) {
    setReadyForStart(false);
    setGameMode(onlineWins < kBeginnerWinLimit ? kOnlineBeginnerMode : kStageMode);
}

void GameManager::seedRandom(std::uint64_t seed) {
    randomSeed_ = seed;
    random_.seed(seed);
}

template <std::size_t Capacity>
GameManager::Text<Capacity>::Text(std::string_view initial) {
    copyInto(buffers[0], initial);
}

template <std::size_t Capacity>
void GameManager::store(Text<Capacity>& field, std::string_view text) {
    std::lock_guard lock(textMutex_);
    // The relaxed load is enough because shown changes only under this mutex.
    const int hidden = 1 - field.shown.load(std::memory_order_relaxed);
    copyInto(field.buffers[hidden], text);
    // The release store pairs with the acquire load in get(): a reader that sees the new index
    // also sees the finished text.
    field.shown.store(hidden, std::memory_order_release);
}

void GameManager::setMyNationalCode(const char* code) {
    store(myNationalCode_, code);
}
void GameManager::setMyLanguage(const char* language) {
    store(myLanguage_, language);
}
void GameManager::setEnemyNationalCode(const char* code) {
    store(enemyNationalCode_, code);
}
void GameManager::setEnemyName(const char* name) {
    store(enemyName_, name);
}
void GameManager::setVersion(const char* version) {
    store(version_, version);
}

void GameManager::setInappPrice(const char* prices) {
    if (!prices) return;
    std::string_view rest(prices);
    for (int slot = 0; slot < kPriceSlots; ++slot) {
        // An empty piece still uses up its slot: "A||C" stores "A", "" and "C". Without a
        // separator, substr() takes the whole rest and the loop ends.
        const std::size_t separator = rest.find('|');
        store(inappPrice_[slot], rest.substr(0, separator));
        if (separator == std::string_view::npos) return;
        rest.remove_prefix(separator + 1);
    }
}

const char* GameManager::getInappPrice(int index) const {
    if (index < 0 || index >= kPriceSlots) return "";
    return inappPrice_[index].get();
}
