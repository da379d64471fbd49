// Batches: every visible sprite of the batch goes out in one draw call, with its transform,
// opacity and colour; hidden and clipped-away sprites are left out.
#include <gtest/gtest.h>

#include "RecordingRenderer.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "engine/texture.h"

using namespace engine;

namespace {

// 4 by 4 pixels of four bytes make 64, all 255, so a sprite's tint reaches the vertices unchanged.
std::shared_ptr<Texture> smallTexture() {
    return Texture::createFromPixels({4, 4, std::vector<uint8_t>(64, 255)});
}

// Members are initialised in the order they are declared, so texture has to come before frame and
// batch, which use it.
struct BatchFixture : ::testing::Test {
    std::shared_ptr<Texture> texture = smallTexture();
    SpriteFrame frame = SpriteFrame::whole(texture);
    std::unique_ptr<SpriteBatchNode> batch = SpriteBatchNode::createWithTexture(texture, 64);
    RecordingRenderer renderer;

    // The batch owns the sprite; the pointer returned is for changing it before draw.
    Sprite* add(Vec2 at) {
        auto sprite = Sprite::createWithSpriteFrame(frame);
        sprite->setPosition(at);
        return batch->addChild(std::move(sprite));
    }
    void draw() { batch->visit(renderer, AffineTransform::identity(), 255); }
};

TEST_F(BatchFixture, SubmitsAllSpritesInOneCall) {
    for (int i = 0; i < 50; ++i) add({10.f + i, 10.f});
    // A 51st sprite that is hidden: if it were sent too, the counts below would be 51 quads.
    Sprite* hidden = add({100, 100});
    hidden->setVisible(false);
    draw();
    ASSERT_EQ(renderer.getDrawCalls(), 1);
    const DrawCall call = renderer.draws.front();
    EXPECT_EQ(call.texture, texture.get());
    EXPECT_EQ(call.vertices.size(), 50u * 4);
    // A sprite is a quad of 4 vertices, drawn as two triangles with 6 indices.
    EXPECT_EQ(call.indices.size(), 50u * 6);
}

TEST_F(BatchFixture, AppliesEachSpritesTransformOpacityAndColour) {
    batch->setPosition(100, 200);
    Sprite* sprite = add({10, 20});
    sprite->setScale(2);  // 8 x 8 about its centre
    sprite->setOpacity(128);
    sprite->setColor({255, 0, 0});
    draw();
    const DrawCall call = renderer.draws.front();
    ASSERT_EQ(call.vertices.size(), 4u);
    // The centre is (100 + 10, 200 + 20) = (110, 220), and half of the scaled size is 4, so the
    // corners are (106, 216) and (114, 224).
    EXPECT_EQ(call.vertices[0].position, (Vec2{106, 216}));  // bottom-left
    EXPECT_EQ(call.vertices[3].position, (Vec2{114, 224}));  // top-right
    EXPECT_EQ(call.vertices[0].color, (Color4B{255, 0, 0, 128}));
}

TEST_F(BatchFixture, LeavesOutSpritesOutsideTheClipRectangle) {
    add({50, 50});
    add({300, 300});
    // The clip must be set before draw, as sprites are left out while the batch is being
    // submitted.
    renderer.setClipRect(Rect{0, 0, 100, 100});
    draw();
    ASSERT_EQ(renderer.getDrawCalls(), 1);
    EXPECT_EQ(renderer.draws.front().vertices.size(), 4u);
}

TEST_F(BatchFixture, DrawsNothingWhenEverySpriteIsHidden) {
    add({10, 10})->setOpacity(0);
    add({20, 20})->setVisible(false);
    draw();
    // With nothing to show, no call goes out, not even an empty one.
    EXPECT_EQ(renderer.getDrawCalls(), 0);
}

}  // namespace
