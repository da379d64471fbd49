// ChoicePopup: the game's modal yes/no dialog. Its kind (a PopupType) decides its text and what
// the yes button does: quit the application, leave the round, restart it, accept an online
// invitation, open the store page for a review, or go on with a round kept from the last run
// (whose no removes it).
#pragma once

#include <memory>

#include "engine/listening_layer.h"
#include "game/shell/ButtonMap.h"
#include "game/shell/KeyFocus.h"
#include "game/shell/MenuHandOver.h"
#include "game/shell/PopupType.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

// Added to its opener at z-order 100 with its kind as tag, right after setType. It dims the
// screen and swallows every touch; the no button and the back key close it, except once yes to
// leaving the round is under way (the menu follows then, whatever the player presses).
class ChoicePopup : public engine::ListeningLayer {
  public:
    // Map tags.
    static constexpr int kTagYes = 2;
    static constexpr int kTagNo = 3;
    static constexpr int kTagMoreGames = 4;

    // The game's own store page, for the review.
    static constexpr const char* kStorePackage = "com.tellune.dellwick";
    // The board an accepted invitation plays.
    static constexpr int kInvitationLevel = 500;

    static constexpr const char* kNoText = "load fail";

    // The dialog without a kind: the label reads "load fail". Tells the host a dialog opens.
    static std::unique_ptr<ChoicePopup> create();
    // A dialog of the kind, ready to be added to its opener with the kind as tag.
    static std::unique_ptr<ChoicePopup> create(PopupType type);

    // Stores the kind and shows its text; the quit dialog also gets the more-games picture
    // between its buttons. A kind without a text keeps "load fail".
    void setType(PopupType type);
    PopupType getType() const { return type_; }

    // The yes button (tag 2) and the more-games picture (tag 4) of a kind.
    void callback_btn(PopupType type, int tag);
    // Tells the host the dialog closes and a full screen shows again, clicks, and removes it.
    void close_popup();
    // Leaves the match when online, then shows the main menu.
    static void gotoMain(float dt);
    // Online: gives the round up (the board ends it as lost on its next frame). Otherwise the
    // same level starts afresh.
    void retryGame();
    void quitApplication();

    engine::Label* getLabel() const { return label_; }
    engine::Sprite* getYesButton() const { return yesButton_; }
    engine::Sprite* getNoButton() const { return noButton_; }
    engine::Sprite* getMoreGamesButton() const { return moreGames_; }

    // Closes the dialog as no does.
    void onBackKey() override;
    // The arrow keys and Tab move the keyboard focus over the answers; Enter and Space press the
    // focused one. Before the focus shows Enter and Y answer yes; N answers no; the back key as
    // onBackKey.
    bool onKeyReleased(engine::KeyCode key) override;
    // Tells the host the dialog has closed, however it goes (also with its scene).
    void onExit() override;

  private:
    ChoicePopup();
    void build();
    void onPress(int tag);

    ButtonMap buttons_{ButtonMap::Variant::B, *this};
    KeyFocus focus_{*this, [this](int tag, engine::Node*) { onPress(tag); }};
    PopupType type_{};
    engine::Label* label_ = nullptr;
    engine::Sprite* yesButton_ = nullptr;
    engine::Sprite* noButton_ = nullptr;
    engine::Sprite* moreGames_ = nullptr;
    MenuHandOver menuHandOver_;
};
