// SceneFlow: the hand-overs after the splash and the tips, including the one that stands in for
// the cross-promotion scene, not built yet. Each says what it shows now.
#pragma once

class SceneFlow {
  public:
    // After the splash (from the sixth start) and the tips screen: to the cross-promotion scene
    // when it has content to show, otherwise to the main menu.
    static void goPastTips();
    // Changes to the cross-promotion scene. Not built yet (and it never has content): goes to
    // the main menu instead.
    static void goToMoreGames();
};
