// RoundEffects: recording the rules' effects in order.
#include "game/board/RoundEffects.h"

#include <utility>

using Kind = RoundEffect::Kind;

void RoundEffects::sound(SOUND_LIST sound) {
    // The enum travels as a plain int, and GameScene::applyEffect casts it back before playing it.
    add({Kind::Sound, static_cast<int>(sound)});
}

void RoundEffects::hostMessage(int msg) {
    add({Kind::HostMessage, msg});
}

void RoundEffects::hostMessage(int msg, int first, int second) {
    // The trailing true sets hasInts; without it applyEffect would send the message alone and drop
    // both numbers.
    add({Kind::HostMessage, msg, first, second, true});
}

void RoundEffects::myMineCount(int count) {
    add({Kind::MyMineCount, count});
}

void RoundEffects::enemyMineCount(int count) {
    add({Kind::EnemyMineCount, count});
}

void RoundEffects::myLifeLost(int livesLeft, int column, int row) {
    // With livesLeft at 0, applyEffect skips holding the mine on view.
    add({Kind::MyLifeLost, livesLeft, column, row});
}

void RoundEffects::toolToDig() {
    add({Kind::ToolToDig});
}

void RoundEffects::hintUsed() {
    add({Kind::HintUsed});
}

void RoundEffects::ownMineHit() {
    add({Kind::OwnMineHit});
}

void RoundEffects::roundEnded(bool won) {
    add({Kind::RoundEnded, won ? 1 : 0});
}

void RoundEffects::chordRefused(int column, int row) {
    add({Kind::ChordRefused, column, row});
}

void RoundEffects::continued() {
    add({Kind::Continued});
}

void RoundEffects::enemyLifeLost(int livesLeft) {
    add({Kind::EnemyLifeLost, livesLeft});
}

void RoundEffects::zoom(float ratio) {
    RoundEffect effect{Kind::Zoom};
    // Set by name because ratio comes after a, b, c and hasInts, which keep their defaults.
    effect.ratio = ratio;
    add(effect);
}

std::vector<RoundEffect> RoundEffects::take() {
    // The vector's storage goes with the effects; the next touch records into a fresh one.
    std::vector<RoundEffect> taken;
    // Swapping empties effects_ before the caller starts its loop, so an effect recorded during
    // handling waits for the next take().
    taken.swap(effects_);
    return taken;
}
