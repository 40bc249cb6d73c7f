/*
 * Looks windows up in a list and switches them so that at most the chosen one stays enabled. The
 * functions keep no state: the caller owns the list and passes it in, and only AddFromChildren
 * changes it. Empty entries are tolerated throughout, so a list may have gaps without shifting the
 * indices of the others.
 */
#include "foundation/WindowSelection.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "foundation/UIWindow.h"
#include "foundation/UIWindowManager.h"

namespace Orvex {

Ref<UIWindow> WindowSelection::ByName(const List& windows, std::string_view targetWindowName) {
    for (const Ref<UIWindow>& window : windows) {
        if (window && window->windowName == targetWindowName) return window;
    }
    Debug::LogError("Can't find window with name: " + std::string(targetWindowName) +
                    ". Check UIWindowManager references has the window with this name.");
    return {};
}

// The negative test comes before the cast to an unsigned size, which would turn -1 into a huge
// index. An index inside the list can still yield an empty reference when that entry is empty.
Ref<UIWindow> WindowSelection::ByIndex(const List& windows, int targetWindowIndex) {
    if (targetWindowIndex < 0 || targetWindowIndex >= static_cast<int>(windows.size())) return {};
    return windows[static_cast<std::size_t>(targetWindowIndex)];
}

Ref<UIWindow> WindowSelection::ByIndexExactly(const List& windows, int targetWindowIndex,
                                              const std::type_info& type) {
    // An index outside the list, an empty entry and a window of another type, derived ones
    // included, all end in the same error.
    const Ref<UIWindow> window = ByIndex(windows, targetWindowIndex);
    if (window && UIWindowManager::IsExactly(*window, type)) return window;
    Debug::LogError("Can't find window with index: " + std::to_string(targetWindowIndex) +
                    ". Check UIWindowManager references has the window with this index.");
    return {};
}

void WindowSelection::Select(const List& windows, int index) {
    // Works on a copy, because enabling or disabling a window can run code that changes the
    // caller's list and would invalidate the loop.
    const List listed = windows;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        // Switching follows list order: index 1 of three gives off, on, off. An index that matches
        // no entry, such as -1, disables them all.
        if (listed[i]) listed[i]->SetEnabled(static_cast<int>(i) == index);
    }
}

void WindowSelection::Select(const List& windows, const Ref<UIWindow>& selectedWindow) {
    const List listed = windows;
    for (const Ref<UIWindow>& window : listed) {
        // An empty selectedWindow equals none of the entries tested here, so it disables every
        // window.
        if (window) window->SetEnabled(window == selectedWindow);
    }
}

void WindowSelection::AddFromChildren(List& windows, const GameObject& group) {
    const Ref<Transform> parent = group.transform();
    // Looks at direct children only. New windows are appended in child order and those already
    // listed are skipped, so existing indices stay put and a repeated call adds nothing twice.
    for (int i = 0; i < parent->childCount(); ++i) {
        const Ref<UIWindow> window = parent->GetChild(i)->GetComponent<UIWindow>();
        if (window && std::find(windows.begin(), windows.end(), window) == windows.end())
            windows.push_back(window);
    }
}

}  // namespace Orvex
