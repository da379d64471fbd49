// The tutorial popup and the tips screen: paging and closing, what closing does to the round,
// touches that hit no button, the tips counter, the buttons and the hand-over, the animations.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/event.h"
#include "engine/label.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "engine/texture_cache.h"
#include "game/host/Adapter.h"
#include "game/host/HostMessage.h"
#include "game/host/RecordingHostLink.h"
#include "game/shell/MainLayer.h"
#include "game/storage/ControlStyle.h"
#include "game/storage/HelpPopup.h"
#include "game/storage/HelpScene.h"
#include "game/storage/PausableRound.h"
#include "game/storage/StringUtil.h"
#include "tests/shell/ShellFixture.h"

using engine::Node;
using engine::Sprite;

namespace {

// openHelp attaches the popup under this tag, and helpOpen looks for the same tag to tell whether
// it is still there.
constexpr int kHelpTag = 110;
// These two are touch points inside the popup's next and close buttons, so they have to follow the
// layout if the buttons move.
constexpr engine::Vec2 kNext{240, 125};
constexpr engine::Vec2 kClose{440, 550};

// The round's screen: counts pauses and resumes, and the touches that reach it.
class Round : public engine::Layer, public PausableRound {
  public:
    void pauseGame() override { ++pauses; }
    void resumeGame() override { ++resumes; }
    int pauses = 0;
    int resumes = 0;
};

class HelpTest : public shelltest::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The popup's pictures are looked up by frame name, so the atlas has to be loaded before a
        // popup is created. A failed assertion in SetUp also keeps the test body from running.
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("main.plist"));
        Adapter::getInstance()->setHostLink(&link);
        round = scene_->addChild(std::make_unique<Round>());
        auto listener = std::make_unique<engine::EventListenerTouchOneByOne>();
        // The comma expression counts the touch and then returns true to claim it. A count of zero
        // therefore means that the touch was stopped before it reached the round.
        listener->onTouchBegan = [this](const engine::Touch&) { return ++roundTouches, true; };
        round->addEventListener(std::move(listener));
    }
    void TearDown() override {
        // The control style is static and would carry over into the next test, so it is put back
        // to touch here.
        ControlStyle::set(ControlStyle::Kind::kTouch);
        ShellTest::TearDown();
        // The adapter holds a pointer to this fixture's link. It stays set while the base class
        // tears down and is cleared before the link is destroyed with the fixture.
        Adapter::getInstance()->setHostLink(nullptr);
    }

    // The main menu, when the tips have handed over to it.
    static MainLayer* mainMenu() {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        // A scene without children gives null, as does one whose first child is something other
        // than the menu, so tests can also use this to check that no hand-over has happened.
        if (!running || running->getChildren().empty()) return nullptr;
        return dynamic_cast<MainLayer*>(running->getChildren().front());
    }

    HelpPopup* openHelp(bool fromResult = false) {
        auto help = HelpPopup::create();
        // The mark has to be set before addChild: the popup pauses the round as it opens, and a
        // later mark no longer prevents that.
        if (fromResult) help->setGameoverPopup();
        return round->addChild(std::move(help), 100, kHelpTag);
    }
    bool helpOpen() const { return driver->findByTag(kHelpTag) != nullptr; }
    std::string frameOf(const char* name) const {
        auto* sprite = dynamic_cast<Sprite*>(driver->findByName(name));
        // A missing node, or one that is not a sprite, gives a text that matches no frame name, so
        // the comparison fails instead of the test crashing on null.
        return sprite ? sprite->getSpriteFrameName() : "";
    }
    std::string dots() const {
        std::string shown;
        for (const char* dot : {"dot0", "dot1", "dot2", "dot3"}) {
            // The lit dot becomes a star, so the second of the four pages reads as .*.. in one
            // comparison. A dot that is not found counts as unlit.
            shown += frameOf(dot) == "spot01.png" ? '*' : '.';
        }
        return shown;
    }

    RecordingHostLink link;
    Round* round = nullptr;
    int roundTouches = 0;
};

