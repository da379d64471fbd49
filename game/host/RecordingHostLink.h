// RecordingHostLink: a host link that keeps every message it receives, for tests and for the
// headless driver's log.
#pragma once

#include <string>
#include <vector>

#include "game/host/HostLink.h"

class RecordingHostLink : public HostLink {
  public:
    struct Message {
        int msg = 0;
        int a = 0;
        int b = 0;
        std::vector<std::string> texts;
        bool hasInts = false;
        bool operator==(const Message&) const = default;
    };

    void send(int msg) override;
    void send(int msg, int a, int b) override;
    void send(int msg, const std::string& text) override;
    void send(int msg, const std::string& t1, const std::string& t2,
              const std::string& t3) override;

    const std::vector<Message>& messages() const { return messages_; }
    // Message numbers only, in order.
    std::vector<int> numbers() const;
    void clear() { messages_.clear(); }

  private:
    std::vector<Message> messages_;
};
