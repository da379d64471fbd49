// NineSliceSprite: an image or atlas frame stretched to any size while its corners keep their
// size; the cap insets mark the stretchable centre.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "engine/node.h"
#include "engine/renderer.h"
#include "engine/sprite_frame.h"

namespace engine {

class NineSliceSprite : public Node {
  public:
    // capInsets: the centre rectangle in the frame's pixels (top-left origin); an empty rectangle
    // takes the middle third each way. The content size starts as the frame's size. A trimmed
    // frame is sliced as its trimmed rectangle (pack nine-slice art untrimmed).
    NineSliceSprite(SpriteFrame frame, Rect capInsets);

    // Empty handle when the frame name is unknown or the file unreadable.
    static std::unique_ptr<NineSliceSprite> createWithSpriteFrameName(std::string_view name,
                                                                      Rect capInsets = {});
    static std::unique_ptr<NineSliceSprite> create(std::string_view file, Rect capInsets = {});

    void setCapInsets(Rect capInsets);
    Rect getCapInsets() const { return insets_; }
    // The size drawn; same as setContentSize.
    void setPreferredSize(Size size) { setContentSize(size); }

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) override;

  private:
    // Texture coordinates of a point of the frame (frame pixels, top-left origin).
    Vec2 uvOf(float fx, float fy) const;

    SpriteFrame frame_;
    Rect insets_;
};

}  // namespace engine
