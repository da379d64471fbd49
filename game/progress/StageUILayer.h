// StageUILayer: the frame of the stage list: background, title, back button and back key.
#pragma once

#include <memory>

#include "engine/listening_layer.h"
#include "game/shell/ButtonMap.h"
#include "game/shell/MenuHandOver.h"

class StageUILayer : public engine::ListeningLayer {
  public:
    static constexpr int kTagBack = 1;
    static constexpr engine::Color3B kBackgroundColor{250, 248, 239};

    // Tells the host that a full screen is shown.
    static std::unique_ptr<StageUILayer> create();

    // Tag 1 leaves for the main menu; other tags do nothing.
    void callback_btn(int tag);
    static void gotoMain(float dt);
    engine::Node* getBackButton() const { return back_; }

    // The back key leaves for the main menu (no click).
    void onBackKey() override;
    // The arrow keys, Tab, Enter and Space go to the list (StageScene::onKey).
    bool onKeyReleased(engine::KeyCode key) override;
    // True once the back button or key has started the hand-over to the main menu.
    bool isLeaving() const { return menuHandOver_.isUnderway(); }

  private:
    StageUILayer();
    void build();
    void leave();

    ButtonMap buttons_{ButtonMap::Variant::M, *this};
    engine::Node* back_ = nullptr;
    MenuHandOver menuHandOver_;
};
