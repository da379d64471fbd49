// The hint button with no item left: the like offer the first time, the hint shop after that,
// the purchase request and the grant that comes back from the host.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/label.h"
#include "engine/sprite.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/host/NativeBridge.h"
#include "game/hud/GameUILayer.h"
#include "game/hud/HintPurchasePopup.h"
#include "game/progress/PlayerInfo.h"
#include "game/shell/PopupType.h"
#include "tests/play/PlayTest.h"

namespace {

using playtest::kHintButton;
using playtest::PlayTest;
using Message = RecordingHostLink::Message;

constexpr int kStage = 5;
constexpr engine::Vec2 kLikeClose{441, 553};
constexpr engine::Vec2 kLikeAccept{240, 132};
constexpr engine::Vec2 kSmallPack{150, 300};
constexpr engine::Vec2 kLargePack{330, 300};

class HintOfferPlayTest : public PlayTest {
  protected:
    // A stage round under way with no hint item left.
    void startRound(bool likeOfferShown) {
        PlayerInfo::getInstance()->setHintItem(0);
        PlayerInfo::getInstance()->setFacebookLikePopup(likeOfferShown);
        startStage(kStage);
        waitForPlay();
        link.clear();
        takeEffects();
    }
    engine::Node* popup(int tag) const { return hud().getChildByTag(tag); }
    // Whether the round's clock moves over a few frames.
    bool clockRuns() {
        const float before = hud().getPlayTime();
        driver->step(3);
        return hud().getPlayTime() > before;
    }
    static Message purchase(int product) {
        return Message{host_out::kPurchase, product, 0, {}, true};
    }
};

TEST_F(HintOfferPlayTest, TheLikeOfferComesOnceAndTheShopAfterIt) {
    startRound(false);
    driver->tap(kHintButton);
    ASSERT_NE(popup(kPopupSocialLike), nullptr);
    EXPECT_TRUE(PlayerInfo::getInstance()->isFacebookLikePopup());
    EXPECT_FALSE(clockRuns());

    // Closed without the reward; the clock runs again and nothing went to the host.
    driver->tap(kLikeClose);
    driver->step();
    EXPECT_EQ(popup(kPopupSocialLike), nullptr);
    EXPECT_TRUE(clockRuns());
    EXPECT_EQ(PlayerInfo::getInstance()->getHintItem(), 0);
    EXPECT_TRUE(link.messages().empty());

    driver->tap(kHintButton);
    EXPECT_EQ(popup(kPopupSocialLike), nullptr);
    ASSERT_NE(popup(kPopupHintShop), nullptr);
    EXPECT_FALSE(clockRuns());
    driver->pressBack();
    driver->step();
    EXPECT_EQ(popup(kPopupHintShop), nullptr);
    EXPECT_TRUE(clockRuns());
}

TEST_F(HintOfferPlayTest, AcceptingTheLikeOfferOpensThePageAndShowsFiveHintsAtOnce) {
    startRound(false);
    driver->tap(kHintButton);
    takeEffects();
    driver->tap(kLikeAccept);
    EXPECT_EQ(link.numbers(), std::vector<int>{host_out::kSocialPage});
    EXPECT_EQ(PlayerInfo::getInstance()->getHintItem(), 5);
    EXPECT_EQ(hud().getHintCountLabel()->getString(), "5");
    EXPECT_EQ(hud().getHintButton()->getSpriteFrameName(), "button_hint.png");
    // Neither popup plays a sound of its own.
    EXPECT_EQ(takeEffects(), std::vector<int>{});
}

TEST_F(HintOfferPlayTest, AShopPurchaseIsAskedForAndTheGrantFromTheHostShows) {
    struct Case {
        engine::Vec2 pack;
        int product;
        int grantCode;  // what the host answers with
        int grantA;
        int shown;
    };
    const Case cases[] = {
        {kSmallPack, 1, host_in::kPurchased, 1, 5},
        {kLargePack, 2, host_in::kPurchased, 2, 60},
        {kSmallPack, 1, host_in::kHintGrant, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        startRound(true);
        driver->tap(kHintButton);
        auto* shop = dynamic_cast<HintPurchasePopup*>(popup(kPopupHintShop));
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->getPrice(HintPurchasePopup::kCodeSmallPack)->getString(),
                  GameManager::getInstance()->getInappPrice(1));

        // Pressed and slid off: nothing is asked for and the pack looks as before.
        driver->touchDown(0, c.pack);
        EXPECT_EQ(shop->getPack(c.product + 1)->getOpacity(), 100);
        driver->touchMove(0, {c.pack.x, 700});
        driver->touchUp(0, {c.pack.x, 700});
        driver->step();
        EXPECT_EQ(shop->getPack(c.product + 1)->getOpacity(), 255);
        EXPECT_TRUE(link.messages().empty());

        driver->tap(c.pack);
        EXPECT_EQ(link.messages(), std::vector<Message>{purchase(c.product)});
        EXPECT_EQ(popup(kPopupHintShop), nullptr);
        EXPECT_TRUE(clockRuns());
        // Nothing is granted until the store answers.
        EXPECT_EQ(hud().getHintButton()->getSpriteFrameName(), "buy_item.png");

        NativeBridge::receiveDataII(c.grantCode, c.grantA, 0);
        driver->step();
        EXPECT_EQ(hud().getHintCountLabel()->getString(), std::to_string(c.shown));
        EXPECT_EQ(hud().getHintButton()->getSpriteFrameName(), "button_hint.png");
    }
}

}  // namespace
