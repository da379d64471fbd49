// AnalyticsLog: the analytics events (messages 41 to 45, 64, 65 and 73) as lines of a local file
// in the data directory, written only when the player turned analytics on in the settings.
// Nothing is sent anywhere. Only a regular file is written, and it is started afresh (the full
// one kept as .old) once it reaches kMaxBytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/desktop/services/HostContext.h"

class AnalyticsLog {
  public:
    static constexpr const char* kFileName = "analytics.log";
    // A log this large is kept as analytics.log.old and a new one is started.
    static constexpr std::uint64_t kMaxBytes = 4u << 20;

    AnalyticsLog(HostContext context, bool enabled);

    // True for the message numbers that are analytics events.
    static bool isEvent(int msg);
    // Appends "TIME<TAB>MSG<TAB>NAME<TAB>ARG..." when enabled; tabs and line breaks inside the
    // arguments become spaces. False when disabled or the line cannot be written.
    bool record(int msg, const std::vector<std::string>& arguments);
    bool isEnabled() const { return enabled_; }
    std::string path() const { return context_.dataDir + kFileName; }

  private:
    // The log opened for appending; -1 when it cannot be (said once) or is not a regular file.
    int openLog(const std::string& file);

    HostContext context_;
    bool enabled_;
    bool refusalLogged_ = false;
};
