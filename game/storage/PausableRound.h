// PausableRound: what a popup over a round needs of the screen that holds the round: stopping
// the round's clock and input while the popup is open, and starting them again.
#pragma once

class PausableRound {
  public:
    virtual ~PausableRound() = default;
    virtual void pauseGame() = 0;
    virtual void resumeGame() = 0;
};
