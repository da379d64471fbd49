// SceneFlow: the hand-overs between the start-up screens, including those that stand in for
// screens not built yet (terms, consent, cross-promotion). Each says what it shows now.
#pragma once

#include <memory>

namespace engine {
class Scene;
}

class SceneFlow {
  public:
    // The terms agreement scene. Not built yet: the splash stands in for it.
    static std::unique_ptr<engine::Scene> termsScene();
    // The privacy consent scene. Not built yet: the splash stands in for it.
    static std::unique_ptr<engine::Scene> consentScene();

    // After the splash (from the sixth start) and the tips screen: to the cross-promotion scene
    // when it has content to show, otherwise to the main menu.
    static void goPastTips();
    // Changes to the cross-promotion scene. Not built yet (and it never has content): goes to
    // the main menu instead.
    static void goToMoreGames();
};
