// kill_test: saves the game's kept files in a loop in a child process, kills it with SIGKILL at a
// random moment, and checks that every file reads back whole and holds at least the generation
// whose save had finished before the kill. Repeats on the same directory, so each run also starts
// from what the last kill left.
//
// Usage: kill_test [--kills N] [--seed S] [--max-delay-ms MS] [--dir DIR]
//   The seed is printed; giving it again replays the same kill moments.
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/crash/KeptFiles.h"

namespace {

struct Options {
    long kills = 300;
    unsigned long seed = 0;
    bool seedGiven = false;
    long maxDelayMs = 120;
    std::string dir;
};

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (value == nullptr) return false;
        ++i;
        if (arg == "--kills") {
            options.kills = std::strtol(value, nullptr, 10);
        } else if (arg == "--seed") {
            options.seed = std::strtoul(value, nullptr, 10);
            options.seedGiven = true;
        } else if (arg == "--max-delay-ms") {
            options.maxDelayMs = std::strtol(value, nullptr, 10);
        } else if (arg == "--dir") {
            options.dir = value;
        } else {
            return false;
        }
    }
    return options.kills > 0 && options.maxDelayMs > 0;
}

// The child: loads every kind, then saves generation after generation, telling the parent on
// stdout (one line each) as each generation is on disk.
[[noreturn]] void runWriter(const std::string& dir, int reportFd) {
    std::vector<std::unique_ptr<KeptFiles>> kinds = allKeptFiles();
    long generation = 0;
    for (auto& kind : kinds) generation = std::max(generation, kind->load(dir));
    for (;;) {
        ++generation;
        for (auto& kind : kinds) kind->save(generation);
        const std::string line = std::to_string(generation) + "\n";
        if (::write(reportFd, line.data(), line.size()) < 0) std::_Exit(1);
    }
}

// The last whole line's generation in what the writer reported, or `previous`.
long lastReported(const std::string& reports, long previous) {
    const std::size_t end = reports.rfind('\n');
    if (end == std::string::npos) return previous;
    const std::size_t start = reports.rfind('\n', end - 1);
    const std::string line = reports.substr(start == std::string::npos ? 0 : start + 1,
                                            end - (start == std::string::npos ? 0 : start + 1));
    return std::max(previous, std::strtol(line.c_str(), nullptr, 10));
}

// Starts a writer, kills it after delayUs, and returns what it reported.
bool killOnce(const std::string& dir, long delayUs, std::string& reports) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::close(pipeFds[0]);
        runWriter(dir, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    const timespec delay{delayUs / 1000000, (delayUs % 1000000) * 1000};
    ::nanosleep(&delay, nullptr);
    ::kill(child, SIGKILL);
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        reports.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: kill_test [--kills N] [--seed S] [--max-delay-ms MS] [--dir DIR]\n");
        return 2;
    }
    if (!options.seedGiven) options.seed = std::random_device{}();
    std::string dir = options.dir;
    if (dir.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "minegrid-kill-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return 1;
        dir = pattern;
    }
    std::filesystem::create_directories(dir);
    if (dir.back() != '/') dir.push_back('/');
    std::printf("kill_test: seed %lu, %ld kills, delays up to %ld ms, in %s\n", options.seed,
                options.kills, options.maxDelayMs, dir.c_str());
    std::fflush(stdout);

    std::mt19937_64 random(options.seed);
    std::uniform_int_distribution<long> delays(0, options.maxDelayMs * 1000);
    const std::vector<std::unique_ptr<KeptFiles>> kinds = allKeptFiles();
    long saved = 0;
    for (long kill = 1; kill <= options.kills; ++kill) {
        std::string reports;
        if (!killOnce(dir, delays(random), reports)) {
            std::fprintf(stderr, "kill_test: kill %ld: the writer did not die by SIGKILL\n", kill);
            return 1;
        }
        saved = lastReported(reports, saved);
        std::vector<std::string> problems;
        for (const auto& kind : kinds) kind->check(dir, saved, problems);
        if (!problems.empty()) {
            std::fprintf(stderr, "kill_test: kill %ld (seed %lu) left %zu bad files in %s:\n", kill,
                         options.seed, problems.size(), dir.c_str());
            for (const auto& problem : problems) std::fprintf(stderr, "  %s\n", problem.c_str());
            return 1;
        }
    }
    std::printf("kill_test: %ld kills, %ld generations saved, every file whole and current\n",
                options.kills, saved);
    if (options.dir.empty()) std::filesystem::remove_all(dir);
    return 0;
}
