// NineSliceSprite: nine quads (corners fixed, edges stretched one way, centre both ways) in one
// draw call.
#include "engine/nine_slice_sprite.h"

#include <algorithm>
#include <vector>

#include "engine/texture_cache.h"

namespace engine {

// frame_ is initialised before the body runs, which setCapInsets needs because it measures the
// insets against the frame's size.
NineSliceSprite::NineSliceSprite(SpriteFrame frame, Rect capInsets) : frame_(std::move(frame)) {
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(frame_.rect.size);
    setCapInsets(capInsets);
}

std::unique_ptr<NineSliceSprite> NineSliceSprite::createWithSpriteFrameName(std::string_view name,
                                                                            Rect capInsets) {
    // The frame is copied into the sprite, so the cache's pointer is not kept after this call.
    const SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame || !frame->texture) return nullptr;
    return std::make_unique<NineSliceSprite>(*frame, capInsets);
}

std::unique_ptr<NineSliceSprite> NineSliceSprite::create(std::string_view file, Rect capInsets) {
    std::shared_ptr<Texture> texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return nullptr;
    return std::make_unique<NineSliceSprite>(SpriteFrame::whole(std::move(texture)), capInsets);
}

void NineSliceSprite::setCapInsets(Rect capInsets) {
    const Size f = frame_.rect.size;
    if (capInsets.size.width <= 0 || capInsets.size.height <= 0) {
        // A 30 by 30 frame gets a centre of 10 by 10 starting at (10, 10).
        capInsets = {f.width / 3, f.height / 3, f.width / 3, f.height / 3};
    }
    // Keep the centre inside the frame.
    const float x = std::clamp(capInsets.origin.x, 0.f, f.width);
    // The origin is clamped first and the size then cut to what is left: in a frame 30 wide, x =
    // 25 with width 10 leaves a width of 5.
    const float y = std::clamp(capInsets.origin.y, 0.f, f.height);
    insets_ = {x, y, std::min(capInsets.size.width, f.width - x),
               std::min(capInsets.size.height, f.height - y)};
    markDirty();
}

// Needs a texture, which draw checks first. For a rotated frame the rectangle keeps its upright
// size: with origin (100, 50) and size 30 by 20, the frame's top left lies at texel (120, 50) and
// its bottom right at (100, 80).
Vec2 NineSliceSprite::uvOf(float fx, float fy) const {
    const float tw = static_cast<float>(frame_.texture->getPixelsWide());
    const float th = static_cast<float>(frame_.texture->getPixelsHigh());
    const Rect& r = frame_.rect;
    // A rotated frame lies turned clockwise: its left column runs along the texture's top row.
    if (frame_.rotated) return {(r.origin.x + r.size.height - fy) / tw, (r.origin.y + fx) / th};
    return {(r.origin.x + fx) / tw, (r.origin.y + fy) / th};
}

void NineSliceSprite::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) {
    if (opacity == 0 || !frame_.texture) return;
    const Size frame = frame_.rect.size;
    const Size size = getContentSize();
    // Frame columns/rows (top-left origin) and where they land in the node (bottom-left origin).
    const float fx[4] = {0, insets_.getMinX(), insets_.getMaxX(), frame.width};
    const float fy[4] = {0, insets_.getMinY(), insets_.getMaxY(), frame.height};
    const float capW = fx[1] + (frame.width - fx[2]);
    const float capH = fy[1] + (frame.height - fy[2]);
    // Caps shrink together when the node is smaller than both caps.
    const float kx = capW > size.width && capW > 0 ? size.width / capW : 1.f;
    const float ky = capH > size.height && capH > 0 ? size.height / capH : 1.f;
    // With caps of 10 in a frame of 30, a node 100 wide gets columns at 0, 10, 90 and 100. At 12
    // wide `kx` is 0.6, the columns fall at 0, 6, 6 and 12, and the centre vanishes instead of the
    // caps overlapping.
    const float nx[4] = {0, fx[1] * kx, size.width - (frame.width - fx[2]) * kx, size.width};
    // Runs downwards from the height because frame rows count from the top and node coordinates
    // from the bottom.
    const float ny[4] = {size.height, size.height - fy[1] * ky, (frame.height - fy[2]) * ky, 0};

    const Color3B c = getColor();
    const Color4B color{c.r, c.g, c.b, opacity};
    // Sixteen grid points serve all nine quads, since neighbours share both position and texture
    // coordinates along their common edge.
    std::vector<Vertex> vertices;
    vertices.reserve(16);
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            vertices.push_back(
                {world.apply(Vec2{nx[col], ny[row]}), uvOf(fx[col], fy[row]), color});
        }
    }
    if (isOutsideVisibleArea(renderer, vertices)) return;
    std::vector<int> indices;
    indices.reserve(54);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Vertices are stored row by row, four to a row: the cell at row 1, column 2 uses 6,
            // 7, 10 and 11. Nine cells of six indices make the 54 reserved.
            const int tl = row * 4 + col, tr = tl + 1, bl = tl + 4, br = bl + 1;
            for (int i : {bl, br, tl, tl, br, tr}) indices.push_back(i);
        }
    }
    renderer.drawTriangles(frame_.texture.get(), vertices, indices);
}

}  // namespace engine
