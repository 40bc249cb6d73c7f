/*
 * Keeps a list of windows and hands each lookup, selection and child search on to WindowSelection,
 * which works on that list. The list is public, so it can be filled directly or through
 * GetWindowsFromChildren.
 */
#pragma once
#include "foundation/UIWindow.h"
#include "foundation/WindowSelection.h"

namespace Orvex {

// A window that shows one of its child windows at a time.
class UIWindowSelectGroup : public UIWindow {
public:
    std::vector<Ref<UIWindow>> windows;

    Ref<UIWindow> GetWindow(std::string_view targetWindowName) const {
        return WindowSelection::ByName(windows, targetWindowName);
    }
    Ref<UIWindow> GetWindow(int targetWindowIndex) const {
        return WindowSelection::ByIndex(windows, targetWindowIndex);
    }
    template <class T>
    Ref<T> GetWindow(int targetWindowIndex) const {
        // typeid(T) passes the wanted type on as a run-time value; RefCast then gives the caller a
        // typed reference.
        return RefCast<T>(WindowSelection::ByIndexExactly(windows, targetWindowIndex, typeid(T)));
    }
    void SelectWindow(int index) { WindowSelection::Select(windows, index); }
    void SelectWindow(Ref<UIWindow> selectedWindow) { WindowSelection::Select(windows, selectedWindow); }
    void GetWindowsFromChildren() { WindowSelection::AddFromChildren(windows, *gameObject()); }

    static void Reflect(TypeBuilder<UIWindowSelectGroup>& type);
};

}  // namespace Orvex
