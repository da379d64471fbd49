// DesktopHost: locale parsing, the price settings, and the start-up queries answered inside the
// sending call.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "game/consent/GdprManager.h"
#include "game/host/Adapter.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/host/NativeBridge.h"
#include "host/desktop/DesktopHost.h"

namespace {

using Locale = DesktopHost::Locale;

// Language and country fall back separately: "fr_FRA" keeps "fr" although its three-letter country
// becomes "none". A bad language such as "../x" takes the whole result to en/none, even with a
// good country behind it. An encoding after the dot and a modifier after the @ are dropped, and
// letters end up in lower case.
TEST(DesktopHostLocale, Parse) {
    const std::vector<std::pair<const char*, Locale>> cases = {
        {"ko_KR.UTF-8", {"ko", "kr"}}, {"C", {"en", "none"}},         {"POSIX", {"en", "none"}},
        {"", {"en", "none"}},          {"C.UTF-8", {"en", "none"}},   {"en_US", {"en", "us"}},
        {"ja_JP.eucJP", {"ja", "jp"}}, {"sr_RS@latin", {"sr", "rs"}}, {"de", {"de", "none"}},
        {"fil_PH", {"fil", "ph"}},     {"fr_FRA", {"fr", "none"}},    {"../x_KR", {"en", "none"}},
        {"KO_kr", {"ko", "kr"}},       {"ko_K/", {"ko", "none"}},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(DesktopHost::parseLocale(name), expected) << name;
    }
}

// Sets the locale variables for one test and puts the old values back.
class LocaleEnvironment {
  public:
    using Values = std::map<std::string, const char*>;
    explicit LocaleEnvironment(const Values& values) {
        // All three variables are covered even when the test names just one, so the locale of the
        // machine that runs the tests cannot leak into the result.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* old = std::getenv(name);
            // The value is copied because a later setenv or unsetenv may invalidate the pointer
            // getenv gave. An empty optional means the variable was not set, which is different
            // from set to an empty text.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
            const auto it = values.find(name);
            if (it == values.end()) {
                unsetenv(name);
            } else {
                setenv(name, it->second, 1);
            }
        }
    }
    // Restoring in the destructor lets each block of a test have its own environment, and keeps
    // the order of the tests irrelevant.
    ~LocaleEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

