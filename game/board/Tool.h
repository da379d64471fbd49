// Tool: what a tap on a cell does. The numbers are the tool modes as the HUD's buttons and the
// closed cells' faces know them.
#pragma once

enum class Tool : int {
    Dig = 0,
    Flag = 1,
    Hint = 2,
};
