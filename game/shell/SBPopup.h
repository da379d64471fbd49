// SBPopup: a popup built from Buttons. It claims and swallows every touch while on screen, and
// the newest open SBPopup alone turns the back key into callback_btn(nullptr, TAG_BTN::BACK).
#pragma once

#include <vector>

#include "engine/event.h"
#include "engine/scene.h"
#include "game/shell/ButtonList.h"

class Button;

class SBPopup : public engine::Layer {
  public:
    SBPopup();

    // The key-listener priority of the most recently entered SBPopup: each popup entering the
    // screen takes one less than this (the first -1, one over it -2) and gives it back on leaving.
    static int _popupGravity;

    // True while some SBPopup is on screen; the newest one stops every key release it hears,
    // before any screen hears it.
    static bool isAnyOpen() { return !openPopups_.empty(); }

    // The caller adds the button to this popup's subtree itself; it must stay there while the
    // popup lives. Null is ignored.
    void addButton(Button* button);
    virtual void callback_btn(Button* button, TAG_BTN tag);
    void cancelTouch();
    bool isTouchProcessing() const { return buttons_.isTouchProcessing(); }

    void onEnter() override;
    void onExit() override;

  private:
    void onKeyReleased(engine::KeyCode key);

    // Open popups in the order they entered; the last one is on top.
    static std::vector<SBPopup*> openPopups_;

    ButtonList buttons_{ButtonList::ParentRank::ExceptPopupLayer};
    engine::EventListener* touchListener_ = nullptr;
    engine::EventListener* keyListener_ = nullptr;
};
