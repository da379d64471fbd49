// PlayCommand: the desktop's "--play" argument, "stage:N" (1 to 1000) or "time:c|b|a|master",
// which skips the start-up screens and opens that round at once.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Scene;
}

class PlayCommand {
  public:
    // Empty, with the reason in *error, when the argument names no stage or class.
    static std::optional<PlayCommand> parse(std::string_view argument, std::string* error);

    int getGameMode() const { return gameMode_; }
    int getLevel() const { return level_; }

    // Sets the session (this mode, not online) and the current level, then builds the round.
    std::unique_ptr<engine::Scene> createScene() const;

    bool operator==(const PlayCommand&) const = default;

  private:
    PlayCommand(int gameMode, int level) : gameMode_(gameMode), level_(level) {}

    int gameMode_;
    int level_;
};
