// DemoScene: one screen that exercises the drawing side of the engine — colour layers, sprites,
// an atlas batch behind a clip rectangle, a nine-slice button, labels, a scroll view and actions.
// It is shown until the game's own start-up takes over.
#pragma once

#include <memory>

#include "engine/scene.h"

class DemoScene : public engine::Scene {
  public:
    // Commands the headless run performs when none are given.
    static constexpr const char* kDefaultHeadlessScript =
        "wait 0.1\n"
        "shot demo_start\n"
        "tap 130,200\n"
        "tap 130,200\n"
        "pinch 240,490,40,120\n"
        "wait 1.2\n"
        "shot demo_running\n"
        "drag 380,220,380,290\n"
        "shot demo_scrolled\n";

    static std::unique_ptr<DemoScene> create();
    void onEnter() override;

  private:
    void buildBoard();
    void buildButton();
    void buildTexts();
    void buildScrollList();
    void buildMovers();
};
