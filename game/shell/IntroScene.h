// IntroScene: the splash, a white screen with the maker's logo, which hands over after 2.0 s to
// the tips (first five starts), the cross-promotion scene or the main menu.
#pragma once

#include <memory>

#include "engine/scene.h"

class IntroScene : public engine::Layer {
  public:
    static constexpr const char* LOGO_FILE = "etc/CI_tellune480x800.png";
    static constexpr int kLogoZOrder = 5;
    static constexpr float kHandOverDelay = 2.0f;

    // A new scene holding only the splash layer, scaled by the screen scale.
    static std::unique_ptr<engine::Scene> createScene();
    IntroScene();

    // The one-shot hand-over, 2.0 s after the splash entered the screen.
    void gotoMain(float dt);

    void onEnter() override;
};
