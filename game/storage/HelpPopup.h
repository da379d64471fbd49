// HelpPopup: the four-page tutorial over the game board (zooming, moving, opening cells, hints),
// paged with the next button or the back key and closed with the close button or after the last
// page. It teaches the control style in use (ControlStyle): fingers, or a mouse and keys.
#pragma once

#include <array>
#include <memory>

#include "engine/event.h"
#include "engine/listening_layer.h"
#include "game/shell/ButtonMap.h"
#include "game/shell/KeyFocus.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine
class PausableRound;

class HelpPopup : public engine::ListeningLayer {
  public:
    static constexpr int kPageCount = 4;
    // Map tags: the panel takes touches without a look; close and next dim while pressed.
    static constexpr int kTagPanel = 1;
    static constexpr int kTagClose = 2;
    static constexpr int kTagNext = 3;

    // Takes its frames from the sprite-frame cache (the atlas "main.plist"); a missing frame
    // leaves that element out. Open it over the round's screen at z-order 100 with tag 110: while
    // it is on screen a parent that is a PausableRound is paused.
    static std::unique_ptr<HelpPopup> create();
    HelpPopup();

    // Shows page 0 to 3: its caption, its picture and its dot. Other numbers are ignored.
    void setPageInfo(int page);
    int getPage() const { return page_; }
    // Opened from the result popup: the round is over, so it is neither paused nor resumed. Call
    // it before adding the popup to its parent.
    void setGameoverPopup();
    bool isGameoverPopup() const { return gameoverPopup_; }

    void callback_btn(int tag);
    void setTouchObjectOpacity(engine::Node* node, float opacity);

    // Entering pauses the round it covers (unless opened from the result); leaving resumes it.
    void onEnter() override;
    void onExit() override;
    // The back key turns the page, as the next button does.
    void onBackKey() override;
    // The arrow keys and Tab move the keyboard focus over the buttons, Enter and Space press the
    // focused one; other keys as before.
    bool onKeyReleased(engine::KeyCode key) override;

  private:
    void build();
    void close();

    ButtonMap buttons_;
    KeyFocus focus_{*this, [this](int tag, engine::Node*) { callback_btn(tag); }};
    int page_ = 0;
    bool gameoverPopup_ = false;
    // The round that entering paused, so leaving resumes exactly what was paused.
    PausableRound* pausedRound_ = nullptr;
    engine::Sprite* topicText_ = nullptr;
    engine::Sprite* topicPicture_ = nullptr;
    // With a mouse and keys the caption is a text and the picture a file of its own.
    engine::Label* deskText_ = nullptr;
    engine::Sprite* deskPicture_ = nullptr;
    std::array<engine::Sprite*, kPageCount> dots_{};
};
