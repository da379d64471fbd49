// The consent and terms screens as a player meets them at start: the routing by country and
// language, agreeing, leaving, withdrawing from the settings (which ends the application 0.3 s
// later and asks again at the next start), and the terms boxes and panels.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/label.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"
#include "engine/settings.h"
#include "engine/sprite.h"
#include "game/consent/AgreeScene.h"
#include "game/consent/ConsentHost.h"
#include "game/consent/GDPRPopup.h"
#include "game/consent/GDPRScene.h"
#include "game/consent/GdprManager.h"
#include "game/host/HostMessage.h"
#include "game/progress/PlayerInfo.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/Button.h"
#include "game/shell/IntroScene.h"
#include "game/shell/MainLayer.h"
#include "game/shell/PopupType.h"
#include "game/shell/SettingPopup.h"
#include "tests/play/PlayTest.h"

namespace {

using playtest::effect;
using playtest::PlayTest;
using ::testing::ElementsAre;

// The consent screen's and popup's buttons, at their fractions of the 480 x 800 window.
constexpr engine::Vec2 kClose{0.88f * 480, 0.72f * 800};
constexpr engine::Vec2 kDetails{0.81f * 480, 0.46f * 800};
constexpr engine::Vec2 kAgree{0.5f * 480, 0.34f * 800};
constexpr engine::Vec2 kPopupAgree{0.26f * 480, 0.34f * 800};
constexpr engine::Vec2 kPopupDisagree{0.74f * 480, 0.34f * 800};
// The menu's options button and the settings' consent button.
constexpr engine::Vec2 kOptions{441, 691};
constexpr engine::Vec2 kSettingsConsent{240, 450};
// The terms screen's check boxes and the middle of its panels.
constexpr engine::Vec2 kTermsBox{240, 450};
constexpr engine::Vec2 kUserBox{240, 50};
constexpr engine::Vec2 kUpperPanel{240, 650};
constexpr engine::Vec2 kLowerPanel{240, 250};

class RecordingConsentHost : public ConsentHost {
  public:
    std::string country;
    std::vector<std::string> opened;
    std::string getCountry() override { return country; }
    void openUrl(const std::string& url) override { opened.push_back(url); }
};

class ConsentPlayTest : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        GdprManager::setHost(&consentHost);
    }
    // A new start of the application on this device, keeping what the last run stored.
    void start(const std::string& language, const std::string& country) {
        driver.reset();
        link.host = DeviceLink::makeHost(DesktopHost::Locale{language, country});
        consentHost.country = country;
        GdprManager::getInstance()->restartForTest();
        driver = engine::HeadlessDriver::create();
        driver->runScene(app.applicationDidFinishLaunching());
        link.clear();
        takeEffects();
    }
    template <class T>
    static T* shown() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(scene->getChildren().front());
    }
    static bool stored(const char* key) {
        return engine::Settings::getInstance()->getBoolForKey(key, false);
    }
    static bool ended() { return engine::Director::getInstance()->isEnded(); }
    // From the splash of an agreed player to the consent notice of the settings.
    GDPRPopup* openConsentNotice() {
        driver->runScene(MainLayer::createScene());
        driver->tap(kOptions);
        driver->tap(kSettingsConsent);
        takeEffects();
        return dynamic_cast<GDPRPopup*>(findPopup());
    }
    static engine::Node* findPopup() {
        SettingPopup* settings = dynamic_cast<SettingPopup*>(
            shown<MainLayer>() ? shown<MainLayer>()->getChildByTag(kPopupSettings) : nullptr);
        if (!settings) return nullptr;
        for (engine::Node* child : settings->getChildren()) {
            if (dynamic_cast<GDPRPopup*>(child)) return child;
        }
        return nullptr;
    }
    // Drags inside a panel until its scroll view stops moving; `up` shows what lies below.
    void scrollToEnd(engine::ScrollView& scroll, engine::Vec2 at, bool up) {
        for (int i = 0; i < 200; ++i) {
            const float before = scroll.getContentOffset().y;
            driver->drag(at, {at.x, at.y + (up ? 100.f : -100.f)});
            if (scroll.getContentOffset().y == before) return;
        }
    }
    // True when the label lies wholly inside its scroll view's window, as drawn.
    static bool inView(const engine::Label& label, const engine::ScrollView& scroll) {
        const engine::Size l = label.getContentSize();
        const engine::Vec2 low = label.convertToWorldSpace({0, 0});
        const engine::Vec2 high = label.convertToWorldSpace({l.width, l.height});
        const engine::Size v = scroll.getViewSize();
        const engine::Vec2 viewLow = scroll.convertToWorldSpace({0, 0});
        const engine::Vec2 viewHigh = scroll.convertToWorldSpace({v.width, v.height});
        return low.x >= viewLow.x - 0.5f && high.x <= viewHigh.x + 0.5f &&
               low.y >= viewLow.y - 0.5f && high.y <= viewHigh.y + 0.5f;
    }

    RecordingConsentHost consentHost;
    AppDelegate app;
};

