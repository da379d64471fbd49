// AgreeScene: the terms screen shown at start to Korean-speaking players until they accept: two
// long texts in scrolling panels, each with a check box. Ticking both records the acceptance and
// goes on to the consent screen or the splash.
#pragma once

#include <array>
#include <memory>

#include "engine/listening_layer.h"
#include "engine/plist.h"
#include "game/shell/ButtonMap.h"

namespace engine {
class Label;
class ScrollView;
class Sprite;
}  // namespace engine

class AgreeScene : public engine::ListeningLayer {
  public:
    static constexpr const char* kTextsFile = "res/agree/agree_k.xml";
    static constexpr const char* kPanelFile = "res/agree/popup.png";
    static constexpr const char* kBoxFile = "res/agree/notice_check_00.png";
    static constexpr const char* kTickFile = "res/agree/notice_check_01.png";
    // The terms paragraphs are agree_content_0 to _60, the second text's user_content_0 to _19.
    static constexpr int kTermsParagraphs = 61;
    static constexpr int kUserParagraphs = 20;
    // Map tags of the two check boxes.
    static constexpr int kTagTermsBox = 2;
    static constexpr int kTagUserBox = 3;

    // A new scene holding one terms screen, scaled by the screen scale.
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<AgreeScene> create();

    // A check box's tag ticks or unticks it, then checkAgree runs; other tags do nothing.
    void callback_btn(int tag);
    // With both boxes ticked: stores the acceptance and goes on to the consent screen when it is
    // wanted, otherwise to the splash.
    void checkAgree();

    bool isTicked(int tag) const;
    engine::Sprite* getBox(int tag) const;
    // The panels' scroll views (0 upper, 1 lower) and the last label each was built with.
    engine::ScrollView* getScroll(int panel) const { return panels_[panel].scroll; }
    engine::Label* getLastLabel(int panel) const { return panels_[panel].lastLabel; }

    // The back key ends the application.
    void onBackKey() override;

  private:
    struct CheckBox {
        engine::Sprite* box = nullptr;
        engine::Sprite* tick = nullptr;
        bool ticked = false;
    };
    // Scrolls the panel whose text lies under `at`; false when none does.
    bool scrollByWheel(engine::Vec2 at, float notches);
    struct Panel {
        engine::ScrollView* scroll = nullptr;
        engine::Label* lastLabel = nullptr;
    };

    AgreeScene();
    void build();
    // A panel centred at `at` whose scroll view shows the texts `format` % count-1 down to 0,
    // the first paragraph at the top.
    Panel addPanel(engine::Vec2 at, const char* format, int count);
    CheckBox addCheckBox(engine::Vec2 at, int tag);
    const CheckBox* boxOf(int tag) const;
    CheckBox* boxOf(int tag);

    engine::PlistValue texts_;
    ButtonMap buttons_{ButtonMap::Variant::A, *this};
    std::array<Panel, 2> panels_{};
    CheckBox termsBox_;
    CheckBox userBox_;
    bool agreed_ = false;
};