  private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(DesktopHostLocale, EnvironmentPrecedence) {
    {
        const LocaleEnvironment env(LocaleEnvironment::Values{{"LANG", "ko_KR.UTF-8"}});
        EXPECT_EQ(DesktopHost::localeFromEnvironment(), (Locale{"ko", "kr"}));
    }
    {
        // An empty LC_ALL counts as not set, so the search moves on to LC_MESSAGES, which in turn
        // wins over LANG.
        const LocaleEnvironment env(
            LocaleEnvironment::Values{{"LC_ALL", ""}, {"LC_MESSAGES", "ja_JP"}, {"LANG", "ko_KR"}});
        EXPECT_EQ(DesktopHost::localeFromEnvironment(), (Locale{"ja", "jp"}));
    }
    {
        // "C" is a real value, unlike the empty text above: it ends the search with the default,
        // and LANG is not looked at.
        const LocaleEnvironment env(LocaleEnvironment::Values{{"LC_ALL", "C"}, {"LANG", "ko_KR"}});
        EXPECT_EQ(DesktopHost::localeFromEnvironment(), (Locale{"en", "none"}));
    }
    {
        const LocaleEnvironment env(LocaleEnvironment::Values{});
        EXPECT_EQ(DesktopHost::localeFromEnvironment(), (Locale{"en", "none"}));
    }
}

TEST(DesktopHostPrices, SettingsFileOverridesDefaults) {
    const std::string path =
        engine::FileUtils::getInstance()->getWritablePath() + DesktopHost::kSettingsFile;
    {
        // The inner scope closes the stream, so the text is in the file before read() opens it.
        std::ofstream out(path);
        out << "# store prices\n price_hints_5 = 1,20 EUR \nprice_hints_60=9|99\nnonsense\n";
    }
    const HostSettings::Prices prices = HostSettings::read(path).prices;
    // A price the file does not mention keeps its default, so a partial file is enough.
    EXPECT_EQ(prices.continueOne, HostSettings::Prices{}.continueOne);
    EXPECT_EQ(prices.fiveHints, "1,20 EUR");
    // The bar is removed from "9|99" because the session splits the joined price text at bars;
    // left in, it would push the later prices into the wrong slots.
    EXPECT_EQ(prices.sixtyHints, "999");
    EXPECT_EQ(HostSettings::read(path + ".missing").prices, HostSettings::Prices{});
}

// A host with these prices and its records in the writable directory.
DesktopHost hostWith(DesktopHost::Locale locale, HostSettings::Prices prices = {},
                     std::string version = "1.0.0") {
    HostSettings settings;
    settings.prices = std::move(prices);
    HostContext context;
    // Tests that use this host keep its records in the writable directory, not in a place the host
    // would pick by itself.
    context.dataDir = engine::FileUtils::getInstance()->getWritablePath();
    return DesktopHost(std::move(locale), settings, context, std::move(version));
}

TEST(DesktopHostPrices, FifoOrHugeSettingsFileGivesTheDefaultsAtOnce) {
    const std::string path = engine::FileUtils::getInstance()->getWritablePath() + "odd-host.ini";
    // mkfifo fails if the path exists, so a leftover from an interrupted run is removed first.
    std::remove(path.c_str());
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // Opening a FIFO for reading normally blocks until a writer appears. None does here, so a
    // plain open would hang the test instead of failing it.
    EXPECT_EQ(HostSettings::read(path).prices, HostSettings::Prices{});
    std::remove(path.c_str());
    {
        std::ofstream out(path);
        // 2u << 20 is 2,097,152 bytes of comment after one valid price line. The result must still
        // be the defaults, which shows that an oversized file is refused as a whole and not read
        // up to a limit.
        out << "price_hints_5 = 1\n" << std::string(2u << 20, '#');
    }
    EXPECT_EQ(HostSettings::read(path).prices, HostSettings::Prices{});
    std::remove(path.c_str());
}

TEST(DesktopHostQueries, AnsweredInsideTheSendingCall) {
    DesktopHost host = hostWith({"ko", "kr"}, {"C1", "H5", "H60"}, "9.8.7");
    NativeBridge::progressLoaded();  // as start-up does before it asks
    Adapter* adapter = Adapter::getInstance();
    adapter->setHostLink(&host);
    GameManager* session = GameManager::getInstance();

    // No frame is stepped between a send and its check. The host has to call back into the session
    // before send returns, because start-up reads the values straight afterwards.
    adapter->send(host_out::kVersionQuery);
    EXPECT_STREQ(session->getVersion(), "9.8.7");
    adapter->send(host_out::kCountryQuery);
    EXPECT_STREQ(session->getMyNationalCode(), "kr");
    adapter->send(host_out::kLanguageQuery);
    EXPECT_TRUE(session->isKorLan());
    adapter->send(host_out::kPriceQuery);
    EXPECT_STREQ(session->getInappPrice(0), "C1");
    EXPECT_STREQ(session->getInappPrice(1), "H5");
    EXPECT_STREQ(session->getInappPrice(2), "H60");

    // Situation-only messages change nothing.
    adapter->send(host_out::kScreenShown);
    adapter->send(host_out::kAnalytics, "MAINMENU", "SELECT", "SHARED");
    EXPECT_STREQ(session->getVersion(), "9.8.7");
    // The host is a local variable, so the adapter must let go of it before the test ends. The
    // language goes back to "en" because the session is shared with later tests.
    adapter->setHostLink(nullptr);
    session->setMyLanguage("en");
}

TEST(DesktopHostQueries, ConsentCountry) {
    DesktopHost korean = hostWith({"ko", "kr"});
    DesktopHost unknown = hostWith({"en", "none"});
    // The consent code wants the country in upper case, and an unknown one as an empty text
    // instead of the session's "none".
    EXPECT_EQ(korean.getCountry(), "KR");
    EXPECT_EQ(unknown.getCountry(), "");
    GdprManager::setHost(&korean);
    EXPECT_EQ(GdprManager::getInstance()->gdpr_getDeviceCountry(), "KR");
    // The manager holds a pointer to a local host, so it is cleared before that host goes out of
    // scope.
    GdprManager::setHost(nullptr);
}

TEST(DesktopHostQueries, BuildVersionFitsTheSession) {
    const std::string version = DesktopHost::buildVersion();
    EXPECT_FALSE(version.empty());
    // Strictly less, because the capacity includes the terminating zero: a version of exactly
    // kVersionCapacity characters would lose its last one.
    EXPECT_LT(version.size(), GameManager::kVersionCapacity);
}

}  // namespace
