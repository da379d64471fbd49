// HostContext: what every desktop host service is given: the data directory, the clock, where
// messages for the player go (damaged files set aside, pages refused) and where lines only for
// the log go.
#pragma once

#include <cstdio>
#include <ctime>
#include <functional>
#include <string>

struct HostContext {
    // With a trailing '/'.
    std::string dataDir;
    std::function<std::time_t()> now = [] { return std::time(nullptr); };
    std::function<void(const std::string&)> report;
    // Lines for the log only (stderr unless set).
    std::function<void(const std::string&)> logLine = [](const std::string& line) {
        std::fprintf(stderr, "minegrid: %s\n", line.c_str());
    };

    void tell(const std::string& message) const {
        if (report) report(message);
    }
    void log(const std::string& line) const {
        if (logLine) logLine(line);
    }
};
