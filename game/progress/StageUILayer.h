// StageUILayer: the frame of the stage list: background, title, back button and back key.
#pragma once

#include <memory>

#include "engine/scene.h"
#include "game/shell/ButtonMap.h"
#include "game/shell/MenuHandOver.h"

namespace engine {
class EventListener;
}

class StageUILayer : public engine::Layer {
  public:
    static constexpr int kTagBack = 1;
    static constexpr engine::Color3B kBackgroundColor{250, 248, 239};

    // Tells the host that a full screen is shown.
    static std::unique_ptr<StageUILayer> create();

    // Tag 1 leaves for the main menu; other tags do nothing.
    void callback_btn(int tag);
    void gotoMain(float dt);
    engine::Node* getBackButton() const { return back_; }

    void onEnter() override;
    void onExit() override;

  private:
    StageUILayer();
    void build();
    void leave();

    ButtonMap buttons_{ButtonMap::Variant::M, *this};
    engine::Node* back_ = nullptr;
    MenuHandOver menuHandOver_{*this};
    engine::EventListener* touchListener_ = nullptr;
    engine::EventListener* keyListener_ = nullptr;
};
