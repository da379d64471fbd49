// The desktop host hands the online match messages, and only those, to the online service.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/desktop/DesktopHost.h"
#include "host/desktop/online/OnlineHost.h"
#include "host/desktop/online/OnlineService.h"
#include "tests/support/DeviceLink.h"

namespace {

// Stands in for the online service and records what the desktop host passes on, so the tests can
// check which host messages reach it and when it learns the player's name. Both send overloads
// write to the same list, the short one with zeros for a and b. The last test needs neither host
// nor service: it reads the server address out of settings text.
struct RecordingService : online::OnlineService {
    void send(int msg) override { sent.push_back({msg, 0, 0}); }
    void send(int msg, int a, int b) override { sent.push_back({msg, a, b}); }
    void playerNamed(const std::string& name) override { names.push_back(name); }
    struct Sent {
        int msg, a, b;
        bool operator==(const Sent&) const = default;
    };
    std::vector<Sent> sent;
    std::vector<std::string> names;
};

TEST(OnlineForwardingTest, OnlyMatchMessagesReachTheService) {
    DesktopHost host = DeviceLink::makeHost(DesktopHost::Locale{});
    RecordingService service;
    host.setOnlineService(&service);
    // Of these, 24, 41, 45 and 65 must stay with the host, as must the three-argument 74 below.
    for (int msg : {2, 3, 4, 5, 11, 14, 15, 17, 20, 24, 41, 45, 65}) host.send(msg);
    host.send(6, 9, 2);
    host.send(74, 0, 0);
    const std::vector<RecordingService::Sent> expected = {
        {2, 0, 0},  {3, 0, 0},  {4, 0, 0},  {5, 0, 0},  {11, 0, 0},
        {14, 0, 0}, {15, 0, 0}, {17, 0, 0}, {20, 0, 0}, {6, 9, 2},
    };
    EXPECT_EQ(service.sent, expected);
}

TEST(OnlineForwardingTest, OpponentsAreToSeeTheSignInName) {
    DesktopHost host = DeviceLink::makeHost(DesktopHost::Locale{});
    RecordingService service;
    host.setOnlineService(&service);
    std::string reason;
    ASSERT_TRUE(host.profile().setName("Ada", &reason)) << reason;
    // Neither setting the name nor message 10 announces it; message 9 does.
    host.send(10);
    EXPECT_TRUE(service.names.empty());
    host.send(9);
    EXPECT_EQ(service.names, std::vector<std::string>{"Ada"});
    host.send(10);
}

TEST(OnlineForwardingTest, TheSettingsNameTheServer) {
    struct Case {
        const char* text;
        const char* server;
    };
    // A missing key gives an empty string, spaces and a carriage return around the value are
    // trimmed, a line starting with # is ignored, and the last of repeated keys wins.
    const Case cases[] = {
        {"", ""},
        {"price_continue = $1\n", ""},
        {"match_server = 127.0.0.1:4300\n", "127.0.0.1:4300"},
        {"  match_server=play.example:7000  \r\n", "play.example:7000"},
        {"# match_server = 10.0.0.1:1\n", ""},
        {"match_server = a:1\nmatch_server = b:2\n", "b:2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(online::OnlineHost::settingOf(c.text, online::OnlineHost::kServerKey), c.server)
            << c.text;
    }
}

}  // namespace
