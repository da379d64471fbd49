// SpriteBatchNumber: a non-negative whole number drawn as a row of digit pictures from the atlas.
// The digit sprites live in a batch node the caller owns, so every number on a screen shares one
// draw call; this node only keeps the digit list and the layout.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/node.h"
#include "engine/types.h"

namespace engine {
class Sprite;
}

// The row is centred on its position with one digit width between neighbouring centres. Digit
// frames are named prefix + the digit's value as two decimals + ".png" ("num07.png"). The caller
// keeps the number in its own tree and drops it together with the batch node: the number does
// not own its digits, and the batch node must outlive every rebuild.
class SpriteBatchNumber : public engine::Node {
  public:
    static constexpr int kDigitTag = 88;
    static constexpr uint8_t kDigitOpacity = 225;
    // Longer texts and prefixes are cut to these lengths.
    static constexpr std::size_t kMaxTextLength = 19;
    static constexpr std::size_t kMaxFrameNameLength = 51;

    static std::unique_ptr<SpriteBatchNumber> create(std::string_view text, float x, float y,
                                                     float width, float height, int zOrder,
                                                     std::string_view prefix, engine::Node* batch);
    // A negative value is shown as 0.
    static std::unique_ptr<SpriteBatchNumber> create(int value, float x, float y, float width,
                                                     float height, int zOrder,
                                                     std::string_view prefix, engine::Node* batch);

    SpriteBatchNumber() = default;
    // Stores the values and lays the digits out; replaces the digits of an earlier layout.
    void init(std::string_view text, engine::Vec2 position, engine::Size size, int zOrder,
              std::string_view prefix, engine::Node* batch);

    // Replaces every digit sprite with new ones built from the stored values.
    void makeNumSprite();
    void setNum(int value);
    // As setNum(value), with new digits drawn at this z-order in the batch.
    void setNum(int value, int zOrder);
    // Shifts the digits by (point - stored position) without rebuilding them.
    void setPositionNum(engine::Vec2 point);
    // The stored position becomes `point` at once; each digit glides there over `duration`,
    // starting from wherever it is now. An earlier glide keeps running.
    void moveTo(float duration, engine::Vec2 point);
    void moveTo(float duration, float x, float y) { moveTo(duration, engine::Vec2{x, y}); }
    void setVisibleNum(bool visible);

    const std::string& getText() const { return text_; }
    engine::Vec2 getNumPosition() const { return position_; }
    const std::vector<engine::Sprite*>& getDigitSprites() const { return digits_; }

  private:
    void setText(std::string_view text);
    void setText(int value);
    std::string frameName(char digit) const;

    std::vector<engine::Sprite*> digits_;
    engine::Node* batch_ = nullptr;
    std::string text_;
    std::string prefix_;
    engine::Vec2 position_;
    engine::Size digitSize_;
    int zOrder_ = 0;
};
