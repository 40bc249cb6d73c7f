#pragma once
#include <functional>

#include "engine/scene/Action.h"
#include "engine/scene/Ref.h"

namespace Orvex {

class UIManager;

// One listener on UIManager::OnOrientationChange that a component adds when it is enabled and
// removes when it is disabled, so it listens exactly while enabled. Removing after the manager
// is gone does nothing.
class OrientationListener {
public:
    // Adds `onChange` to the scene's manager; false (and nothing added) without a manager.
    bool Add(std::function<void()> onChange);
    void Remove();
    bool Added() const { return id != 0; }

private:
    Ref<UIManager> manager;
    Action<>::Id id = 0;
};

}  // namespace Orvex
