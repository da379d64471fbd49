// Depth-first enumeration with pruning on every constraint touched by the last assigned cell.
#include "solver/enumerate.h"

#include <bit>

namespace solver {
namespace {

// Tries each cell in number order, first safe and then as a mine, and records for each mine total
// how many assignments fit and what each cell was in them. Every constraint has running counts of
// placed mines and open cells, changed before going deeper and restored after, so only the
// constraints of the cell just assigned need a test. A search that runs out of budget returns
// nothing, since an unseen solution could overturn a verdict. An object serves a single run, which
// uses up its budget and result.
class Enumerator {
  public:
    Enumerator(int cellCount, const std::vector<GroupConstraint>& constraints, long budget)
        : cellCount_(cellCount),
          constraints_(constraints),
          budget_(budget),
          cellConstraints_(cellCount),
          mines_(constraints.size(), 0),
          open_(constraints.size(), 0) {
        for (std::size_t i = 0; i < constraints.size(); ++i) {
            open_[i] = static_cast<int>(constraints[i].cells.size());
            for (int cell : constraints[i].cells)
                cellConstraints_[cell].push_back(static_cast<int>(i));
        }
        result_.count.assign(cellCount + 1, 0);
        result_.mineAny.assign(cellCount + 1, 0);
        result_.safeAny.assign(cellCount + 1, 0);
        // Shifting a 64-bit value by 64 is undefined, hence the separate case. The mask keeps bits
        // beyond the last cell out of safeAny.
        full_ = cellCount == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << cellCount) - 1;
    }

    GroupSolutions run() {
        // A constraint without cells is never met in descend, so one that asks for a mine must
        // fail here.
        for (std::size_t i = 0; i < constraints_.size(); ++i) {
            if (!feasible(static_cast<int>(i))) return {};
        }
        descend(0, 0);
        if (budget_ < 0) return {};
        for (auto c : result_.count) {
            if (c != 0) {
                result_.complete = true;
                break;
            }
        }
        if (!result_.complete) return {};
        return std::move(result_);
    }

  private:
    bool feasible(int c) const {
        return mines_[c] <= constraints_[c].maxMines &&
               mines_[c] + open_[c] >= constraints_[c].minMines;
    }

    void descend(int cell, std::uint64_t mask) {
        if (--budget_ < 0) return;
        if (cell == cellCount_) {
            const int t = std::popcount(mask);
            ++result_.count[t];
            result_.mineAny[t] |= mask;
            result_.safeAny[t] |= ~mask & full_;
            return;
        }
        for (int mine = 0; mine <= 1 && budget_ >= 0; ++mine) {
            bool ok = true;
            // Updates every constraint even after one has failed, because the loop below undoes
            // them all.
            for (int c : cellConstraints_[cell]) {
                --open_[c];
                mines_[c] += mine;
                ok = ok && feasible(c);
            }
            if (ok) descend(cell + 1, mine ? mask | (std::uint64_t{1} << cell) : mask);
            for (int c : cellConstraints_[cell]) {
                ++open_[c];
                mines_[c] -= mine;
            }
        }
    }

    int cellCount_;
    const std::vector<GroupConstraint>& constraints_;
    long budget_;
    std::vector<std::vector<int>> cellConstraints_;
    std::vector<int> mines_;
    std::vector<int> open_;
    std::uint64_t full_ = 0;
    GroupSolutions result_;
};

}  // namespace

GroupSolutions enumerateGroup(int cellCount, const std::vector<GroupConstraint>& constraints,
                              long nodeBudget) {
    if (cellCount <= 0 || cellCount > 64) return {};
    return Enumerator(cellCount, constraints, nodeBudget).run();
}

}  // namespace solver
