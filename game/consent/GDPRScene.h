// GDPRScene: the privacy consent screen shown at start when consent is required. The player
// agrees (on to the splash), opens the details page, or leaves the application.
#pragma once

#include <memory>

#include "engine/types.h"
#include "game/shell/SBLayer.h"

namespace engine {
class Scene;
}

class GDPRScene : public SBLayer {
  public:
    static constexpr const char* kBoardFile = "res/gdpr/board.webp";
    static constexpr const char* kTitleFile = "res/gdpr/title_gdpr.webp";
    static constexpr const char* kContentFile = "res/gdpr/content_gdpr.webp";
    // Where the text goes, as fractions of the window size.
    static constexpr engine::Vec2 kContentAt{0.5f, 0.58f};
    static constexpr const char* kCloseFile = "res/gdpr/bt_close.webp";
    static constexpr const char* kDetailFile = "res/gdpr/learnmore.webp";
    static constexpr const char* kAgreeFile = "res/gdpr/bt_agree_a.webp";

    // A new scene holding one consent screen, scaled by the screen scale.
    static std::unique_ptr<engine::Scene> createScene();
    // Builds the screen and tells the host a consent question is shown.
    GDPRScene();

    // 0 details page, 23 agree (then the splash), 24 close and 1 (back key) end the application.
    void callback_btn(Button* button, TAG_BTN tag) override;

  private:
    void addButton(const char* file, float x, float y, TAG_BTN tag);
};
