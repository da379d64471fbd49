// HostContext: what every desktop host service is given: the data directory, the clock, and
// where messages for the player go (damaged files set aside, pages refused).
#pragma once

#include <ctime>
#include <functional>
#include <string>

struct HostContext {
    // With a trailing '/'.
    std::string dataDir;
    std::function<std::time_t()> now = [] { return std::time(nullptr); };
    std::function<void(const std::string&)> report;

    void tell(const std::string& message) const {
        if (report) report(message);
    }
};
