#pragma once
// Moved to engine/scene/Event.h.
#include "engine/scene/Event.h"
