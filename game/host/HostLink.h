// HostLink: where the numbered messages to the host layer go (the phone's JNI class, the desktop
// host, or a recording link in tests). Numbers arrive already rewritten by Adapter.
#pragma once

#include <string>

class HostLink {
  public:
    virtual ~HostLink() = default;
    virtual void send(int msg) = 0;
    virtual void send(int msg, int a, int b) = 0;
    virtual void send(int msg, const std::string& text) = 0;
    virtual void send(int msg, const std::string& t1, const std::string& t2,
                      const std::string& t3) = 0;
};
