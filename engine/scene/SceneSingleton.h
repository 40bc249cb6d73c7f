#pragma once
#include "engine/scene/Find.h"

// The one component of a kind in the loaded scenes: the cached handle while its component lives,
// else the first active T (or subclass, or for an interface T the first component implementing
// it) found, which is then cached. Empty when there is none. A role is reached this way, as
// FindInstance<TrafficRole>(), rather than through a SceneSingleton base, so that a component
// implementing several roles never inherits two `Instance()`.
template <class T>
Ref<T> FindInstance() {
    static Ref<T> cached;
    if (!cached) cached = FindObjectOfType<T>(false);
    return cached;
}

// Gives a component class a static `Instance()` (see FindInstance):
//   class GameManager : public Behaviour, public SceneSingleton<GameManager> { ... };
//   GameManager::Instance()->StartRun();
template <class T>
class SceneSingleton {
public:
    static Ref<T> Instance() { return FindInstance<T>(); }
};