TEST_F(HelpTest, NextAndBackKeyPageThroughAndCloseAfterTheLastPage) {
    struct Page {
        const char* text;
        const char* picture;
        const char* dots;
    };
    // The order is that of the popup's pages, and the star in the last column moves one place with
    // each row.
    const Page pages[] = {{"text_scale.png", "tutorial_scale.png", "*..."},
                          {"text_move.png", "tutorial_move.png", ".*.."},
                          {"text_open.png", "tutorial_open.png", "..*."},
                          {"text_item.png", "tutorial_item.png", "...*"}};
    for (bool backKey : {false, true}) {
        SCOPED_TRACE(backKey ? "back key" : "next button");
        openHelp();
        driver->step();
        // Reading the button sounds also resets their count. This drops what came before, so each
        // page turn below can be checked for exactly one.
        takeButtonSounds();
        for (const Page& page : pages) {
            SCOPED_TRACE(page.text);
            ASSERT_TRUE(helpOpen());
            EXPECT_EQ(frameOf("topicText"), page.text);
            EXPECT_EQ(frameOf("topicPicture"), page.picture);
            EXPECT_EQ(dots(), page.dots);
            // Three presses turn pages and the fourth, on the last page, closes the popup, which
            // is why it must still be open at the top of each round of the loop.
            backKey ? driver->pressBack() : driver->tap(kNext);
            EXPECT_EQ(takeButtonSounds(), 1);
        }
        EXPECT_FALSE(helpOpen());
    }
    // Two openings give two pauses and two resumes, so turning a page does neither.
    EXPECT_EQ(round->pauses, 2);
    EXPECT_EQ(round->resumes, 2);
}

TEST_F(HelpTest, CloseButtonClosesAndResumesTheRound) {
    openHelp();
    driver->step();
    EXPECT_EQ(round->pauses, 1);
    EXPECT_EQ(round->resumes, 0);
    driver->tap(kClose);
    EXPECT_FALSE(helpOpen());
    EXPECT_EQ(round->resumes, 1);
}

TEST_F(HelpTest, TouchesAwayFromTheButtonsDoNothingAndStayInThePopup) {
    HelpPopup* help = openHelp();
    driver->step();
    takeButtonSounds();
    driver->tap(100, 300);  // the panel
    driver->tap(20, 700);   // the dimmed area
    EXPECT_TRUE(helpOpen());
    EXPECT_EQ(help->getPage(), 0);
    EXPECT_EQ(takeButtonSounds(), 0);
    // The popup keeps both touches to itself, even the one on the dimmed area outside its panel.
    EXPECT_EQ(roundTouches, 0);
    EXPECT_EQ(driver->findByName("panel")->getOpacity(), 255);

    // The next button over the panel is the one pressed, and it dims while held.
    driver->touchDown(0, kNext);
    // Opacity drops from 255 to 100 while the finger is down; the page turns on release, so both
    // states can be observed.
    EXPECT_EQ(driver->findByName("nextButton")->getOpacity(), 100);
    EXPECT_EQ(driver->findByName("panel")->getOpacity(), 255);
    driver->touchUp(0, kNext);
    EXPECT_EQ(help->getPage(), 1);
}

TEST_F(HelpTest, PopupFromTheResultPopupLeavesTheRoundAlone) {
    openHelp(true);
    driver->step();
    driver->tap(kClose);
    EXPECT_FALSE(helpOpen());
    EXPECT_EQ(round->pauses, 0);
    EXPECT_EQ(round->resumes, 0);

    // Marked only after it opened: it resumes the round it paused, so the round is not stuck.
    HelpPopup* late = openHelp();
    driver->step();
    late->setGameoverPopup();
    driver->tap(kClose);
    EXPECT_EQ(round->pauses, 1);
    EXPECT_EQ(round->resumes, 1);
}

TEST_F(HelpTest, TipsScreenCountsEachShowingUntilItIsNoLongerDue) {
    PlayerInfo* player = PlayerInfo::getInstance();
    for (int showing = 0; showing < 6; ++showing) {
        const int before = player->getTipScreenCount();
        // isDue has to be compared with the count taken before the scene runs, because showing the
        // scene raises it. Starting from 0, the showings at counts 0 to 4 are due and the sixth,
        // at 5, is not, yet it is still counted.
        EXPECT_EQ(HelpScene::isDue(), before <= 4);
        // Clearing the link first leaves just this showing's messages to compare.
        link.clear();
        driver->runScene(HelpScene::scene());
        EXPECT_EQ(player->getTipScreenCount(), before + 1);
        EXPECT_EQ(link.numbers(), std::vector<int>{host_out::kScreenShown});
    }
    EXPECT_FALSE(HelpScene::isDue());
}

