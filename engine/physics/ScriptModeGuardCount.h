#pragma once

namespace Physics {

// How many script-mode guards (Physics.h) are alive now; tools and tests read it.
int ScriptModeGuardCount();

}  // namespace Physics
