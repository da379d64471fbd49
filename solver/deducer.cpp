// The deduction rules of the solver over the knowledge of one session: which cells are revealed
// (with their numbers), which are known mines, and which are still unknown.
#include "solver/deducer.h"

#include <algorithm>
#include <numeric>

namespace solver {
namespace {

// A window's outcome depends on cells up to this far from its centre: its numbers lie within two
// cells of the centre, their closed cells within three, and the bounding numbers within four.
constexpr int kWindowReach = 4;

}  // namespace

// Keeps a reference to the neighbour lists, so they must outlive this object. The zeros in the
// stamp arrays mean "never": clock_ starts at 1 and emitStamp_ is raised before its first use, so
// no real stamp is 0.
Deducer::Deducer(const Neighbours& neighbours, int totalMines, const Options& options)
    : nb_(neighbours),
      size_(neighbours.size()),
      totalMines_(totalMines),
      options_(options),
      state_(size_.cells(), kUnknown),
      number_(size_.cells(), 0),
      unknownAround_(size_.cells(), 0),
      minesAround_(size_.cells(), 0),
      isDirty_(size_.cells(), 0),
      changedAt_(size_.cells(), 0),
      windowTriedAt_(size_.cells(), 0),
      emittedAt_(size_.cells(), 0),
      localIndex_(size_.cells(), -1) {
    // Both limits end at 64 because enumeration keeps one bit per cell in a 64-bit mask. A window
    // takes at least 8 cells, so the closed neighbours of its centre fit.
    options_.groupCells = std::clamp(options_.groupCells, 1, 64);
    options_.windowCells = std::clamp(options_.windowCells, 8, 64);
    // With nothing known yet, each neighbour is closed. From here on reveal and markMine only
    // count down.
    for (int cell = 0; cell < size_.cells(); ++cell) {
        unknownAround_[cell] = static_cast<std::int8_t>(nb_.count(cell));
    }
}

// Queues a number for singleRule. The flag keeps a cell from being queued twice and is cleared
// when the cell is popped.
void Deducer::touch(int cell) {
    if (state_[cell] == kRevealed && !isDirty_[cell]) {
        isDirty_[cell] = 1;
        dirty_.push_back(cell);
    }
}

// A cell leaves the unknown state once; repeating a call for a known cell does nothing, since the
// neighbours' counters would otherwise drop twice.
void Deducer::reveal(int cell, int number) {
    if (state_[cell] != kUnknown) return;
    state_[cell] = kRevealed;
    number_[cell] = static_cast<std::int8_t>(number);
    ++revealed_;
    // Raising the clock first makes this stamp larger than that of any earlier window attempt,
    // which changedNear relies on.
    changedAt_[cell] = ++clock_;
    for (const int* n = nb_.begin(cell); n != nb_.end(cell); ++n) {
        --unknownAround_[*n];
        touch(*n);
    }
    // Works only after the state is set, since touch ignores cells that are not revealed. The new
    // number may decide its neighbours at once, as a 0 does.
    touch(cell);
}

// Moves the cell from the unknown count to the mine count of each neighbour, so their need falls
// along with their closed cells. The mine itself carries no number and is not queued.
void Deducer::markMine(int cell) {
    if (state_[cell] != kUnknown) return;
    state_[cell] = kMine;
    ++knownMines_;
    changedAt_[cell] = ++clock_;
    for (const int* n = nb_.begin(cell); n != nb_.end(cell); ++n) {
        --unknownAround_[*n];
        ++minesAround_[*n];
        touch(*n);
    }
}

// Several numbers or windows can reach the same cell in one call; the first verdict is kept.
void Deducer::emit(std::vector<Deduction>& out, int cell, bool mine) {
    if (emittedAt_[cell] == emitStamp_) return;
    emittedAt_[cell] = emitStamp_;
    out.push_back({cell, mine});
}

// Runs the rules from cheap to costly and stops at the first that finds something. Nothing found
// is stored as knowledge until it is passed to reveal or markMine. singleRule empties its queue,
// so it will not repeat a finding that was not applied until a nearby cell changes. With no
// finding the return value is still Group, so only an empty out tells that case.
Rule Deducer::deduce(std::vector<Deduction>& out) {
    out.clear();
    // A new stamp outdates the marks of the previous call without clearing the array.
    ++emitStamp_;
    singleRule(out);
    if (!out.empty()) return Rule::Single;
    pairRule(out);
    if (!out.empty()) return Rule::Pair;
    bool byCount = false;
    groupRules(out, byCount);
    return byCount ? Rule::Count : Rule::Group;
}

void Deducer::singleRule(std::vector<Deduction>& out) {
    while (!dirty_.empty()) {
        const int cell = dirty_.back();
        dirty_.pop_back();
        isDirty_[cell] = 0;
        // The number may have lost its last closed neighbour while it waited in the queue.
        if (!active(cell)) continue;
        const int mines = need(cell);
        // Decides only the two extremes. A 3 with one known mine and two closed cells needs 2 of
        // 2, so both are mines; a need of 0 makes the closed cells safe.
        if (mines != 0 && mines != unknownAround_[cell]) continue;
        for (const int* n = nb_.begin(cell); n != nb_.end(cell); ++n) {
            if (state_[*n] == kUnknown) emit(out, *n, mines != 0);
        }
    }
}

void Deducer::pairRule(std::vector<Deduction>& out) {
    for (int a = 0; a < size_.cells(); ++a) {
        if (!active(a)) continue;
        const int ca = size_.column(a);
        const int ra = size_.row(a);
        // Two numbers further than two columns or rows apart have no neighbour in common.
        for (int dc = -2; dc <= 2; ++dc) {
            for (int dr = -2; dr <= 2; ++dr) {
                if (!size_.contains(ca + dc, ra + dr)) continue;
                const int b = size_.index(ca + dc, ra + dr);
                // Taking b > a visits each pair once, which is enough because pairOf decides both
                // sides.
                if (b > a && active(b)) pairOf(a, b, out);
            }
        }
    }
}

// Mines shared by the overlap of a and b are bounded by both numbers; when a bound leaves no
// freedom, the cells only one of them sees are all safe or all mines.
void Deducer::pairOf(int a, int b, std::vector<Deduction>& out) {
    int onlyA = 0;
    int shared = 0;
    for (const int* n = nb_.begin(a); n != nb_.end(a); ++n) {
        if (state_[*n] != kUnknown) continue;
        if (nb_.distance(*n, b) <= 1) {
            ++shared;
        } else {
            ++onlyA;
        }
    }
    // Without a shared closed cell the pair tells no more than each number alone.
    if (shared == 0) return;
    const int onlyB = unknownAround_[b] - shared;
    const int ma = need(a);
    const int mb = need(b);
    // Say a needs 2 with one cell of its own, b needs 1 with none, and they share two. Then lo =
    // max(0, 1, 1) = 1 and hi = min(2, 2, 1) = 1, so a's own cell must hold 2 - 1 = 1 mine.
    const int lo = std::max({0, ma - onlyA, mb - onlyB});
    const int hi = std::min({shared, ma, mb});
    // The two numbers contradict each other, so nothing may be concluded.
    if (lo > hi) return;
    const auto decide = [&](int from, int other, int only, int mines) {
        if (only == 0) return;
        // Safe when even the fewest shared mines cover the whole need; mines when even the most
        // shared leave one for each own cell. Both cannot hold, since lo <= hi and only > 0.
        const bool safe = mines - lo == 0;
        const bool mine = mines - hi == only;
        if (!safe && !mine) return;
        for (const int* n = nb_.begin(from); n != nb_.end(from); ++n) {
            if (state_[*n] == kUnknown && nb_.distance(*n, other) > 1) emit(out, *n, !safe);
        }
    };
    decide(a, b, onlyA, ma);
    decide(b, a, onlyB, mb);
}

// Splits the closed cells beside active numbers into independent groups with a union-find: cells
// seen by one number are joined. No number spans two groups, so each can be enumerated alone.
// Cells away from active numbers keep parent -1 and join no group.
std::vector<Deducer::Group> Deducer::frontierGroups() {
    const int cells = size_.cells();
    std::vector<int> parent(cells, -1);
    const auto find = [&](int x) {
        while (parent[x] != x) x = parent[x] = parent[parent[x]];
        return x;
    };
    for (int a = 0; a < cells; ++a) {
        if (!active(a)) continue;
        int first = -1;
        for (const int* n = nb_.begin(a); n != nb_.end(a); ++n) {
            if (state_[*n] != kUnknown) continue;
            if (parent[*n] < 0) parent[*n] = *n;
            if (first < 0) {
                first = *n;
            } else {
                parent[find(*n)] = find(first);
            }
        }
    }
    std::vector<Group> groups;
    std::vector<int> groupOf(cells, -1);
    std::vector<std::uint8_t> listed(cells, 0);
    // Needs the finished joins of the first pass, as roots may change until then. Cells are listed
    // number by number, which keeps neighbours close in the enumeration order and lets wrong
    // branches fail early.
    for (int a = 0; a < cells; ++a) {
        if (!active(a)) continue;
        int root = -1;
        for (const int* n = nb_.begin(a); n != nb_.end(a) && root < 0; ++n) {
            if (state_[*n] == kUnknown) root = find(*n);
        }
        // root is a real cell here, since an active number has at least one closed neighbour.
        if (groupOf[root] < 0) {
            groupOf[root] = static_cast<int>(groups.size());
            groups.emplace_back();
        }
        Group& group = groups[groupOf[root]];
        group.constraints.push_back(a);
        for (const int* n = nb_.begin(a); n != nb_.end(a); ++n) {
            if (state_[*n] == kUnknown && !listed[*n]) {
                listed[*n] = 1;
                group.cells.push_back(*n);
            }
        }
    }
    return groups;
}

// Cells without a local number may hold anywhere from no mines to all they can. A need of 2 over
// three closed cells, one of them outside, gives between 1 and 2 mines for the two inside. With
// none outside, a consistent number gets equal bounds.
GroupConstraint Deducer::localConstraint(int revealedCell) const {
    GroupConstraint constraint;
    int outside = 0;
    for (const int* n = nb_.begin(revealedCell); n != nb_.end(revealedCell); ++n) {
        if (state_[*n] != kUnknown) continue;
        if (localIndex_[*n] >= 0) {
            constraint.cells.push_back(localIndex_[*n]);
        } else {
            ++outside;
        }
    }
    const int mines = need(revealedCell);
    constraint.minMines = std::max(0, mines - outside);
    constraint.maxMines = std::min(mines, static_cast<int>(constraint.cells.size()));
    return constraint;
}

void Deducer::enumerateWhole(Group& group, std::vector<Deduction>& out) {
    const int count = static_cast<int>(group.cells.size());
    for (int i = 0; i < count; ++i) localIndex_[group.cells[i]] = i;
    std::vector<GroupConstraint> constraints;
    constraints.reserve(group.constraints.size());
    for (int a : group.constraints) constraints.push_back(localConstraint(a));
    // localIndex_ is shared scratch: an entry left behind would count as a member of the next
    // group or window.
    for (int cell : group.cells) localIndex_[cell] = -1;
    group.solutions = enumerateGroup(count, constraints, options_.nodeBudget);
    // The result stays in the group either way: groupRules falls back to windows when it is
    // incomplete, and countRule reads it when complete.
    if (!group.solutions.complete) return;
    std::uint64_t mineAny = 0;
    std::uint64_t safeAny = 0;
    for (int t = 0; t <= count; ++t) {
        mineAny |= group.solutions.mineAny[t];
        safeAny |= group.solutions.safeAny[t];
    }
    for (int i = 0; i < count; ++i) {
        const std::uint64_t bit = std::uint64_t{1} << i;
        // A complete result has at least one solution, so a cell that is safe in none of them is a
        // mine in all, and the other way round.
        if (!(safeAny & bit)) {
            emit(out, group.cells[i], true);
        } else if (!(mineAny & bit)) {
            emit(out, group.cells[i], false);
        }
    }
}

// Scans a square around the cell, clipped to the board. The comparison is strict because a change
// stamped exactly `since` was already known to that attempt.
bool Deducer::changedNear(int cell, int radius, unsigned since) const {
    const int c0 = size_.column(cell);
    const int r0 = size_.row(cell);
    for (int c = std::max(0, c0 - radius); c <= std::min(size_.columns - 1, c0 + radius); ++c) {
        for (int r = std::max(0, r0 - radius); r <= std::min(size_.rows - 1, r0 + radius); ++r) {
            if (changedAt_[size_.index(c, r)] > since) return true;
        }
    }
    return false;
}

// Enumerates the closed cells of the numbers around `centre` (as many as fit in a window); the
// numbers that see only part of the window bound the mines in that part.
void Deducer::enumerateWindow(int centre, std::vector<Deduction>& out) {
    // With nothing new in reach, the same enumeration would fail to decide anything again.
    if (windowTriedAt_[centre] != 0 && !changedNear(centre, kWindowReach, windowTriedAt_[centre])) {
        return;
    }
    std::vector<int> candidates;
    const int c0 = size_.column(centre);
    const int r0 = size_.row(centre);
    for (int dc = -2; dc <= 2; ++dc) {
        for (int dr = -2; dr <= 2; ++dr) {
            if (size_.contains(c0 + dc, r0 + dr) && active(size_.index(c0 + dc, r0 + dr))) {
                candidates.push_back(size_.index(c0 + dc, r0 + dr));
            }
        }
    }
    // Puts the centre first at distance 0, so its cells seed the window before the overlap test is
    // applied to the others. Equal distances keep their scan order.
    std::stable_sort(candidates.begin(), candidates.end(), [&](int x, int y) {
        return nb_.distance(x, centre) < nb_.distance(y, centre);
    });
    std::vector<int> cells;
    std::vector<int> included;
    for (int b : candidates) {
        int fresh = 0;
        bool overlaps = false;
        for (const int* n = nb_.begin(b); n != nb_.end(b); ++n) {
            if (state_[*n] != kUnknown) continue;
            if (localIndex_[*n] >= 0) {
                overlaps = true;
            } else {
                ++fresh;
            }
        }
        // Leaves out numbers that touch no chosen cell yet, and those whose new cells would exceed
        // the limit: with 60 cells and a limit of 64, five fresh ones are too many. A skipped
        // number that sees a window cell still helps as a bound below.
        if ((b != centre && !overlaps) ||
            static_cast<int>(cells.size()) + fresh > options_.windowCells) {
            continue;
        }
        included.push_back(b);
        for (const int* n = nb_.begin(b); n != nb_.end(b); ++n) {
            if (state_[*n] == kUnknown && localIndex_[*n] < 0) {
                localIndex_[*n] = static_cast<int>(cells.size());
                cells.push_back(*n);
            }
        }
    }
    std::vector<int> bounding;
    for (int cell : cells) {
        for (const int* n = nb_.begin(cell); n != nb_.end(cell); ++n) {
            if (active(*n) && std::find(included.begin(), included.end(), *n) == included.end() &&
                std::find(bounding.begin(), bounding.end(), *n) == bounding.end()) {
                bounding.push_back(*n);
            }
        }
    }
    std::vector<GroupConstraint> constraints;
    for (int b : included) constraints.push_back(localConstraint(b));
    for (int b : bounding) constraints.push_back(localConstraint(b));
    // Resets the shared scratch only after both kinds of constraint have been built from it.
    for (int cell : cells) localIndex_[cell] = -1;

    const int count = static_cast<int>(cells.size());
    const GroupSolutions solutions = enumerateGroup(count, constraints, options_.nodeBudget);
    bool found = false;
    if (solutions.complete) {
        const std::uint64_t mineAny =
            std::accumulate(solutions.mineAny.begin(), solutions.mineAny.end(), std::uint64_t{0},
                            [](auto x, auto y) { return x | y; });
        const std::uint64_t safeAny =
            std::accumulate(solutions.safeAny.begin(), solutions.safeAny.end(), std::uint64_t{0},
                            [](auto x, auto y) { return x | y; });
        for (int i = 0; i < count; ++i) {
            const std::uint64_t bit = std::uint64_t{1} << i;
            if (!(safeAny & bit) || !(mineAny & bit)) {
                emit(out, cells[i], !(safeAny & bit));
                found = true;
            }
        }
    }
    // Only a fruitless attempt is stamped, including one that ran out of budget. One that found
    // something may run again even if its findings were not applied.
    if (!found) windowTriedAt_[centre] = clock_;
}

void Deducer::groupRules(std::vector<Deduction>& out, bool& byCount) {
    std::vector<Group> groups = frontierGroups();
    for (Group& group : groups) {
        // Larger groups skip the full enumeration and keep their default, incomplete solutions,
        // which sends them to the windows below.
        if (static_cast<int>(group.cells.size()) <= options_.groupCells) {
            enumerateWhole(group, out);
        }
        if (!group.solutions.complete) {
            for (int a : group.constraints) enumerateWindow(a, out);
        }
    }
    // The mine total is used only when the numbers alone decide nothing, so byCount is true just
    // for findings that needed it.
    if (!out.empty() || totalMines_ < 0 || !options_.useMineTotal) return;
    countRule(groups, out);
    byCount = !out.empty();
}

// Each enumerated group may take only the mine totals that leave the rest of the board (other
// groups, groups too large to enumerate, closed cells away from any number) a possible share of
// the remaining mines. Interval bounds stand for the others' totals, which keeps this sound.
void Deducer::countRule(std::vector<Group>& groups, std::vector<Deduction>& out) {
    const int remaining = totalMines_ - knownMines_;
    int frontier = 0;
    int unbounded = 0;
    struct Span {
        Group* group;
        std::vector<std::uint8_t> allowed;
        int lo;
        int hi;
    };
    std::vector<Span> spans;
    for (Group& group : groups) {
        frontier += static_cast<int>(group.cells.size());
        if (!group.solutions.complete) {
            // Nothing is known of this group's total, so it counts as anything from 0 to its
            // number of cells.
            unbounded += static_cast<int>(group.cells.size());
            continue;
        }
        Span span{&group, {}, 0, 0};
        const auto& count = group.solutions.count;
        span.allowed.resize(count.size());
        for (std::size_t t = 0; t < count.size(); ++t) span.allowed[t] = count[t] != 0;
        // Smallest and largest possible totals: counts {0, 2, 5, 0} give lo 1 and hi 2. A complete
        // group has a nonzero count, so both searches succeed.
        span.lo = static_cast<int>(std::find(span.allowed.begin(), span.allowed.end(), 1) -
                                   span.allowed.begin());
        span.hi = static_cast<int>(span.allowed.rend() -
                                   std::find(span.allowed.rbegin(), span.allowed.rend(), 1)) -
                  1;
        spans.push_back(std::move(span));
    }
    // Closed cells that no active number sees.
    const int interior = size_.cells() - revealed_ - knownMines_ - frontier;
    int minSum = 0;
    int maxSum = 0;
    // Narrowing one group tightens the limits of the others, so passes repeat until no range
    // shrinks. Each further pass needs a smaller range, so the loop ends.
    for (bool changed = true; changed;) {
        changed = false;
        minSum = 0;
        maxSum = 0;
        for (const Span& s : spans) {
            minSum += s.lo;
            maxSum += s.hi;
        }
        for (Span& s : spans) {
            const int othersMin = minSum - s.lo;
            const int othersMax = maxSum - s.hi + unbounded + interior;
            int lo = -1;
            int hi = -1;
            for (int t = s.lo; t <= s.hi; ++t) {
                if (!s.allowed[t]) continue;
                // With 3 mines remaining and two groups of 1 to 3 mines alone on the board, a
                // total of 3 leaves 0 for the other, which needs 1. So 3 is struck out and both
                // end at 1 to 2.
                if (remaining - t < othersMin || remaining - t > othersMax) {
                    s.allowed[t] = 0;
                    continue;
                }
                if (lo < 0) lo = t;
                hi = t;
            }
            if (lo < 0) return;  // no total fits: the knowledge contradicts itself
            // Only the ends enter the sums, so a total struck out inside the range cannot affect
            // other groups.
            if (lo != s.lo || hi != s.hi) changed = true;
            // Keeps the sums exact within the pass, so the next group already sees the tighter
            // range.
            minSum += lo - s.lo;
            maxSum += hi - s.hi;
            s.lo = lo;
            s.hi = hi;
        }
    }
    for (const Span& s : spans) {
        // Joins only the totals still allowed: a cell that was safe solely under a struck-out
        // total is now a mine.
        std::uint64_t mineAny = 0;
        std::uint64_t safeAny = 0;
        for (int t = s.lo; t <= s.hi; ++t) {
            if (!s.allowed[t]) continue;
            mineAny |= s.group->solutions.mineAny[t];
            safeAny |= s.group->solutions.safeAny[t];
        }
        for (std::size_t i = 0; i < s.group->cells.size(); ++i) {
            const std::uint64_t bit = std::uint64_t{1} << i;
            if (!(safeAny & bit) || !(mineAny & bit))
                emit(out, s.group->cells[i], !(safeAny & bit));
        }
    }
    if (interior <= 0) return;
    // The interior is safe when the groups' fewest mines use up the remainder. It is all mines
    // when even their most leave one for each cell: 5 remaining, at most 3 in groups, 2 interior
    // cells. The two exclude each other, so allMines alone gives the verdict.
    const bool allSafe = minSum >= remaining;
    const bool allMines = remaining - maxSum - unbounded >= interior;
    if (!allSafe && !allMines) return;
    std::vector<std::uint8_t> inFrontier(size_.cells(), 0);
    for (const Group& group : groups) {
        for (int cell : group.cells) inFrontier[cell] = 1;
    }
    for (int cell = 0; cell < size_.cells(); ++cell) {
        if (state_[cell] == kUnknown && !inFrontier[cell]) emit(out, cell, allMines);
    }
}

}  // namespace solver
