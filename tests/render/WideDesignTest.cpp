// A scene that widens with the window: in a frame wider than the design it is shown at the
// design's height and the frame's aspect, with no bars, while other scenes keep the design and
// their bars; its nodes hear the size as they enter and whenever a resize changes it, and a
// pointer still lands where the design point is drawn.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/director.h"
#include "engine/headless.h"
#include "engine/layer_color.h"
#include "engine/scene.h"
#include "engine/sdl/view_mapping.h"

using namespace engine;

namespace {

constexpr float kMinWidth = 958.f;

struct SizeLog : Node {
    void onDesignSize(Size design) override { told.push_back(design); }
    std::vector<Size> told;
};

std::unique_ptr<Scene> wideScene() {
    auto scene = std::make_unique<Scene>();
    scene->setWideDesign(kMinWidth);
    return scene;
}

class WideDesignTest : public ::testing::Test {
  protected:
    void SetUp() override {
        driver = HeadlessDriver::create();
        ASSERT_NE(driver, nullptr);
    }
    void TearDown() override { Director::getInstance()->setViewFit(ViewFit::KeepAspect); }

    std::unique_ptr<HeadlessDriver> driver;
};

TEST_F(WideDesignTest, OnlyAWideSceneInAWideEnoughFrameTakesTheFramesAspect) {
    struct Case {
        Size frame;
        Size wide;  // the wide scene's design size; a fixed scene keeps 480 x 800
    };
    const std::vector<Case> cases = {
        {{1920, 1080}, {1422.2222f, 800}},
        {{1280, 720}, {1422.2222f, 800}},
        {{2560, 1080}, {1896.2963f, 800}},
        {{1000, 800}, {1000, 800}},
        // Wider than the design but not as wide as the scene asks: the fixed design.
        {{800, 800}, {480, 800}},
        {{1080, 1920}, {480, 800}},
        {{480, 800}, {480, 800}},
    };
    Director* director = Director::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height);
        ASSERT_TRUE(driver->setFrameSize(c.frame));
        driver->runScene(wideScene());
        EXPECT_NEAR(director->getWinSize().width, c.wide.width, 1e-2);
        EXPECT_EQ(director->getWinSize().height, c.wide.height);
        EXPECT_EQ(director->getRunningScene()->getContentSize(), director->getWinSize());
        driver->runScene(std::make_unique<Scene>());
        EXPECT_EQ(director->getWinSize(), (Size{480, 800}));
    }
    // A stretched frame (the phone) has no bars to fill.
    ASSERT_TRUE(driver->setFrameSize({1920, 1080}));
    director->setViewFit(ViewFit::Exact);
    driver->runScene(wideScene());
    EXPECT_EQ(director->getWinSize(), (Size{480, 800}));
}

TEST_F(WideDesignTest, NodesHearTheSizeAsTheyEnterAndWhenAResizeChangesIt) {
    ASSERT_TRUE(driver->setFrameSize({1920, 1080}));
    std::unique_ptr<Scene> scene = wideScene();
    SizeLog* early = scene->addChild(std::make_unique<SizeLog>());
    driver->runScene(std::move(scene));
    ASSERT_EQ(early->told.size(), 1u);
    EXPECT_NEAR(early->told.back().width, 1422.2f, 0.1f);

    ASSERT_TRUE(driver->setFrameSize({1080, 1920}));
    ASSERT_EQ(early->told.size(), 2u);
    EXPECT_EQ(early->told.back(), (Size{480, 800}));
    // A resize that keeps the design size tells nobody.
    ASSERT_TRUE(driver->setFrameSize({540, 960}));
    EXPECT_EQ(early->told.size(), 2u);

    ASSERT_TRUE(driver->setFrameSize({2560, 1440}));
    SizeLog* late =
        Director::getInstance()->getRunningScene()->addChild(std::make_unique<SizeLog>());
    ASSERT_EQ(late->told.size(), 1u);
    EXPECT_NEAR(late->told.back().width, 1422.2f, 0.1f);
    EXPECT_EQ(early->told.size(), 3u);
}

TEST_F(WideDesignTest, APointerLandsWhereTheDesignPointIsDrawnAfterEveryResize) {
    Director* director = Director::getInstance();
    driver->runScene(wideScene());
    for (const Size frame :
         {Size{1920, 1080}, Size{1080, 1920}, Size{1280, 1024}, Size{3440, 1440}, Size{480, 800}}) {
        SCOPED_TRACE(testing::Message() << frame.width << "x" << frame.height);
        ASSERT_TRUE(driver->setFrameSize(frame));
        const Size design = director->getWinSize();
        const ViewMapping drawn{design, frame};
        for (const Vec2 p :
             {Vec2{0, 0}, Vec2{design.width / 2, 400}, Vec2{design.width, 800}, Vec2{37, 711}}) {
            const Vec2 back = director->convertFrameToDesign(drawn.toPixels(p));
            EXPECT_NEAR(back.x, p.x, 1e-2);
            EXPECT_NEAR(back.y, p.y, 1e-2);
        }
        if (design.width > 480) {
            // The window's corners are the design's: no bars.
            const Vec2 topLeft = director->convertFrameToDesign({0, 0});
            const Vec2 bottomRight = director->convertFrameToDesign({frame.width, frame.height});
            EXPECT_NEAR(topLeft.x, 0, 1e-2);
            EXPECT_NEAR(topLeft.y, 800, 1e-2);
            EXPECT_NEAR(bottomRight.x, design.width, 1e-2);
            EXPECT_NEAR(bottomRight.y, 0, 1e-2);
        }
    }
}

TEST_F(WideDesignTest, TheDrawingFillsTheWholeFrameOnlyForTheWideScene) {
    constexpr Color4B kFill{0, 128, 255, 255};
    const auto filled = [](std::unique_ptr<Scene> scene) {
        const Size size = Director::getInstance()->designSizeFor(scene.get());
        scene->addChild(LayerColor::create(kFill, size.width, size.height));
        return scene;
    };
    ASSERT_TRUE(driver->setFrameSize({1920, 1080}));
    driver->runScene(filled(wideScene()));
    driver->drawFrame();
    for (const int x : {0, 300, 960, 1919}) EXPECT_EQ(driver->readPixel(x, 540), kFill) << x;

    driver->runScene(filled(std::make_unique<Scene>()));
    driver->drawFrame();
    // The design at 1.35 pixels a unit, centred: bars left and right.
    EXPECT_NE(driver->readPixel(10, 540), kFill);
    EXPECT_EQ(driver->readPixel(960, 540), kFill);
    EXPECT_NE(driver->readPixel(1910, 540), kFill);
}

}  // namespace
