// SafeStartHook: the desktop's fair-start rule, wired to the solver's layout generator (the game
// core reaches the solver only through SafeStart's hook).
#pragma once

// Installs the solver's generator and turns the rule on or off (host.ini's safe_start).
void installSafeStart(bool enabled);
