// HelpTopic: the four things the tutorial and the tips screen teach (zooming the board, moving
// it, opening cells, hints) in both control styles. For touch the captions are pictures; for a
// mouse and keys they are texts of the text table, so they read in every language the table
// has, beside pictures of their own (files under "tip/").
#pragma once

#include <memory>
#include <string_view>

#include "engine/types.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

struct HelpTopic {
    enum Id { kScale, kMove, kOpen, kItem, kCount };

    std::string_view captionFrame;  // the tutorial's caption, an atlas frame (touch)
    std::string_view tipFile;       // the tips screen's caption, an image file (touch)
    std::string_view pictureFrame;  // the picture, an atlas frame (touch)
    const char* textKey;            // the caption's text-table key (mouse and keys)
    std::string_view pictureFile;   // the picture, an image file (mouse and keys)

    static const HelpTopic& of(Id id);

    // A caption label of the mouse-and-keys text, centred, wrapped in `width` and made smaller
    // until it is no taller than `height`.
    std::unique_ptr<engine::Label> makeText(float width, float height) const;
    // Shows this topic's text on a label made by makeText.
    void showText(engine::Label& label, float height) const;
    // Shows this topic's mouse-and-keys picture on a sprite; one that cannot be read leaves the
    // sprite as it was.
    void showPicture(engine::Sprite& sprite) const;
};
