/*
 * Holds one registration on the manager's orientation event, keeping the manager and the id
 * together so that it can be undone.
 */
#include "foundation/OrientationListener.h"

#include "foundation/UIManager.h"

namespace Orvex {

bool OrientationListener::Add(std::function<void()> onChange) {
    // Drops an earlier registration, so calling Add twice leaves one listener.
    Remove();
    manager = UIManager::Instance();
    if (!manager) return false;
    id = manager->OnOrientationChange += std::move(onChange);
    return true;
}

void OrientationListener::Remove() {
    if (id != 0 && manager) manager->OnOrientationChange -= id;
    id = 0;
    manager = {};
}

}  // namespace Orvex