TEST_F(HelpTest, TipsShowOneMatchingPairOfTextsAndPictures) {
    driver->runScene(HelpScene::scene());
    // The start button is a direct child of the tips screen, so its parent gives access to the
    // screen itself.
    auto* tips = dynamic_cast<HelpScene*>(driver->findByName("startButton")->getParent());
    ASSERT_NE(tips, nullptr);
    // Which pair appears is read from the screen, not assumed, so the test holds for either. What
    // it checks is that the upper and lower halves belong to the same pair.
    const bool item = tips->showsItemTips();
    EXPECT_EQ(frameOf("upperTipPicture"), item ? "tutorial_item.png" : "tutorial_scale.png");
    EXPECT_EQ(frameOf("lowerTipPicture"), item ? "tutorial_open.png" : "tutorial_move.png");
}

// With a mouse and keys the same screens teach them: texts of the table (in the player's
// language) and pictures of their own; the phone's caption pictures and atlas frames stay out.
TEST_F(HelpTest, WithAMouseAndKeysThePagesAndTipsTeachTheMouseAndKeys) {
    struct Topic {
        const char* key;
        const char* picture;
    };
    // The positions matter: the tips part below picks its topics from this array by index.
    const Topic pages[] = {{"HELP_DESK_SCALE", "tip/desk_scale.png"},
                           {"HELP_DESK_MOVE", "tip/desk_move.png"},
                           {"HELP_DESK_OPEN", "tip/desk_open.png"},
                           {"HELP_DESK_ITEM", "tip/desk_item.png"}};
    // The style is set before any popup or tips screen is created, so that they are built with the
    // desktop texts and pictures.
    ControlStyle::set(ControlStyle::Kind::kMouseAndKeys);
    const auto text = [this](const std::string& name) {
        auto* label = dynamic_cast<engine::Label*>(driver->findByName(name));
        return label ? label->getString() : "(no label)";
    };
    const auto picture = [this](const std::string& name) {
        auto* sprite = dynamic_cast<Sprite*>(driver->findByName(name));
        return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : "(none)";
    };
    const auto tableText = [](const char* key) {
        const std::string* found = StringUtil::Instance()->getText(key);
        // This placeholder differs from the one for a missing label, so a label and a table text
        // that are both absent do not compare as equal.
        return found ? *found : "(missing)";
    };
    for (const char* language : {"en", "ja"}) {
        SCOPED_TRACE(language);
        // The language is loaded before the popup opens, so its labels are built from the new
        // table.
        StringUtil::Instance()->loadTxt(language);
        openHelp();
        driver->step();
        for (const Topic& page : pages) {
            SCOPED_TRACE(page.key);
            EXPECT_EQ(text("topicText"), tableText(page.key));
            // Just the end of the path is compared, which allows for a folder in front of the
            // resource name.
            EXPECT_TRUE(picture("topicPicture").ends_with(page.picture)) << picture("topicPicture");
            driver->tap(kNext);
        }
        EXPECT_FALSE(helpOpen());
    }
    for (const char* language : {"en", "ja"}) {
        SCOPED_TRACE(language);
        StringUtil::Instance()->loadTxt(language);
        driver->runScene(HelpScene::scene());
        auto* tips = dynamic_cast<HelpScene*>(driver->findByName("startButton")->getParent());
        ASSERT_NE(tips, nullptr);
        // Item tips pair topic 3 above with topic 2 below; the other pair is topic 0 above and
        // topic 1 below.
        const Topic& upper = pages[tips->showsItemTips() ? 3 : 0];
        const Topic& lower = pages[tips->showsItemTips() ? 2 : 1];
        EXPECT_EQ(text("upperTipText"), tableText(upper.key));
        EXPECT_EQ(text("lowerTipText"), tableText(lower.key));
        EXPECT_TRUE(picture("upperTipPicture").ends_with(upper.picture));
        EXPECT_TRUE(picture("lowerTipPicture").ends_with(lower.picture));
    }
    // The text table belongs to a shared instance, so English is loaded again for the tests that
    // follow.
    StringUtil::Instance()->loadTxt("en");
}

