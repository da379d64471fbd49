// Puts an empty scene on screen: the first scene when none runs, otherwise in place of the running
// one, and runs one frame so that the change has taken effect.
#pragma once

#include <memory>

#include "engine/director.h"
#include "engine/scene.h"

inline void showEmptyScene(float frame) {
    engine::Director* director = engine::Director::getInstance();
    if (director->getRunningScene() == nullptr) {
        director->runWithScene(std::make_unique<engine::Scene>());
    } else {
        director->replaceScene(std::make_unique<engine::Scene>());
    }
    director->stepFrame(frame);
}
