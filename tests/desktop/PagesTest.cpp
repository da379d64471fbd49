// Pages (messages 25, 26, 28, 29 sent as 31, the consent details page): the game's own packaged
// pages, and other addresses only from the settings' allow-list, reach the opener, which gets the
// address as one argument without a shell; a page that cannot be shown is told on screen.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "game/consent/GdprManager.h"
#include "game/host/Adapter.h"
#include "host/desktop/services/PageOpener.h"
#include "host/desktop/services/SafeFile.h"
#include "tests/desktop/DesktopFixture.h"

namespace {

// Checks page opening from the game's messages down to the argument list of the started program.
// Most tests swap the opener's launcher for a lambda, so an address can be compared without a
// browser starting; one starts a real script to see what a child process receives. Refusals are
// read from the fixture's reports, which several tests clear first so that an earlier report
// cannot satisfy a later check. The launcher and file finder belong to the current host's pages,
// so tests call restartHost() before installing them.
class PagesTest : public DesktopFixture {
  protected:
    // Replaces the opener with a recorder of what it would have started, and the packaged files
    // with ones under /game/.
    void recordLaunches() {
        host->pages().setLauncher(
            [this](const std::vector<std::string>& argv, std::function<void()> failed) {
                launched.push_back(argv);
                lastFailed = std::move(failed);
                // True counts as a successful start, so open() succeeds and a failure can only
                // come later, through the stored callback.
                return true;
            });
        host->pages().setFileFinder([](const std::string& file) { return "/game/" + file; });
    }
    std::vector<std::vector<std::string>> launched;
    // Holds the callback of the latest launch only; each launch overwrites it.
    std::function<void()> lastFailed;
};

TEST(PageAllowList, MatchesEntriesAndWhatLiesBelowOpenOnes) {
    const std::vector<std::string> allowed = {"https://a.example/", "https://b.example/page",
                                              "https://c.example/find?q=", "ftp://d.example/"};
    struct Case {
        const char* address;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"https://a.example/", true},
        {"https://a.example/deep/page?x=1&y=2#top", true},
        {"https://a.example.evil/", false},
        {"https://a.example", false},
        {"http://a.example/", false},
        {"https://b.example/page", true},
        {"https://b.example/page2", false},
        {"https://b.example/page/more", false},
        {"https://c.example/find?q=mines", true},
        {"ftp://d.example/file", false},
        {"https://a.example/ x", false},
        {"https://a.example/\"x", false},
        {"https://a.example/$(touch x)", false},
        {"https://a.example/;reboot", false},
        {"https://a.example/`id`", false},
        {"https://a.example/\nx", false},
        {"-https://a.example/", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PageOpener::isAllowed(c.address, allowed), c.allowed) << c.address;
    }
}

TEST_F(PagesTest, EachPageMessageOpensTheGamesOwnPage) {
    restartHost();
    recordLaunches();
    Adapter::getInstance()->send(25);
    Adapter::getInstance()->send(26);
    Adapter::getInstance()->send(28);
    Adapter::getInstance()->send(29, "com.tellune.dellwick");
    GdprManager::getInstance()->goDetailView();
    // The "#rate" part arrives unescaped although fileAddress() turns "#" into "%23", so the
    // fragment has to be joined on after the path is escaped.
    const std::vector<std::vector<std::string>> expected = {
        {"xdg-open", "file:///game/pages/about.html"},
        {"xdg-open", "file:///game/pages/help.html"},
        {"xdg-open", "file:///game/pages/about.html#more-games"},
        {"xdg-open", "file:///game/pages/about.html#rate"},
        {"xdg-open", "file:///game/pages/privacy.html"},
    };
    EXPECT_EQ(launched, expected);
    EXPECT_TRUE(reports.empty());
}

TEST_F(PagesTest, TheGameShipsEveryPageItNames) {
    // The allow-list is empty, yet packaged pages must open, since they are not subject to it. The
    // file finder is left as it is, so real paths come back.
    PageOpener opener(context(), {});
    std::vector<std::string> opened;
    opener.setLauncher([&](const std::vector<std::string>& argv, std::function<void()>) {
        opened.push_back(argv[1]);
        return true;
    });
    for (const std::string_view name : PageOpener::kPackagedPages) {
        EXPECT_TRUE(opener.open("page:" + std::string(name))) << name;
    }
    // Without this count, an empty list would let the loop below pass with nothing checked.
    ASSERT_EQ(opened.size(), PageOpener::kPackagedPages.size());
    for (const std::string& address : opened) {
        ASSERT_TRUE(address.starts_with("file:///")) << address;
        EXPECT_TRUE(std::filesystem::is_regular_file(address.substr(7))) << address;
    }
    EXPECT_TRUE(reports.empty());
}