TEST_F(HelpTest, TipsButtonsShowTheirPressedPictureAndAct) {
    driver->runScene(HelpScene::scene());
    auto* more = dynamic_cast<Sprite*>(driver->findByName("moreButton"));
    auto texture = [](const char* file) {
        // The cache hands back the same texture object for the same file, so comparing pointers is
        // enough to tell which picture is shown.
        return engine::TextureCache::getInstance()->addImage(file).value().get();
    };
    link.clear();
    takeButtonSounds();

    driver->touchDown(0, {60, 45});
    EXPECT_EQ(more->getTexture(), texture("more/button_more_v01.png"));
    // Sliding off the button while holding it restores the normal picture, and letting go out
    // there cancels the press: the host hears nothing.
    driver->touchMove(0, {60, 400});
    EXPECT_EQ(more->getTexture(), texture("more/button_more_v00.png"));
    driver->touchUp(0, {60, 400});
    EXPECT_TRUE(link.numbers().empty());

    driver->tap(60, 45);
    EXPECT_EQ(link.numbers(), std::vector<int>{host_out::kMoreGames});
    // Asking for more games leaves the tips on screen, unlike the start button.
    EXPECT_EQ(mainMenu(), nullptr);

    link.clear();
    // The button is held across a frame and released without another step, so the hand-over is
    // still pending when the back key arrives.
    driver->touchDown(0, {290, 45});
    driver->step();
    driver->touchUp(0, {290, 45});
    // Already leaving within the same frame: no second hand-over.
    engine::EventDispatcher::getInstance()->dispatchKeyReleased(engine::KeyCode::Back);
    driver->step();
    EXPECT_NE(mainMenu(), nullptr);
    // The menu tells the host once that it is shown.
    EXPECT_EQ(std::ranges::count(link.numbers(), host_out::kScreenShown), 1);
    EXPECT_EQ(takeButtonSounds(), 3);
}

TEST_F(HelpTest, BackKeyHandsOverLikeTheStartButton) {
    driver->runScene(HelpScene::scene());
    driver->pressBack();
    EXPECT_NE(mainMenu(), nullptr);
}

TEST_F(HelpTest, StartButtonPulsesAndThePointerPointsAtIt) {
    driver->runScene(HelpScene::scene());
    Node* start = driver->findByName("startButton");
    auto* pointer = dynamic_cast<Sprite*>(driver->findByName("pointer"));
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->getPosition(), (engine::Vec2{170, 60}));

    std::vector<const engine::Texture*> shown;
    // Sampling before each step of 0.1 s catches one picture per interval, beginning with the one
    // shown at the start.
    for (int frame = 0; frame < 4; ++frame) {
        shown.push_back(pointer->getTexture());
        driver->stepSeconds(0.1f);
    }
    auto file = [](const char* name) {
        return engine::TextureCache::getInstance()->addImage(name).value().get();
    };
    // The pictures run forward and then back, 0, 1, 2, 1, so the middle one appears twice in a
    // cycle.
    const std::vector<const engine::Texture*> expected = {
        file("more/button000.png"), file("more/button001.png"), file("more/button002.png"),
        file("more/button001.png")};
    EXPECT_EQ(shown, expected);

    // 0.4 s after the start the button is widest; 1.2 s after, tallest; at 1.6 s back to rest.
    const float seconds[] = {0.4f, 0.8f, 1.2f, 1.6f};
    const engine::Vec2 scales[] = {{1.03f, 1}, {1, 1}, {1, 1.05f}, {1, 1}};
    float elapsed = 0.4f - 1.f / 60;  // the frames stepped above and by runScene
    for (int i = 0; i < 4; ++i) {
        // Stepping by the difference keeps the times absolute: the first step is a single frame,
        // up to 0.4 s, and the others are 0.4 s each.
        driver->stepSeconds(seconds[i] - elapsed);
        elapsed = seconds[i];
        // The tolerance is a tenth of the 0.05 stretch in height and a sixth of the 0.03 in width,
        // so a button at rest cannot pass for a stretched one.
        EXPECT_NEAR(start->getScaleX(), scales[i].x, 0.005f) << seconds[i];
        EXPECT_NEAR(start->getScaleY(), scales[i].y, 0.005f) << seconds[i];
    }

    // It moves in steps, so the screen has frames to skip: over a whole pulse of 60 frames a
    // second, the scale changes at most 30 times a second.
    int changes = 0;
    engine::Vec2 last{start->getScaleX(), start->getScaleY()};
    // 96 frames at 60 a second make 1.6 s, one full pulse.
    for (int frame = 0; frame < 96; ++frame) {
        driver->stepSeconds(1.f / 60);
        const engine::Vec2 now{start->getScaleX(), start->getScaleY()};
        if (!(now == last)) ++changes;
        last = now;
    }
    // At 30 changes a second, 1.6 s allows 48, and one more covers a step that falls on the edge
    // of the measured span. A scale that moved on every frame would reach about 96.
    EXPECT_LE(changes, 49);
    EXPECT_GE(changes, 40) << "still a pulse";
}

}  // namespace
