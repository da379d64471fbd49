// Every action of the engine in one include: timed properties, instants, easing, compounds and
// frame animation.
#pragma once

#include "engine/action.h"
#include "engine/action_animate.h"
#include "engine/action_compound.h"
#include "engine/action_ease.h"
#include "engine/action_instant.h"
#include "engine/action_interval.h"
