// The knowledge of one solving session and the deduction rules that extend it.
#pragma once

#include <cstdint>
#include <vector>

#include "solver/enumerate.h"
#include "solver/grid.h"
#include "solver/solver.h"

namespace solver {

struct Deduction {
    int cell;
    bool mine;
};

class Deducer {
  public:
    // totalMines < 0: the mine total is unknown and the Count rule stays off.
    Deducer(const Neighbours& neighbours, int totalMines, const Options& options);

    bool isUnknown(int cell) const { return state_[cell] == kUnknown; }
    bool isRevealed(int cell) const { return state_[cell] == kRevealed; }
    bool isMine(int cell) const { return state_[cell] == kMine; }
    int number(int cell) const { return number_[cell]; }
    int revealedCount() const { return revealed_; }

    void reveal(int cell, int number);
    void markMine(int cell);

    // Fills `out` with the deductions of the simplest rule that finds any and returns that rule;
    // `out` stays empty when no rule applies.
    Rule deduce(std::vector<Deduction>& out);

  private:
    enum State : std::uint8_t { kUnknown, kRevealed, kMine };

    // A revealed number with closed neighbours: `need` of its `unknown` closed cells are mines.
    int need(int cell) const { return number_[cell] - minesAround_[cell]; }
    bool active(int cell) const { return state_[cell] == kRevealed && unknownAround_[cell] > 0; }
    void touch(int cell);
    void emit(std::vector<Deduction>& out, int cell, bool mine);

    void singleRule(std::vector<Deduction>& out);
    void pairRule(std::vector<Deduction>& out);
    void pairOf(int a, int b, std::vector<Deduction>& out);
    void groupRules(std::vector<Deduction>& out, bool& byCount);

    struct Group {
        std::vector<int> cells;        // global indices in enumeration order
        std::vector<int> constraints;  // revealed cells
        GroupSolutions solutions;      // complete only when enumerated whole
    };
    std::vector<Group> frontierGroups();
    void enumerateWhole(Group& group, std::vector<Deduction>& out);
    void enumerateWindow(int centre, std::vector<Deduction>& out);
    bool changedNear(int cell, int radius, unsigned since) const;
    void countRule(std::vector<Group>& groups, std::vector<Deduction>& out);
    // The number's closed cells that have a local number in localIndex_, with the bounds it puts
    // on their mines.
    GroupConstraint localConstraint(int revealedCell) const;

    const Neighbours& nb_;
    Size size_;
    int totalMines_;
    Options options_;
    std::vector<State> state_;
    std::vector<std::int8_t> number_;
    std::vector<std::int8_t> unknownAround_;
    std::vector<std::int8_t> minesAround_;
    int revealed_ = 0;
    int knownMines_ = 0;

    std::vector<int> dirty_;  // revealed cells whose neighbourhood changed
    std::vector<std::uint8_t> isDirty_;
    unsigned clock_ = 1;  // advances with every change of knowledge
    std::vector<unsigned> changedAt_;
    std::vector<unsigned> windowTriedAt_;  // when a fruitless window around the cell was tried
    std::vector<unsigned> emittedAt_;      // dedupes deductions within one call of deduce
    unsigned emitStamp_ = 0;
    std::vector<int> localIndex_;  // scratch: global cell -> local number, -1 elsewhere
};

}  // namespace solver
