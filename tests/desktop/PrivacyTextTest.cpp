// The consent screens on the desktop say what the desktop build does with data, in every language
// of the text table, in place of the packaged text that speaks of ads and partners; the consent
// popup still shows the packaged withdrawal notice when asked to confirm.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/director.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "game/consent/GDPRPopup.h"
#include "game/consent/GDPRScene.h"
#include "game/storage/StringUtil.h"
#include "tests/desktop/DesktopFixture.h"

namespace {

class PrivacyTextTest : public DesktopFixture {
  protected:
    // The labels of the running scene, anywhere in it.
    static std::vector<const engine::Label*> labels() {
        std::vector<const engine::Label*> found;
        std::function<void(const engine::Node&)> walk = [&](const engine::Node& node) {
            if (auto* label = dynamic_cast<const engine::Label*>(&node)) found.push_back(label);
            for (const engine::Node* child : node.getChildren()) walk(*child);
        };
        walk(*engine::Director::getInstance()->getRunningScene());
        return found;
    }
};

TEST_F(PrivacyTextTest, TheConsentScreenSaysWhatTheDesktopDoesInEveryLanguage) {
    int languages = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(MINEGRID_ASSET_DIR) + "/txt")) {
        const std::string language = entry.path().stem().string();
        SCOPED_TRACE(language);
        StringUtil::Instance()->loadTxt(language.c_str());
        const std::string* text = StringUtil::Instance()->getText(DesktopHost::kPrivacyTextKey);
        ASSERT_NE(text, nullptr);
        // Every language names the setting that turns analytics on.
        EXPECT_NE(text->find("host.ini"), std::string::npos);
        driver->runScene(GDPRScene::createScene());
        driver->step();
        bool shown = false;
        for (const engine::Label* label : labels()) shown = shown || label->getString() == *text;
        EXPECT_TRUE(shown);
        ++languages;
    }
    EXPECT_GE(languages, 6);
    StringUtil::Instance()->loadTxt("en");
    shot("consent-desktop");
}

TEST_F(PrivacyTextTest, ThePopupSwapsTheDesktopTextForTheWithdrawalNotice) {
    StringUtil::Instance()->loadTxt("en");
    GDPRPopup* popup =
        engine::Director::getInstance()->getRunningScene()->addChild(GDPRPopup::create(), 100);
    ASSERT_NE(popup->getHostText(), nullptr);
    EXPECT_TRUE(popup->getHostText()->isVisible());
    ASSERT_NE(popup->getContent(), nullptr);
    EXPECT_FALSE(popup->getContent()->isVisible());
    popup->callback_btn(nullptr, TAG_BTN::CLOSE);  // the withdrawal button
    ASSERT_TRUE(popup->isConfirming());
    EXPECT_FALSE(popup->getHostText()->isVisible());
    EXPECT_TRUE(popup->getContent()->isVisible());
}

}  // namespace
