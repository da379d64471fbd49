// A host link for tests that records every message and answers the start-up queries the way
// the desktop host does for the given locale.
#pragma once

#include <utility>

#include "game/host/RecordingHostLink.h"
#include "host/desktop/DesktopHost.h"

class DeviceLink : public RecordingHostLink {
  public:
    explicit DeviceLink(DesktopHost::Locale locale = {})
        : host(std::move(locale), DesktopHost::Prices{}, "1.0.0") {}
    using RecordingHostLink::send;
    void send(int msg) override {
        RecordingHostLink::send(msg);
        host.send(msg);
    }
    DesktopHost host;
};
