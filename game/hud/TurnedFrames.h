// TurnedFrames: a picture painted once at evenly spaced turns over one period of its own
// symmetry (a glow of twelve like rays looks the same after a twelfth of a turn), side by side
// on one canvas. A turning picture is then drawn upright from the frame of its turn, a plain
// copy, where a turned quad would be filled texel by texel on every step. Over a background of
// one opaque colour the frames can be flattened onto it: opaque, they are copied unblended and
// hide what lies under them.
#pragma once

#include <memory>
#include <optional>

#include "engine/result.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"

class TurnedFrames {
  public:
    // `count` frames of `picture` (straight RGBA), the first upright and each turned clockwise
    // `periodDegrees / count` further than the one before, drawn over `background` when one is
    // given. What a turn carries outside the picture's own rectangle is cut off, so it suits
    // pictures whose content lies within their inscribed circle. Fails for no frames or an empty
    // picture.
    static engine::Result<TurnedFrames> create(const engine::Texture::Pixels& picture, int count,
                                               float periodDegrees,
                                               std::optional<engine::Color3B> background = {});

    int getCount() const { return count_; }
    // Frame `turn` (taken modulo the count): the picture turned clockwise by
    // turn x period / count.
    engine::SpriteFrame frame(int turn) const;
    // The bytes the frames hold in memory (a backend keeps its own copy as well).
    size_t getBytes() const;

    // `picture` (straight RGBA) turned clockwise on screen by `degrees` about its centre,
    // sampled linearly, in a rectangle of its own size.
    static engine::Texture::Pixels turned(const engine::Texture::Pixels& picture, float degrees);

  private:
    TurnedFrames(std::shared_ptr<engine::Texture> sheet, int count, int columns, engine::Size size);

    std::shared_ptr<engine::Texture> sheet_;
    int count_;
    int columns_;
    engine::Size size_;
};
