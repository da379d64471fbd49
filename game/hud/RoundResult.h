// RoundResult: how a round ended, as the HUD hands it to the result popup: the outcome, the own
// counter and lives as last shown, and the clock.
#pragma once

struct RoundResult {
    // The round was an online one (the session's flag may have changed since it ended).
    bool online = false;
    bool won = false;
    // The player's own mine ended the round (online: the last life went on a mine).
    bool ownMineHit = false;
    // The own counter as last shown (0 after a win).
    int minesLeft = 0;
    int myLives = 3;
    // The playing time in seconds, stopped by the touch that ended the round; 0 online.
    float clearTime = 0.f;
};
