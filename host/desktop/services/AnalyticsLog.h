// AnalyticsLog: the analytics events (messages 41 to 45, 64, 65 and 73) as lines of a local file
// in the data directory, written only when the player turned analytics on in the settings.
// Nothing is sent anywhere.
#pragma once

#include <string>
#include <vector>

#include "host/desktop/services/HostContext.h"

class AnalyticsLog {
  public:
    static constexpr const char* kFileName = "analytics.log";

    AnalyticsLog(HostContext context, bool enabled);

    // True for the message numbers that are analytics events.
    static bool isEvent(int msg);
    // Appends "TIME<TAB>MSG<TAB>NAME<TAB>ARG..." when enabled; tabs and line breaks inside the
    // arguments become spaces. False when disabled or the line cannot be written.
    bool record(int msg, const std::vector<std::string>& arguments);
    bool isEnabled() const { return enabled_; }
    std::string path() const { return context_.dataDir + kFileName; }

  private:
    HostContext context_;
    bool enabled_;
};
