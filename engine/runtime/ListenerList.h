#pragma once
// Moved to engine/scene/ListenerList.h.
#include "engine/scene/ListenerList.h"