TEST_F(PagesTest, APageThatCannotBeShownIsToldOnScreen) {
    restartHost();
    recordLaunches();
    struct Case {
        const char* address;
        const char* told;
    };
    // In turn: an unknown name, a path climbing out of the pages folder, a fragment with a space,
    // and a fragment left empty.
    const Case refused[] = {
        {"page:secret", "no such page"},
        {"page:../help", "no such page"},
        {"page:help#a b", "no such page"},
        {"page:help#", "no such page"},
    };
    for (const Case& c : refused) {
        reports.clear();
        EXPECT_FALSE(host->pages().open(c.address)) << c.address;
        EXPECT_TRUE(told(c.told)) << c.address;
    }
    EXPECT_TRUE(launched.empty());

    // A page missing from the game's files.
    host->pages().setFileFinder([](const std::string&) { return std::string(); });
    reports.clear();
    EXPECT_FALSE(host->pages().open("page:help"));
    EXPECT_TRUE(told("missing from the game's files"));

    // The opener starts but finds no browser: it says so once its failure reaches the main
    // thread.
    recordLaunches();
    reports.clear();
    ASSERT_TRUE(host->pages().open("page:help"));
    EXPECT_TRUE(reports.empty());
    // Calling an empty std::function would throw inside the thread and end the whole test program.
    ASSERT_TRUE(lastFailed);
    // Joining first ensures the callback has finished before the step that delivers its report.
    std::thread(lastFailed).join();
    driver->step();
    EXPECT_TRUE(told("no browser"));
}

TEST(PageAddress, PathsAreEscapedIntoFileAddresses) {
    EXPECT_EQ(PageOpener::fileAddress("/usr/share/minegrid/assets/pages/help.html"),
              "file:///usr/share/minegrid/assets/pages/help.html");
    // Left as they are, "#" would start a fragment, "?" a query and "%" an escape, so the address
    // would name another file. Slashes stay, as they separate folders.
    EXPECT_EQ(PageOpener::fileAddress("/home/a b/#x%?.html"), "file:///home/a%20b/%23x%25%3F.html");
}

TEST_F(PagesTest, AddressesOffTheListNeverReachTheOpener) {
    HostSettings settings;
    // Message 25 opens this address instead of the packaged about page once it is set.
    settings.socialPage = "https://elsewhere.example/page";
    restartHost(settings);
    recordLaunches();
    Adapter::getInstance()->send(25);
    EXPECT_TRUE(told("not on the allowed_pages list"));
    Adapter::getInstance()->send(29, "../../evil");
    Adapter::getInstance()->send(29, "a b");
    Adapter::getInstance()->send(29, "");
    EXPECT_TRUE(told("invalid package id"));
    // Covers all four sends, whereas the report check above needs just one of the bad ids to have
    // been told.
    EXPECT_TRUE(launched.empty());
}

TEST_F(PagesTest, TheOpenerGetsTheAddressAsOneArgumentWithoutAShell) {
    // A recorder in place of the opener writes how many arguments it got and each one.
    const std::string recorder = temp.file("opener").string();
    ASSERT_TRUE(
        SafeFile::write(recorder, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.out\"\n"));
    // The script needs its execute permission to be started as a program.
    std::filesystem::permissions(recorder, std::filesystem::perms::owner_all);
    // A shell would end the command at "&", and the recorder would see the address cut off after
    // "x=1".
    const std::string address =
        "https://a.example/p?x=1&touch=" + temp.file("made").string() + "#frag";
    PageOpener opener(context(), {"https://a.example/"}, recorder);
    std::optional<pid_t> child;
    opener.setLauncher([&](const std::vector<std::string>& argv, std::function<void()>) {
        // Calls start() directly to keep the process id, which the wait below needs.
        child = PageOpener::start(argv);
        return child.has_value();
    });
    ASSERT_TRUE(opener.open(address));
    ASSERT_TRUE(child);
    int status = 0;
    // The output file is complete only once the script has exited.
    ASSERT_EQ(waitpid(*child, &status, 0), *child);
    EXPECT_EQ(SafeFile::read(recorder + ".out").value_or(""), "1\n" + address + "\n");
    EXPECT_FALSE(std::filesystem::exists(temp.file("made")));

    // A program that does not exist is reported, not run through anything else.
    PageOpener missing(context(), {"https://a.example/"}, temp.file("no-such-opener").string());
    // No launcher is set here, so the built-in one runs, and the failed start must show in
    // open()'s own result.
    EXPECT_FALSE(missing.open("https://a.example/"));
    EXPECT_TRUE(told("could not be started"));
}

}  // namespace
