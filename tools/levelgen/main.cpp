// levelgen: writes the level files of all stages (or of some bands) and prints, per band, the
// share of stages the solver clears from every blank region and the spread of difficulty.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "tools/levelgen/band_builder.h"
#include "tools/levelgen/levelfile.h"

namespace {

// Turns the command line into a band range and build options, then handles one band at a time:
// build its levels, write them, print its table row. Rows go to stdout while progress and errors
// go to stderr, so the table can be redirected alone. Bad arguments end the run with status 2
// before anything is created, and a failed write ends it with status 1, leaving the files already
// written in place.
struct Arguments {
    std::filesystem::path out = std::filesystem::path(MINEGRID_ASSET_DIR) / "leveldata";
    levelgen::BuildOptions build;
    int firstBand = 1;
    int lastBand = static_cast<int>(levelgen::bands().size());
};

constexpr int kMaxThreads = 4;

void usage() {
    std::fprintf(stderr,
                 "usage: levelgen [--out DIR] [--threads 1-%d] [--bands FIRST-LAST]\n"
                 "                [--candidates N] [--repair-moves N]\n",
                 kMaxThreads);
}

bool parse(int argc, char** argv, Arguments& args) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        // Every flag takes a value, so a lone last flag is rejected before its name is looked at.
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        if (flag == "--out") {
            args.out = value;
        } else if (flag == "--threads") {
            args.build.threads = std::atoi(value);
            // Text that is not a number becomes 0 in atoi and is rejected here.
            if (args.build.threads < 1 || args.build.threads > kMaxThreads) return false;
        } else if (flag == "--bands") {
            // A single band has to be given as 3-3, because a plain 3 fills only one field.
            if (std::sscanf(value, "%d-%d", &args.firstBand, &args.lastBand) != 2) return false;
        } else if (flag == "--candidates") {
            args.build.candidates = std::atoi(value);
        } else if (flag == "--repair-moves") {
            args.build.repairMoves = std::atoi(value);
        } else {
            return false;
        }
    }
    const int bandCount = static_cast<int>(levelgen::bands().size());
    return args.firstBand >= 1 && args.firstBand <= args.lastBand && args.lastBand <= bandCount &&
           args.build.candidates >= 1 && args.build.repairMoves >= 0;
}

bool writeLevel(const std::filesystem::path& dir, const levelgen::StageLevel& level) {
    const auto bytes = levelgen::encodeLevel(level.layout);
    std::ofstream file(dir / levelgen::levelFileName(level.stage), std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // A failed open also ends up here as false, since the stream keeps its error state through the
    // write.
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    if (!parse(argc, argv, args)) {
        usage();
        return 2;
    }
    std::filesystem::create_directories(args.out);
    std::printf(
        "| stages | board | mines | every region | difficulty min / median / max | seconds |\n");
    std::printf("|---|---|---|---|---|---|\n");
    std::fflush(stdout);
    for (int b = args.firstBand; b <= args.lastBand; ++b) {
        // Bands count from 1 on the command line but from 0 in the table.
        const levelgen::Band& band = levelgen::bands()[b - 1];
        const auto start = std::chrono::steady_clock::now();
        args.build.progress = [&](int done, int total) {
            // The carriage return redraws one line; with 40 stages it shows 16, 32 and then the
            // final 40.
            if (done == total || done % 16 == 0) {
                std::fprintf(stderr, "\rstages %d-%d: %d/%d   ", band.firstStage, band.lastStage,
                             done, total);
            }
        };
        const auto levels = levelgen::buildBand(band, args.build);
        std::fprintf(stderr, "\n");
        int every = 0;
        for (const auto& level : levels) {
            if (!writeLevel(args.out, level)) {
                std::fprintf(stderr, "levelgen: cannot write stage %d in %s\n", level.stage,
                             args.out.c_str());
                return 1;
            }
            every += level.everyRegion ? 1 : 0;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Taking front, middle and back as min, median and max needs a non-empty list in ascending
        // difficulty. For 10 levels the median is index 5, the upper of the middle two. The
        // seconds include writing the files.
        std::printf("| %d-%d | %dx%d | %d | %d/%d (%.1f%%) | %d / %d / %d | %.1f |\n",
                    band.firstStage, band.lastStage, band.size.columns, band.size.rows, band.mines,
                    every, band.stages(), 100.0 * every / band.stages(), levels.front().difficulty,
                    levels[levels.size() / 2].difficulty, levels.back().difficulty, seconds);
        // Shows each finished row at once, even when stdout is a buffered file or pipe.
        std::fflush(stdout);
    }
    return 0;
}
