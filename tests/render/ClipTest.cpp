// Clipping through draw steps: a node's steps switch the clip on and off around its subtree,
// and a scroll view inside it clips to the overlap and then restores the outer clip.
#include <gtest/gtest.h>

#include "RecordingRenderer.h"
#include "engine/layer_color.h"
#include "engine/scroll_view.h"

using namespace engine;

namespace {

TEST(ClipTest, StepsWrapTheSubtreeAndNestedViewsRestoreTheOuterClip) {
    const Rect outer{20, 100, 440, 500};
    auto root = std::make_unique<Node>();
    root->setDrawSteps([&](Renderer& r) { r.setClipRect(outer); },
                       [](Renderer& r) { r.setClipRect(std::nullopt); });
    auto view = ScrollView::create({200, 300});
    view->setPosition(0, 50);  // spans y 50..350: the overlap is y 100..350, x 20..200
    view->getContainer()->addChild(LayerColor::create({255, 0, 0, 255}, 200, 600));
    root->addChild(std::move(view));

    RecordingRenderer renderer;
    root->visit(renderer, AffineTransform::identity(), 255);

    const auto clips = renderer.clips;
    ASSERT_EQ(clips.size(), 4u);
    EXPECT_EQ(clips[0], outer);
    EXPECT_EQ(clips[1], (Rect{20, 100, 180, 250}));
    EXPECT_EQ(clips[2], outer);
    EXPECT_EQ(clips[3], std::nullopt);
    // The content is drawn while the inner clip is on.
    EXPECT_EQ(renderer.order, "ccdcc");
}

TEST(ScrollViewTest, OffsetStaysWithinTheContent) {
    auto view = ScrollView::create({100, 100});
    view->setContainerSize({100, 400});
    view->scrollToTop();
    EXPECT_EQ(view->getContentOffset().y, -300);
    view->setContentOffset({0, 50});
    EXPECT_EQ(view->getContentOffset().y, 0);
    view->setContentOffset({0, -1000});
    EXPECT_EQ(view->getContentOffset().y, -300);
    view->setContainerSize({100, 50});  // shorter than the view: nothing to scroll
    EXPECT_EQ(view->getContentOffset().y, 0);
}

}  // namespace