TEST_F(ConsentPlayTest, AnEuDeviceIsAskedUntilItAgreesAndOthersAreNeverAsked) {
    struct Case {
        const char* country;
        bool asked;
    };
    for (const Case c : {Case{"de", true}, Case{"", false}, Case{"us", false}}) {
        SCOPED_TRACE(c.country);
        seedFreshProfile(0);
        start("en", c.country);
        EXPECT_EQ(shown<GDPRScene>() != nullptr, c.asked);
        EXPECT_EQ(shown<IntroScene>() != nullptr, !c.asked);
        // Outside the list the check is off for good, even for a later device in the list.
        EXPECT_EQ(engine::Settings::getInstance()->getBoolForKey("GDPR_CHECK_ON", true), c.asked);
    }

    // The EU player opens the details page, then agrees: on to the splash, once.
    seedFreshProfile(0);
    start("en", "de");
    ASSERT_NE(shown<GDPRScene>(), nullptr);
    driver->tap(kDetails);
    EXPECT_THAT(consentHost.opened, ElementsAre("http://127.0.0.1:8080/GdprServer/aosdesc.html"));
    driver->tap(kAgree);
    EXPECT_EQ(takeEffects(),
              (std::vector<int>{effect(SOUND_LIST::BUTTON), effect(SOUND_LIST::BUTTON)}));
    EXPECT_NE(shown<IntroScene>(), nullptr);
    EXPECT_TRUE(stored("GDPR_AGREE"));

    // The agreed player starts on the splash and may see the consent notice in the settings.
    start("en", "de");
    EXPECT_NE(shown<IntroScene>(), nullptr);
    EXPECT_TRUE(GdprManager::getInstance()->consentApplies);
}

TEST_F(ConsentPlayTest, TheConsentScreenTellsTheHostAndItsCloseAndBackLeaveTheApplication) {
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "back key" : "close button");
        seedFreshProfile(0);
        driver.reset();
        GdprManager::getInstance()->restartForTest();
        driver = engine::HeadlessDriver::create();
        link.clear();
        driver->runScene(GDPRScene::createScene());
        EXPECT_THAT(link.numbers(), ElementsAre(host_out::kDialogOpening, host_out::kDialogClosed));
        if (back) {
            driver->pressBack();
        } else {
            driver->tap(kClose);
        }
        EXPECT_TRUE(ended());
        EXPECT_FALSE(stored("GDPR_AGREE"));
    }
}

TEST_F(ConsentPlayTest, AWithdrawalIsConfirmedStoredAndEndsTheApplicationAfterAMoment) {
    start("en", "de");
    driver->tap(kAgree);
    start("en", "de");
    ASSERT_NE(shown<IntroScene>(), nullptr);

    // Disagree then no: closed with nothing stored. The back key closes the notice alone, in
    // either step, and the settings stay.
    struct Step {
        const char* name;
        bool confirmFirst;
        bool back;
    };
    for (const Step s : {Step{"no", true, false}, Step{"back in the first step", false, true},
                         Step{"back when confirming", true, true}}) {
        SCOPED_TRACE(s.name);
        GDPRPopup* notice = openConsentNotice();
        ASSERT_NE(notice, nullptr);
        if (s.confirmFirst) {
            driver->tap(kPopupDisagree);
            EXPECT_TRUE(notice->isConfirming());
            EXPECT_FALSE(notice->getCloseButton()->isVisible());
        }
        if (s.back) {
            driver->pressBack();
        } else {
            driver->tap(kPopupDisagree);
        }
        driver->step();
        EXPECT_EQ(findPopup(), nullptr);
        EXPECT_NE(shown<MainLayer>()->getChildByTag(kPopupSettings), nullptr);
        EXPECT_TRUE(stored("GDPR_AGREE"));
    }

    // Agree (and close) in the first step keep the agreement.
    for (const engine::Vec2 at : {kPopupAgree, kClose}) {
        ASSERT_NE(openConsentNotice(), nullptr);
        driver->tap(at);
        EXPECT_EQ(takeEffects(), std::vector<int>{effect(SOUND_LIST::BUTTON)});
        driver->step();
        EXPECT_EQ(findPopup(), nullptr);
        EXPECT_TRUE(stored("GDPR_AGREE"));
    }

    // Disagree then yes: stored at once, the application ends 0.3 s later, and nothing may
    // stop it meanwhile.
    ASSERT_NE(openConsentNotice(), nullptr);
    driver->tap(kPopupDisagree);
    driver->tap(kPopupAgree);
    EXPECT_FALSE(stored("GDPR_AGREE"));
    EXPECT_TRUE(engine::Settings::getInstance()->getBoolForKey("GDPR_CHECK_ON", false));
    driver->pressBack();
    driver->stepSeconds(0.2f);
    EXPECT_FALSE(ended());
    driver->stepSeconds(0.1f);
    EXPECT_TRUE(ended());

    start("en", "de");
    EXPECT_NE(shown<GDPRScene>(), nullptr);
}

