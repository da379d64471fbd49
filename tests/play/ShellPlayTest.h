// Shared fixture of the play tests of the main menu and the choice dialog: English texts on an
// English device, the menu shown as a player finds it, and where the dialog's buttons are drawn.
#pragma once

#include "game/shell/PopupType.h"
#include "tests/play/PlayTest.h"

class ChoicePopup;
class MainLayer;

namespace playtest {

// The choice dialog's yes and no buttons.
inline constexpr engine::Vec2 kDialogYes{320.f, 80.f};
inline constexpr engine::Vec2 kDialogNo{160.f, 80.f};
// The quit dialog's buttons sit apart, with the more-games picture between them.
inline constexpr engine::Vec2 kQuitYes{390.f, 80.f};
inline constexpr engine::Vec2 kQuitNo{90.f, 80.f};
inline constexpr engine::Vec2 kQuitMoreGames{240.f, 80.f};
// The main menu's back button, which asks to quit.
inline constexpr engine::Vec2 kMenuBack{39.f, 691.f};

// The main menu of the running scene; the running scene must be the menu's.
MainLayer& shownMenu();

class ShellPlayTest : public PlayTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Shows a new main menu and runs its first frame (the achievement check when signed in),
    // then forgets the host messages and sounds so far.
    MainLayer& showMenu();
    // The choice dialog of a kind wherever it is open, or nullptr.
    ChoicePopup* dialog(PopupType type) const;
};

}  // namespace playtest
