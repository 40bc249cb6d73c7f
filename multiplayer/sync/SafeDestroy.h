#pragma once
#include "engine/scene/Ref.h"

class Component;
class GameObject;

namespace Orvex::MP {

// Removes a scene object the session no longer wants, so nothing finds it in the rest of the frame:
// detached from its parent, renamed "$disposed", deactivated, then released through the asset system
// when that made it, else destroyed. An empty or destroyed handle does nothing. Main thread.
void SafeDestroy(Ref<GameObject> object);
// Destroys the component; an empty handle does nothing. Main thread.
void SafeDestroy(Ref<Component> component);

}  // namespace Orvex::MP
