// GDPRPopup: the consent notice opened from the settings by a player who agreed before. The
// player keeps the agreement or withdraws it; a withdrawal asks once more, is stored, and ends
// the application.
#pragma once

#include <memory>

#include "game/shell/SBPopup.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class GDPRPopup : public SBPopup {
  public:
    static constexpr const char* kTitleNoticeFile = "res/gdpr/title_notice.webp";
    static constexpr const char* kContentNoticeFile = "res/gdpr/content_notice.webp";
    static constexpr const char* kAgreeFile = "res/gdpr/bt_agree_b.webp";
    static constexpr const char* kDisagreeFile = "res/gdpr/bt_disagree.webp";
    static constexpr const char* kYesFile = "res/gdpr/bt_yes.webp";
    static constexpr const char* kNoFile = "res/gdpr/bt_no.webp";
    // A withdrawal is stored at once; the application ends this much later.
    static constexpr float kQuitDelay = 0.3f;

    static std::unique_ptr<GDPRPopup> create();

    // First step: 23 (agree or close) closes, 24 (disagree) asks for confirmation. Confirmation
    // step: 23 (yes) withdraws and ends the application 0.3 s later, 24 (no) closes. 0 opens the
    // details page and 1 (back key) closes in either step.
    void callback_btn(Button* button, TAG_BTN tag) override;
    // Ends the application.
    static void quitApp(float dt);

    bool isConfirming() const { return confirming_; }
    Button* getCloseButton() const { return close_; }
    Button* getAgreeButton() const { return agree_; }
    Button* getDisagreeButton() const { return disagree_; }
    engine::Sprite* getTitle() const { return title_; }
    engine::Sprite* getContent() const { return content_; }
    engine::Label* getHostText() const { return hostText_; }

  private:
    GDPRPopup() = default;
    void build();
    Button* addButton(const char* file, float x, float y, TAG_BTN tag);
    void askForConfirmation();

    engine::Sprite* title_ = nullptr;
    engine::Sprite* content_ = nullptr;
    engine::Label* hostText_ = nullptr;
    Button* close_ = nullptr;
    Button* agree_ = nullptr;
    Button* disagree_ = nullptr;
    bool confirming_ = false;
    bool quitting_ = false;
};
