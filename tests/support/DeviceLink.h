// A host link for tests that records every message and answers the start-up queries the way
// the desktop host does for the given locale.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/file_utils.h"
#include "game/host/RecordingHostLink.h"
#include "host/desktop/DesktopHost.h"

class DeviceLink : public RecordingHostLink {
  public:
    explicit DeviceLink(DesktopHost::Locale locale = {}) : host(makeHost(std::move(locale))) {}

    // A desktop host with the default settings, keeping its records in the writable directory;
    // it opens no page and leaves the clipboard alone, as tests must.
    static DesktopHost makeHost(DesktopHost::Locale locale) {
        HostContext context;
        context.dataDir = engine::FileUtils::getInstance()->getWritablePath();
        DesktopHost host(std::move(locale), HostSettings{}, std::move(context), "1.0.0");
        host.pages().setLauncher(
            [](const std::vector<std::string>&, std::function<void()>) { return true; });
        host.setClipboard([](const std::string&) { return true; });
        return host;
    }
    using RecordingHostLink::send;
    void send(int msg) override {
        RecordingHostLink::send(msg);
        host.send(msg);
    }
    DesktopHost host;
};
