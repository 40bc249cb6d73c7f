#pragma once
// Moved to engine/scene/Action.h.
#include "engine/scene/Action.h"
