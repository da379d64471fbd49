// OnlineScript: parsing the script's words and acting on the running round.
#include "host/desktop/online/OnlineScript.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/director.h"
#include "engine/file_read.h"
#include "engine/headless.h"
#include "engine/headless_commands.h"
#include "engine/scene.h"
#include "game/board/GameScene.h"
#include "game/host/Adapter.h"
#include "game/host/GameManager.h"
#include "game/hud/GameUILayer.h"
#include "game/shell/SceneFlow.h"
#include "host/desktop/online/OnlineMessages.h"
#include "host/desktop/online/OnlineNotice.h"

namespace online {

namespace {

// Plays an online match from a text script. runFile feeds each non-empty line to runLine, which
// handles the online words itself and passes the others to the engine's headless commands; the
// first failing line ends the run. Words that wait go through await, which steps the driver so
// that the game keeps running meanwhile. State carries over between lines: await-end records the
// finished board and its outcome, which expect and later waits use, and await-notice remembers how
// many matching notices it has seen.
constexpr double kDefaultAwaitSeconds = 30;
constexpr auto kRealPause = std::chrono::milliseconds(3);
// Between the taps of a board cleared by the script.
constexpr double kTapSeconds = 0.15;

std::vector<std::string> wordsOf(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

}  // namespace

OnlineScript::OnlineScript(engine::HeadlessDriver& driver, std::string outDir)
    : driver_(driver), outDir_(std::move(outDir)) {}

const char* OnlineScript::help() {
    return "  --online-script FILE    run FILE: engine commands and the online words\n"
           "                          await-round [S], await-end [S], expect won|lost,\n"
           "                          await-notice S TEXT, clear-board, hit-mine, flag-mine,\n"
           "                          give-up, leave,\n"
           "                          send N (3 rematch, 14 invite, 15 invitations, 17 accept)\n";
}

// Returns null when no scene runs or the HUD is not a direct child of it. The HUD pointer is only
// compared until a child matches, because a stale one must not be followed.
GameScene* OnlineScript::runningBoard() {
    // The HUD pointer may name a game scene that is gone; only one in the running scene counts.
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr || GameScene::_UILayer == nullptr) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (child == GameScene::_UILayer) return GameScene::_UILayer->getGameScene();
    }
    return nullptr;
}

// The condition is tested before the first step, so one that already holds returns true without
// running a frame. A condition that is never true makes this a plain delay, as digAll uses it
// between taps.
template <class Done>
bool OnlineScript::await(double seconds, Done done) {
    // The wait gives up only once `seconds` have passed on both clocks: the real one, which the
    // match service's own timers keep, and the game's, one frame per step. On a loaded machine
    // the steps slow down with everything else (the other player's process too), so the wait
    // lasts longer in real time instead of failing.
    engine::Director* director = engine::Director::getInstance();
    const auto realDeadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    const double gameDeadline = director->getTotalTime() + seconds;
    while (!done()) {
        if (std::chrono::steady_clock::now() > realDeadline &&
            director->getTotalTime() > gameDeadline) {
            return false;
        }
        driver_.step();
        std::this_thread::sleep_for(kRealPause);
    }
    return true;
}

bool OnlineScript::runFile(const std::string& path, std::string* error) {
    // Like --script: only a regular file of a script's size, never a FIFO or a device.
    const engine::FileRead file = engine::readRegularFile(path, kMaxScriptBytes);
    if (!file.ok()) {
        *error = "cannot read script '" + path +
                 "': " + (file.exists() ? file.error : std::string("no such file"));
        return false;
    }
    std::istringstream in(file.bytes);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank and comment lines are counted too, so the number in an error matches the line in
        // the file.
        ++number;
        // A '#' starts a comment anywhere in the line, not just at its beginning, so the text of
        // await-notice cannot contain one.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        if (wordsOf(line).empty()) continue;
        std::printf("online-script: %s\n", line.c_str());
        std::fflush(stdout);
        if (!runLine(line, error)) {
            *error = path + ":" + std::to_string(number) + ": " + *error;
            return false;
        }
    }
    return true;
}

