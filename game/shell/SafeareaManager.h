// SafeareaManager: the screen scale applied to every scene's root layer and the background scale
// applied to every full-screen background; both stay (1, 1) unless a device needs a correction.
#pragma once

#include "engine/types.h"

class SafeareaManager {
  public:
    static SafeareaManager* getInstance();

    void setScreenScale(engine::Vec2 scale) { screenScale = scale; }
    void setBgScale(engine::Vec2 scale) { bgScale = scale; }
    engine::Vec2 getScreenScale() const { return screenScale; }
    engine::Vec2 getBgScale() const { return bgScale; }

  private:
    SafeareaManager() = default;
    engine::Vec2 screenScale{1.f, 1.f};
    engine::Vec2 bgScale{1.f, 1.f};
};
