// RoundResume: a stage or time-attack round that survives the process being killed. The round is
// kept (RoundFile) after every move and when the game goes to the background; a finished or
// abandoned round is removed; the next start offers to go on with a kept round. Online rounds are
// never kept: their grace belongs to the match service.
#pragma once

#include <span>

#include "game/board/RoundEffects.h"

class GameScene;
class GameUILayer;

class RoundResume {
  public:
    // After a move's effects were handed on: keeps the round as it stands, or removes it when
    // the round ended. Effects that are no move (a zoom) keep nothing.
    static void afterMove(const GameScene& board, std::span<const RoundEffect> effects);
    // The game goes to the background or the process ends: the round on screen, with its clock,
    // reaches the disk. After processEnding a round's scene leaving the screen keeps its file.
    static void keepRunningRound();
    static void processEnding();
    // The round's scene leaves the screen: the round was left, its file goes.
    static void roundLeft(const GameScene& board);

    // Once a run, at the main menu: whether a kept round waits to be offered.
    static bool offerDue();
    // The player goes on: the session and current level are set for the kept round, which the
    // next GameScene::scene() takes. False when no round waits.
    static bool accept();
    // The player does not: the kept round is removed.
    static void decline();
    // GameScene::scene(): an accepted round goes on on the board being built and its HUD.
    static void applyTo(GameScene& board, GameUILayer& hud);

    // Forgets what this run offered and accepted (tests, each of which is a fresh start).
    static void reset();
};