// The line must hold at least one word, since words[0] is read unchecked; runFile skips the
// others.
bool OnlineScript::runLine(std::string_view line, std::string* error) {
    const std::vector<std::string> words = wordsOf(line);
    const std::string& word = words[0];
    // The second word is read as a number whatever the command, but only the waits use it. Text
    // that is no number gives 0, which leaves a wait almost no time.
    const double seconds = words.size() > 1 ? std::atof(words[1].c_str()) : kDefaultAwaitSeconds;
    GameManager* session = GameManager::getInstance();
    // A round has begun once an online board other than the one last finished is running and its
    // start popup has gone.
    if (word == "await-round") {
        // A round the opponent ended at once counts as begun too.
        const bool ok = await(seconds, [this] {
            GameScene* board = runningBoard();
            return board && board->isOnline() && !isOldRound(board) &&
                   (board->isEndShown() ||
                    GameScene::_UILayer->getChildByTag(GameUILayer::kTagStartPopup) == nullptr);
        });
        if (!ok) *error = "no online round began";
        return ok;
    }
    if (word == "await-end") {
        const bool ok = await(seconds, [this] {
            GameScene* board = runningBoard();
            return board && board->isOnline() && !isOldRound(board) && board->isEndShown();
        });
        if (!ok) {
            *error = "the online round did not end";
            return false;
        }
        // Remembering the board keeps the next wait from taking this finished round, whose scene
        // may still be running, for the new one.
        endedBoard_ = runningBoard();
        lastWin_ = session->isWin();
        std::printf("online-script: round over: %s\n", *lastWin_ ? "won" : "lost");
        std::fflush(stdout);
        return true;
    }
    if (word == "await-notice" && words.size() > 2) {
        std::string part;
        for (size_t i = 2; i < words.size(); ++i) part += (i > 2 ? " " : "") + words[i];
        // The count compared with is the one from the last wait for this same text, not the
        // current one, so a notice that appeared between two script lines still counts. For
        // example, if two matched before the first wait, it returns at once and records 2; the
        // next wait needs a third.
        const int before = noticesSeen_[part];
        const bool ok =
            await(seconds, [&] { return OnlineNotice::countContaining(part) > before; });
        noticesSeen_[part] = OnlineNotice::countContaining(part);
        if (!ok) *error = "no notice with '" + part + "'";
        return ok;
    }
    if (word == "expect") {
        const bool wantWin = words.size() > 1 && words[1] == "won";
        // Before the first await-end there is no outcome, and an empty lastWin_ equals neither
        // true nor false, so expect fails then.
        if (lastWin_ == wantWin) return true;
        *error = "expected the round " + std::string(wantWin ? "won" : "lost");
        return false;
    }
    if (word == "clear-board") return digAll(error);
    if (word == "hit-mine") return digMine(error);
    if (word == "flag-mine") return flagMine(error);
    if (word == "give-up") {
        // What the pause dialog's restart choice does online.
        Adapter::getInstance()->send(kMsgGiveUp);
        // Both values are set before the step, so the next frame already finds the round finished
        // and lost.
        session->setWin(false);
        session->setGameFinish(true);
        driver_.step();
        return true;
    }
    if (word == "leave") {
        // What leaving an online game for the menu does (the leave choice of the pause dialog).
        Adapter::getInstance()->send(kMsgLeave);
        SceneFlow::goToMainMenu();
        driver_.step();
        return true;
    }
    if (word == "send" && words.size() > 1) {
        Adapter::getInstance()->send(std::atoi(words[1].c_str()));
        driver_.step();
        return true;
    }
    // Words not handled above end up here, including await-notice without a text and send without
    // a number. Only the first argument is passed on.
    const std::string argument = words.size() > 1 ? words[1] : "";
    engine::Result<engine::HeadlessCommand> command = engine::parseHeadlessCommand(word, argument);
    if (!command) {
        *error = command.error();
        return false;
    }
    const engine::Status ran =
        engine::runHeadlessCommands(driver_, {std::move(command).value()}, outDir_);
    if (!ran) *error = ran.error();
    return ran.ok();
}

// Boards are compared by address. Asking about a different board forgets the remembered one, so
// that a later scene which happens to reuse its address is not taken for the old round.
bool OnlineScript::isOldRound(GameScene* board) {
    if (board != endedBoard_) endedBoard_ = nullptr;
    return board != nullptr && board == endedBoard_;
}

// Goes through the board column by column and taps what is closed and not a mine. It reports
// success when the loop ends, even if the round stopped early; await-end and expect tell how it
// went.
bool OnlineScript::digAll(std::string* error) {
    GameScene* board = runningBoard();
    if (!board || !board->isOnline()) {
        *error = "no online round to play";
        return false;
    }
    // Touch is checked again before each cell because a tap, or the opponent during the pause
    // after it, can end the round.
    for (int c = 0; c < board->getColumns() && board->isTouchEnabled(); ++c) {
        for (int r = 0; r < board->getRows() && board->isTouchEnabled(); ++r) {
            const MineCell* cell = board->getCell(c, r);
            // Cell values are consulted only once the mines are placed, so the first tap of a
            // fresh board goes ahead regardless. The check is repeated per cell because that tap
            // can place them.
            if (board->isMinesPlaced() && cell->value == MineCell::kMine) continue;
            // An earlier tap may have opened this cell along with its neighbours.
            if (cell->state != CellState::Closed) continue;
            board->tapCell(c, r);
            // At a person's pace: a match service takes no faster taps.
            await(kTapSeconds, [] { return false; });
        }
    }
    driver_.step();
    return true;
}

bool OnlineScript::digMine(std::string* error) {
    GameScene* board = runningBoard();
    if (!board || !board->isOnline() || !board->isTouchEnabled()) {
        *error = "no online round to play";
        return false;
    }
    // The search below needs mines on the board, so a fresh one gets a tap at column 0, row 0
    // first.
    if (!board->isMinesPlaced()) board->tapCell(0, 0);
    // Only the first closed mine is tapped, so each hit-mine in a script costs one hit at most.
    for (const MineCell& cell : board->cells()) {
        if (cell.value == MineCell::kMine && cell.state == CellState::Closed) {
            board->tapCell(static_cast<int>(cell.column), static_cast<int>(cell.row));
            driver_.step();
            return true;
        }
    }
    *error = "no closed mine left";
    return false;
}

// Unlike digMine, this does not tap a fresh board to get mines placed: a script has to dig first,
// or the word fails.
bool OnlineScript::flagMine(std::string* error) {
    GameScene* board = runningBoard();
    if (!board || !board->isOnline() || !board->isMinesPlaced()) {
        *error = "no online round with mines to flag";
        return false;
    }
    for (const MineCell& cell : board->cells()) {
        if (cell.value == MineCell::kMine && cell.state == CellState::Closed) {
            // The flag goes straight to the board's rules rather than through tapCell, which is
            // the path used for digging.
            board->rules().checkFlag(static_cast<int>(cell.column), static_cast<int>(cell.row));
            driver_.step();
            return true;
        }
    }
    *error = "no closed mine left";
    return false;
}

}  // namespace online
