// OnlineScript: headless scripts that play online rounds against another process or the
// practice opponent. Besides the engine's commands (tap, wait, shot, ...) a script can wait for a
// round or its end (for at most a number of seconds, of real time and of the game's clock), play
// the own board (clear it, hit or flag a mine), and send what the screens around a round send (give
// up, rematch, leave, invitations).
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class HeadlessDriver;
}

class GameScene;

namespace online {

class OnlineScript {
  public:
    // Scripts are short lists of commands; a larger file is refused rather than read.
    static constexpr std::size_t kMaxScriptBytes = 1u << 20;

    OnlineScript(engine::HeadlessDriver& driver, std::string outDir);

    // Runs the script in the file (a regular file of at most kMaxScriptBytes); false (and
    // *error, with the line) at the first failure.
    bool runFile(const std::string& path, std::string* error);
    bool runLine(std::string_view line, std::string* error);
    // The commands, for --help.
    static const char* help();

  private:
    // Steps frames (with a short real pause each, so the network can answer) until `done` holds
    // or `seconds` passed both in real time and on the game's clock.
    template <class Done>
    bool await(double seconds, Done done);
    static GameScene* runningBoard();
    bool digAll(std::string* error);
    bool digMine(std::string* error);
    bool flagMine(std::string* error);

    engine::HeadlessDriver& driver_;
    std::string outDir_;
    // An online board whose end a script has seen, until a frame shows another one.
    bool isOldRound(GameScene* board);

    std::optional<bool> lastWin_;
    GameScene* endedBoard_ = nullptr;
    // Notices with a text part counted by earlier await-notice commands.
    std::map<std::string, int> noticesSeen_;
};

}  // namespace online
