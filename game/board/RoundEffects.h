// RoundEffects: what the board's rules and the round's driver want done outside the board (a
// sound, a host message, a counter or life on the HUD, a tool switch, the end of the round, the
// opponent's news, the zoom), kept in order until the round hands them on in one place.
#pragma once

#include <span>
#include <vector>

#include "game/storage/SoundManager.h"

struct RoundEffect {
    enum class Kind {
        Sound,           // a = the SOUND_LIST number
        HostMessage,     // a = the message; with `hasInts`, b and c are its two numbers
        MyMineCount,     // a = the own counter
        EnemyMineCount,  // a = the opponent's counter as the HUD shows it
        MyLifeLost,      // a = the lives left, (b, c) = the mine's cell
        ToolToDig,       // an online mine hit puts the tool back to digging
        HintUsed,        // the armed hint was used: the tool returns to its remembered mode
        OwnMineHit,      // the player's own mine ends the round (the session's own-death flag)
        RoundEnded,      // a = 1 won, 0 lost: touch off, the clock stopped, the end zoom
        ChordRefused,    // (a, b) = the number's cell: its neighbours lose the pressed look
        Continued,       // play resumes on the lost board: the clock, the bottom buttons
        EnemyLifeLost,   // a = the opponent's lives left
        Zoom,            // `ratio` = the board's zoom within its limits, 0 to 1
    };

    Kind kind;
    int a = 0;
    int b = 0;
    int c = 0;
    bool hasInts = false;
    float ratio = 0.f;

    bool operator==(const RoundEffect&) const = default;
};

class RoundEffects {
  public:
    void sound(SOUND_LIST sound);
    void hostMessage(int msg);
    void hostMessage(int msg, int first, int second);
    void myMineCount(int count);
    void enemyMineCount(int count);
    void myLifeLost(int livesLeft, int column, int row);
    void toolToDig();
    void hintUsed();
    void ownMineHit();
    void roundEnded(bool won);
    void chordRefused(int column, int row);
    void continued();
    void enemyLifeLost(int livesLeft);
    void zoom(float ratio);

    std::span<const RoundEffect> pending() const { return effects_; }
    bool empty() const { return effects_.empty(); }
    // Hands over every pending effect in the order recorded and forgets them.
    std::vector<RoundEffect> take();
    void clear() { effects_.clear(); }

  private:
    void add(RoundEffect effect) { effects_.push_back(effect); }

    std::vector<RoundEffect> effects_;
};
