// RecordingHostLink: keeps the messages in arrival order.
#include "game/host/RecordingHostLink.h"

// Turns each overload of send into one Message appended to a single vector, which the queries then
// read back in arrival order.
void RecordingHostLink::send(int msg) {
    messages_.push_back({msg, 0, 0, {}, false});
}

// The true flag keeps send(7, 0, 0) unequal to send(7) when messages are compared.
void RecordingHostLink::send(int msg, int a, int b) {
    messages_.push_back({msg, a, b, {}, true});
}

void RecordingHostLink::send(int msg, const std::string& text) {
    messages_.push_back({msg, 0, 0, {text}, false});
}

void RecordingHostLink::send(int msg, const std::string& t1, const std::string& t2,
                             const std::string& t3) {
    messages_.push_back({msg, 0, 0, {t1, t2, t3}, false});
}

std::vector<int> RecordingHostLink::numbers() const {
    std::vector<int> out;
    out.reserve(messages_.size());
    for (const auto& m : messages_) out.push_back(m.msg);
    return out;
}
