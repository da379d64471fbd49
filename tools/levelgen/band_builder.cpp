// The band pipeline: candidates in parallel, a serial pick by difficulty quantile, repair in
// parallel, and a final serial ordering. Each unit of work has its own seed, so the thread
// count changes only the speed.
#include "tools/levelgen/band_builder.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "tools/levelgen/generate.h"

namespace levelgen {
namespace {

// The empty layout is a placeholder that lets the vector be sized up front, so each worker fills
// its own slot without locking.
struct Candidate {
    solver::Layout layout{solver::Size{}};
    int difficulty = 0;
};

// Threads draw indices from a shared counter, so each index is worked on once, in no fixed order;
// work must therefore touch only what belongs to its index. The pool is declared last and so
// destroyed first, which joins the threads while the counters and the mutex still exist, and
// before the function returns.
void parallelFor(int count, const BuildOptions& options, const std::function<void(int)>& work) {
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::mutex report;
    const auto worker = [&] {
        for (int i = next++; i < count; i = next++) {
            work(i);
            // Counted outside the lock, so the reported numbers may arrive out of order.
            const int finished = ++done;
            if (options.progress) {
                const std::lock_guard lock(report);
                options.progress(finished, count);
            }
        }
    };
    // The inner max keeps the upper bound at 1 or more when count is 0, as clamp requires. Asking
    // for 16 threads with 6 items gives 6.
    const int threads = std::clamp(options.threads, 1, std::max(1, count));
    std::vector<std::jthread> pool;
    // Starts at 1 because the calling thread is a worker as well.
    for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
}

// Candidates use the salts from 0 up, 0 to 15 by default, which stay clear of the repair salt as
// long as a stage has at most 1000 candidates.
constexpr int kCandidateSalt = 0;
constexpr int kRepairSalt = 1000;

}  // namespace

std::vector<StageLevel> buildBand(const Band& band, const BuildOptions& options) {
    const int stages = band.stages();
    const int perStage = std::max(1, options.candidates);
    std::vector<Candidate> candidates(stages * perStage);
    // The candidates of a stage are neighbours: with 16 per stage, i = 35 is candidate 3 of the
    // band's third stage.
    parallelFor(stages * perStage, options, [&](int i) {
        Rng rng(stageSeed(band.firstStage + i / perStage, kCandidateSalt + i % perStage));
        Candidate& c = candidates[i];
        c.layout = makeSolvable(band, rng);
        c.difficulty = difficulty(solveFromLargest(c.layout).stats);
    });

    // Stage i of the band takes its candidate nearest to the i-th quantile of all candidates.
    std::vector<int> pooled;
    for (const Candidate& c : candidates) pooled.push_back(c.difficulty);
    std::sort(pooled.begin(), pooled.end());
    std::vector<StageLevel> levels(stages);
    for (int i = 0; i < stages; ++i) {
        // Spreads the stages evenly from the easiest to the hardest candidate; a single stage
        // takes the median. With 6 stages and 96 candidates, stage index 1 has q = 0.2 and takes
        // pooled[19].
        const double q = stages == 1 ? 0.5 : static_cast<double>(i) / (stages - 1);
        const int target = pooled[static_cast<std::size_t>(q * (pooled.size() - 1) + 0.5)];
        int best = i * perStage;
        for (int k = i * perStage; k < (i + 1) * perStage; ++k) {
            // The strict comparison keeps the earliest candidate on a tie, so the pick is
            // reproducible.
            if (std::abs(candidates[k].difficulty - target) <
                std::abs(candidates[best].difficulty - target)) {
                best = k;
            }
        }
        levels[i].layout = std::move(candidates[best].layout);
    }

    parallelFor(stages, options, [&](int i) {
        Rng rng(stageSeed(band.firstStage + i, kRepairSalt));
        StageLevel& level = levels[i];
        level.everyRegion = repairEveryRegion(level.layout, rng, options.repairMoves);
        // Measured after the repair, which may have moved mines and so changed both the difficulty
        // and the blank regions.
        level.difficulty = difficulty(solveFromLargest(level.layout).stats);
        // There is a region to take: makeSolvable returns only layouts cleared from one, and the
        // repair rejects a move that loses the last.
        const auto regions = solver::blankRegions(level.layout);
        level.opening =
            static_cast<int>(solver::floodOpen(level.layout, regions.front().front()).size());
    });

    // With equal difficulty the larger opening comes first, and full ties keep their order.
    std::stable_sort(levels.begin(), levels.end(), [](const StageLevel& a, const StageLevel& b) {
        return a.difficulty != b.difficulty ? a.difficulty < b.difficulty : a.opening > b.opening;
    });
    // Numbered after sorting, so a level's stage can differ from the one whose seed produced it.
    for (int i = 0; i < stages; ++i) levels[i].stage = band.firstStage + i;
    return levels;
}

}  // namespace levelgen
