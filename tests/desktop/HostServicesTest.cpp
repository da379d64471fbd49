// The smaller services: analytics written only to a local file and only when switched on,
// sharing through the clipboard, the settings file, and the online messages' seam.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/host/Adapter.h"
#include "host/desktop/online/OnlineService.h"
#include "host/desktop/screens/HostNotice.h"
#include "host/desktop/services/AnalyticsLog.h"
#include "host/desktop/services/SafeFile.h"
#include "tests/desktop/DesktopFixture.h"

namespace {

using HostServicesTest = DesktopFixture;

// Both halves of the analytics test send this same batch, so the setting alone decides whether
// anything is written. Four messages are events with differing arguments; the fifth must leave no
// line even when the log is on.
void sendAnalyticsEvents() {
    Adapter* adapter = Adapter::getInstance();
    adapter->send(41);
    adapter->send(64, "MAINMENU", "SELECT", "SHARED");
    // The tab and the newline would break the log's tab-separated, line-per-event form. Each
    // becomes a space, so this argument is written as "SCREEN SINGLE " with a trailing blank.
    adapter->send(65, "SCREEN\tSINGLE\n");
    adapter->send(73);
    adapter->send(75, "0123456789AB");  // not an event
}

TEST_F(HostServicesTest, AnalyticsAreOffUnlessSwitchedOn) {
    EXPECT_FALSE(HostSettings::parse("").analytics);
    sendAnalyticsEvents();
    // Switched off means that the file is not even created, not that it stays empty.
    EXPECT_FALSE(std::filesystem::exists(temp.file(AnalyticsLog::kFileName)));

    restartHost(HostSettings::parse("analytics = on\n"));
    sendAnalyticsEvents();
    // Comparing the whole file also proves that the first batch was not kept for later and that
    // message 75 left no line. The times are exact because the fixture's clock stands still at
    // kNow.
    EXPECT_EQ(SafeFile::read(temp.file(AnalyticsLog::kFileName).string()).value_or(""),
              "2024-05-01T12:00:00Z\t41\tscreen\n"
              "2024-05-01T12:00:00Z\t64\tevent\tMAINMENU\tSELECT\tSHARED\n"
              "2024-05-01T12:00:00Z\t65\tscreen-view\tSCREEN SINGLE \n"
              "2024-05-01T12:00:00Z\t73\tsplash-done\n");
}

TEST_F(HostServicesTest, ShareCopiesTheTextAndSaysSo) {
    std::vector<std::string> copied;
    host->setClipboard([&](const std::string& text) {
        copied.push_back(text);
        return true;
    });
    Adapter::getInstance()->send(27);
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0], HostSettings{}.shareText);
    engine::Node* notice = screenNamed(HostNotice::kName);
    ASSERT_NE(notice, nullptr);
    shot("share-notice");
    // The extra tenth of a second carries the clock past the end of the notice's time, so the
    // check does not sit on the boundary.
    driver->stepSeconds(HostNotice::kSeconds + 0.1f);
    EXPECT_EQ(screenNamed(HostNotice::kName), nullptr);
}

TEST_F(HostServicesTest, SettingsFileKeysAndItsDefaultText) {
    // The commented line comes last, so a parser that failed to skip it could turn analytics off
    // again. The double and trailing blanks in allowed_pages must not produce empty entries.
    const HostSettings s = HostSettings::parse(
        "cloud_folder = /mnt/sync/mg\nanalytics = yes\npage_social = https://x.example/s\n"
        "allowed_pages = https://x.example/  https://y.example/a \n# analytics = off\n");
    EXPECT_EQ(s.cloudFolder, "/mnt/sync/mg");
    EXPECT_TRUE(s.analytics);
    EXPECT_EQ(s.socialPage, "https://x.example/s");
    EXPECT_EQ(s.allowedPages,
              (std::vector<std::string>{"https://x.example/", "https://y.example/a"}));
    // The written defaults, all commented out, read back as the defaults.
    const HostSettings d = HostSettings::parse(HostSettings::defaultFileText());
    EXPECT_EQ(d.prices, HostSettings::Prices{});
    EXPECT_EQ(d.allowedPages, HostSettings{}.allowedPages);
    EXPECT_FALSE(d.analytics);
}

TEST_F(HostServicesTest, OnlineMessagesGoOnlyToTheOnlineService) {
    struct Recorder : online::OnlineService {
        void send(int msg) override { got.push_back(msg); }
        void send(int msg, int, int) override { got.push_back(msg); }
        std::vector<int> got;
    } online;
    // Nothing is queued for a later service: the expected list below holds a single 11, from the
    // second send.
    Adapter::getInstance()->send(11);  // ignored without a service
    host->setOnlineService(&online);
    Adapter::getInstance()->send(11);
    Adapter::getInstance()->send(6, 3, 2);
    // Message 62 has the same three-argument form as message 6 but is not forwarded, so the number
    // decides and not the form.
    Adapter::getInstance()->send(62, 1000, 0);
    EXPECT_EQ(online.got, (std::vector<int>{11, 6}));
    // The recorder is a local that dies with this test body, while the host lives on into
    // TearDown, so the host must let go of the pointer first.
    host->setOnlineService(nullptr);
}

}  // namespace
