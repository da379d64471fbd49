// ScreenRect: a rectangle of one colour over the whole screen (a popup's dimmer, a result's
// backdrop). Placed at the centre of the 480 x 800 design and scaled by the background scale; on
// a screen wider than the design (the round laid out to a wide window) it widens to the screen,
// about that centre, which a popup centred on the screen puts in the screen's middle.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/sprite.h"

class ScreenRect : public engine::Sprite {
  public:
    static std::unique_ptr<ScreenRect> create(engine::Color3B colour, uint8_t opacity);

    void onDesignSize(engine::Size design) override;
};
