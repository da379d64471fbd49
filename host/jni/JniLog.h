// JniLog: what the bridge reports on the phone's log (stderr elsewhere), each text once per
// process: a host class or method the library cannot find turns every message of that kind into
// nothing, which the developer of the application must see, but not once per message.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class JniLog {
  public:
    // Writes the text unless it was written before.
    static void reportOnce(const std::string& text);
    // Where the texts go instead of the log (tests); an empty function restores the log.
    static void setSink(std::function<void(std::string_view)> sink);
};
