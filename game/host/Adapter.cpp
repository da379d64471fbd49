// Adapter: the transport rewrites and the hand-over to the host link.
#include "game/host/Adapter.h"

#include "game/host/HostLink.h"

namespace {
const char* orEmpty(const char* text) { return text ? text : ""; }
}  // namespace

Adapter* Adapter::getInstance() {
    static Adapter instance;
    return &instance;
}

void Adapter::send(int msg) {
    if (!link_) return;
    link_->send(msg == 30 ? 32 : msg);
}

void Adapter::send(int msg, int a, int b) {
    if (!link_) return;
    link_->send(msg, a, b);
}

void Adapter::send(int msg, const char* text) {
    if (!link_) return;
    link_->send(msg == 29 ? 31 : msg, std::string(orEmpty(text)));
}

void Adapter::send(int msg, const char* t1, const char* t2, const char* t3) {
    if (!link_) return;
    link_->send(msg, std::string(orEmpty(t1)), std::string(orEmpty(t2)), std::string(orEmpty(t3)));
}