TEST_F(ConsentPlayTest, TheTermsContinueOnceBothBoxesAreTickedInEitherOrder) {
    struct Case {
        const char* name;
        std::vector<engine::Vec2> taps;
        const char* country;
        bool continues;
    };
    const Case cases[] = {
        {"terms then user", {kTermsBox, kUserBox}, "kr", true},
        {"user then terms", {kUserBox, kTermsBox}, "kr", true},
        {"one ticked and unticked", {kTermsBox, kTermsBox, kUserBox}, "kr", false},
        {"both, consent wanted", {kUserBox, kTermsBox}, "de", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seedFreshProfile(0);
        start("ko", c.country);
        AgreeScene* terms = shown<AgreeScene>();
        ASSERT_NE(terms, nullptr);
        for (const engine::Vec2 at : c.taps) driver->tap(at);
        driver->step();
        EXPECT_EQ(PlayerInfo::getInstance()->isUseAgree(), c.continues);
        EXPECT_EQ(shown<AgreeScene>() == nullptr, c.continues);
        if (c.continues) {
            EXPECT_EQ(shown<GDPRScene>() != nullptr, std::string(c.country) == "de");
        } else {
            EXPECT_FALSE(terms->isTicked(AgreeScene::kTagTermsBox));
            EXPECT_TRUE(terms->isTicked(AgreeScene::kTagUserBox));
        }
    }

    // A box pressed and left before lifting keeps its state.
    seedFreshProfile(0);
    start("ko", "kr");
    AgreeScene* terms = shown<AgreeScene>();
    driver->drag(kTermsBox, {kTermsBox.x, kTermsBox.y + 200});
    EXPECT_FALSE(terms->isTicked(AgreeScene::kTagTermsBox));
    EXPECT_EQ(terms->getBox(AgreeScene::kTagTermsBox)->getOpacity(), 255);
    // The back key leaves the application.
    driver->pressBack();
    EXPECT_TRUE(ended());
}

TEST_F(ConsentPlayTest, BothTermsPanelsScrollFromTheirFirstParagraphToTheirLast) {
    start("ko", "kr");
    AgreeScene* terms = shown<AgreeScene>();
    ASSERT_NE(terms, nullptr);
    const engine::Vec2 panels[] = {kUpperPanel, kLowerPanel};
    for (int panel = 0; panel < 2; ++panel) {
        SCOPED_TRACE(panel);
        engine::ScrollView& scroll = *terms->getScroll(panel);
        // Text is laid out in the panel's width, many paragraphs over several lines.
        const engine::Node& texts = *scroll.getContainer()->getChildren().front();
        int wrapped = 0;
        for (const engine::Node* child : texts.getChildren()) {
            const auto& label = dynamic_cast<const engine::Label&>(*child);
            EXPECT_LE(label.getContentSize().width, 454.f);
            wrapped += label.getLines().size() > 1;
        }
        EXPECT_GT(wrapped, 3);
        // The first paragraph (built last) shows at the top; the last is out of sight.
        const engine::Label& first = *terms->getLastLabel(panel);
        const engine::Label& last =
            dynamic_cast<const engine::Label&>(*texts.getChildren().front());
        EXPECT_TRUE(inView(first, scroll));
        EXPECT_FALSE(inView(last, scroll));

        scrollToEnd(scroll, panels[panel], true);
        EXPECT_EQ(scroll.getContentOffset().y, 0.f);
        EXPECT_TRUE(inView(last, scroll));
        scrollToEnd(scroll, panels[panel], false);
        EXPECT_TRUE(inView(first, scroll));
    }
    // Scrolling ticked nothing.
    EXPECT_FALSE(terms->isTicked(AgreeScene::kTagTermsBox));
    EXPECT_FALSE(terms->isTicked(AgreeScene::kTagUserBox));
    shot("terms_scrolled");
}

// The wheel scrolls the text it is over, as a drag does, and only that panel.
TEST_F(ConsentPlayTest, TheWheelScrollsTheTermsPanelUnderThePointer) {
    start("ko", "kr");
    AgreeScene* terms = shown<AgreeScene>();
    ASSERT_NE(terms, nullptr);
    const engine::Vec2 panels[] = {kUpperPanel, kLowerPanel};
    for (int panel = 0; panel < 2; ++panel) {
        SCOPED_TRACE(panel);
        engine::ScrollView& scroll = *terms->getScroll(panel);
        engine::ScrollView& other = *terms->getScroll(1 - panel);
        const float top = scroll.getContentOffset().y;
        const float otherAt = other.getContentOffset().y;
        ASSERT_EQ(top, scroll.getMinOffsetY());
        driver->wheel(panels[panel], -3.f);
        EXPECT_GT(scroll.getContentOffset().y, top) << "down shows the text below";
        EXPECT_EQ(other.getContentOffset().y, otherAt);
        for (int i = 0; i < 200; ++i) driver->wheel(panels[panel], -3.f);
        EXPECT_EQ(scroll.getContentOffset().y, 0.f);
        for (int i = 0; i < 200; ++i) driver->wheel(panels[panel], 3.f);
        EXPECT_EQ(scroll.getContentOffset().y, top);
    }
}

}  // namespace
