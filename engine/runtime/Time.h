#pragma once
// Moved to engine/core/Time.h.
#include "engine/core/Time.h"
