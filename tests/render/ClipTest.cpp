// Clipping through draw steps: a node's steps switch the clip on and off around its subtree,
// a scroll view inside it clips to the overlap and then restores the outer clip, and what the
// clip hides is not drawn.
#include <gtest/gtest.h>

#include "RecordingRenderer.h"
#include "engine/label.h"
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

// A long list draws only the rows its view shows.
TEST(ScrollViewTest, RowsOutsideTheViewAreNotDrawn) {
    auto view = ScrollView::create({200, 100});
    view->setPosition(100, 300);
    view->setContainerSize({200, 2000});
    for (int i = 0; i < 100; ++i) {
        auto row = Label::createWithSystemFont("Row " + std::to_string(i), "", 14);
        row->setPosition(100, 2000 - 10 - 20.f * i);
        view->getContainer()->addChild(std::move(row));
    }
    view->scrollToTop();
    RecordingRenderer renderer;
    view->visit(renderer, AffineTransform::identity(), 255);
    EXPECT_GE(renderer.getDrawCalls(), 5);
    EXPECT_LE(renderer.getDrawCalls(), 7);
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
