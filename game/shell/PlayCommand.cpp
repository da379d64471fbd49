// PlayCommand: parsing "stage:N" and "time:CLASS", and opening the round they name.
#include "game/shell/PlayCommand.h"

#include <array>
#include <charconv>

#include "engine/scene.h"
#include "game/board/GameScene.h"
#include "game/host/GameManager.h"
#include "game/progress/PlayerInfo.h"

namespace {

constexpr std::string_view kStagePrefix = "stage:";
constexpr std::string_view kTimePrefix = "time:";
// The order carries meaning: parse adds the index to kFirstTimeAttackLevel, so "c" gives that
// level itself and "master" that level plus 3.
constexpr std::array<std::string_view, 4> kTimeClasses = {"c", "b", "a", "master"};

// Digits only, no sign or spaces; nullopt when out of range of int.
std::optional<int> parseNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "12x" yields 12 with end short of
    // the text and is refused. It does accept a minus, so "-5" needs the test of the first
    // character. A plus sign or a space in front already fails in ec.
    if (ec != std::errc() || end != text.data() + text.size() || text.front() == '-') {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<PlayCommand> PlayCommand::parse(std::string_view argument, std::string* error) {
    if (argument.starts_with(kStagePrefix)) {
        const std::string_view number = argument.substr(kStagePrefix.size());
        const std::optional<int> stage = parseNumber(number);
        // The number must be present before it is compared. Stage 0 is refused here, while leading
        // zeros pass: "007" is stage 7.
        if (stage && *stage >= 1 && *stage <= PlayerInfo::kMaxLevel) {
            return PlayCommand(GameManager::kStageMode, *stage);
        }
        // A caller may pass null when it does not want the reason; on success *error is left
        // untouched.
        if (error) {
            *error =
                "--play stage:N needs a stage from 1 to 1000, not '" + std::string(number) + "'";
        }
        return std::nullopt;
    }
    if (argument.starts_with(kTimePrefix)) {
        const std::string_view name = argument.substr(kTimePrefix.size());
        for (size_t i = 0; i < kTimeClasses.size(); ++i) {
            if (name == kTimeClasses[i]) {
                return PlayCommand(GameManager::kTimeAttackMode,
                                   GameManager::kFirstTimeAttackLevel + static_cast<int>(i));
            }
        }
        if (error) {
            *error = "--play time:CLASS needs c, b, a or master, not '" + std::string(name) + "'";
        }
        return std::nullopt;
    }
    if (error) {
        *error = "--play takes stage:N or time:c|b|a|master, not '" + std::string(argument) + "'";
    }
    return std::nullopt;
}

std::unique_ptr<engine::Scene> PlayCommand::createScene() const {
    GameManager* session = GameManager::getInstance();
    // The scene call takes no arguments, so the mode and level go into the shared singletons
    // before it.
    session->setGameMode(gameMode_);
    session->setNetwork(false);
    PlayerInfo::getInstance()->setCurrentLevel(level_);
    return GameScene::scene();
}
