// SceneFlow: every change of the running scene, in one place: to the main menu, a round, the
// stage list, the time-attack classes, the tips, the splash, the consent screen, and the
// hand-overs after the splash and the tips, including the one that stands in for the
// cross-promotion scene, not built yet. Each change takes effect between frames.
#pragma once

class SceneFlow {
  public:
    static void goToMainMenu();
    // A new round for the session's mode and the current level (or the online map level).
    static void goToRound();
    static void goToStageList();
    static void goToTimeAttack();
    static void goToTips();
    static void goToSplash();
    static void goToConsent();
    // Opens the invitation dialog on top of whatever the running screen shows (not twice).
    static void openInvitation();
    // After the splash (from the sixth start) and the tips screen: to the cross-promotion scene
    // when it has content to show, otherwise to the main menu.
    static void goPastTips();
    // Changes to the cross-promotion scene. Not built yet (and it never has content): goes to
    // the main menu instead.
    static void goToMoreGames();
};
