// SafeStartHook: the solver's generator installed as the board's.
#include "host/desktop/SafeStartHook.h"

#include "game/board/SafeStart.h"
#include "solver/safe_start_mines.h"

void installSafeStart(bool enabled) {
    SafeStart::install(&solver::safeStartMines);
    SafeStart::setEnabled(enabled);
}
