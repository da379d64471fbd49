// ControlStyle: the one process-wide value, set on the main thread before the first screen.
#include "game/storage/ControlStyle.h"

namespace {

ControlStyle::Kind g_kind = ControlStyle::Kind::kTouch;

}  // namespace

ControlStyle::Kind ControlStyle::get() {
    return g_kind;
}

void ControlStyle::set(Kind kind) {
    g_kind = kind;
}
