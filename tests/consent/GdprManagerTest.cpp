// GdprManager: country test, the start-up check and the answers, across simulated restarts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/file_utils.h"
#include "engine/settings.h"
#include "game/consent/ConsentHost.h"
#include "game/consent/GdprManager.h"
#include "tests/support/TempDir.h"

namespace {

// Checks when GdprManager asks for consent and what it remembers, with a fake host that supplies
// the country and collects the addresses it is told to open. The fixture keeps the settings in a
// temporary folder, and start() plays a new launch by reloading them and restarting the manager.
// What carries over from one launch to the next is therefore what was stored, not what was left in
// memory.
class FakeConsentHost : public ConsentHost {
  public:
    std::string country;
    std::vector<std::string> opened;
    std::string getCountry() override { return country; }
    void openUrl(const std::string& url) override { opened.push_back(url); }
};

class GdprManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before the reload, so that the settings are read from this test's own folder and not
        // from an earlier one.
        engine::FileUtils::getInstance()->setWritablePath(temp.dir());
        engine::Settings::getInstance()->reload();
        GdprManager::setHost(&host);
    }
    // The host is a member of the fixture while the manager outlives it, so the pointer must be
    // withdrawn before the fixture is destroyed.
    void TearDown() override { GdprManager::setHost(nullptr); }
    // A new start of the application on the same device.
    GdprManager& start(const std::string& country) {
        host.country = country;
        engine::Settings::getInstance()->reload();
        GdprManager::getInstance()->restartForTest();
        // The same single object comes back each time: first, second and third in the tests below
        // are one manager, showing the state of the latest start.
        return *GdprManager::getInstance();
    }
    TempDir temp;
    FakeConsentHost host;
};

TEST_F(GdprManagerTest, CountryDecidesTheFirstCheck) {
    struct Case {
        const char* country;
        bool unknown;
        bool eu;
        bool asks;
    };
    // Letter case does not matter and three-letter codes count too. An empty country and the word
    // null both mean unknown, which asks nothing. "N" is known but matches no entry, although "no"
    // does.
    const Case cases[] = {
        {"DE", false, true, true},    {"de", false, true, true},  {"DEU", false, true, true},
        {"US", false, false, false},  {"", true, false, false},   {"null", true, false, false},
        {"NULL", true, false, false}, {"N", false, false, false}, {"no", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.country);
        // Rows share the stored settings, and one such as "US" leaves the check switched off, so
        // it is turned on again for each.
        engine::Settings::getInstance()->setBoolForKey("GDPR_CHECK_ON", true);
        GdprManager& gdpr = start(c.country);
        EXPECT_EQ(gdpr.countryUnknown, c.unknown);
        EXPECT_EQ(gdpr.isEu, c.eu);
        EXPECT_EQ(gdpr.checkGdprOn(), c.asks);
        EXPECT_EQ(gdpr.showConsent, c.asks);
        // The default is true, so reading false proves that the check stored it.
        EXPECT_EQ(engine::Settings::getInstance()->getBoolForKey("GDPR_CHECK_ON", true), c.asks);
    }
}

TEST_F(GdprManagerTest, AgreeingEndsTheCheckAndWithdrawingRestartsIt) {
    GdprManager& first = start("FR");
    ASSERT_TRUE(first.checkGdprOn());
    first.setAgree();
    EXPECT_TRUE(first.consentApplies);

    GdprManager& second = start("FR");
    EXPECT_TRUE(second.consentApplies);
    EXPECT_FALSE(second.checkGdprOn());
    EXPECT_TRUE(engine::Settings::getInstance()->getBoolForKey("GDPR_AGREE", false));

    second.setDisAgree();
    EXPECT_FALSE(second.consentApplies);
    // Withdrawing has to survive the restart: the check that agreeing had ended asks again.
    GdprManager& third = start("FR");
    EXPECT_TRUE(third.checkGdprOn());
}

TEST_F(GdprManagerTest, OutsideTheListTheCheckStaysOffForGood) {
    EXPECT_FALSE(start("KR").checkGdprOn());
    // The first start stored the check as off, and that outranks a country on the list.
    EXPECT_FALSE(start("DE").checkGdprOn());
}

TEST_F(GdprManagerTest, DetailPageOpensThroughTheHostAtTheServerOfTheSettings) {
    struct Case {
        const char* host;  // nullptr: not set
        const char* port;
        const char* url;
    };
    // Both values are rejected in each of the last three rows, and the defaults must come back
    // rather than those of the second row. The ports are 0, 65536, one above the highest port, and
    // a number with a letter behind it.
    const Case cases[] = {
        {nullptr, nullptr, "http://127.0.0.1:8080/GdprServer/aosdesc.html"},
        {"consent.test", "8443", "http://consent.test:8443/GdprServer/aosdesc.html"},
        // A host that would change what the address points at, and ports out of range.
        {"evil.test/x?", "0", "http://127.0.0.1:8080/GdprServer/aosdesc.html"},
        {"user@evil.test", "65536", "http://127.0.0.1:8080/GdprServer/aosdesc.html"},
        {"", "80a", "http://127.0.0.1:8080/GdprServer/aosdesc.html"},
    };
    engine::Settings* stored = engine::Settings::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        if (c.host) stored->setStringForKey("GDPR_SERVER_HOST", c.host);
        if (c.port) stored->setStringForKey("GDPR_SERVER_PORT", c.port);
        host.opened.clear();
        start("DE").goDetailView();
        ASSERT_EQ(host.opened.size(), 1u);
        EXPECT_EQ(host.opened[0], c.url);
    }
}

TEST_F(GdprManagerTest, WithoutHostTheCountryIsUnknown) {
    // SetUp installed a host, so it is removed before the restart that would ask it for the
    // country.
    GdprManager::setHost(nullptr);
    engine::Settings::getInstance()->reload();
    GdprManager::getInstance()->restartForTest();
    EXPECT_TRUE(GdprManager::getInstance()->countryUnknown);
    EXPECT_FALSE(GdprManager::getInstance()->checkGdprOn());
}

}  // namespace
