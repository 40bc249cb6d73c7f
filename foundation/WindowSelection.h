#pragma once
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/scene/Ref.h"

class GameObject;

namespace Orvex {

class UIWindow;

// The selection operations shared by the select groups (plain and responsive) over their list
// of child windows.
struct WindowSelection {
    using List = std::vector<Ref<UIWindow>>;

    // First entry with that name, else the (unquoted) name error and empty.
    static Ref<UIWindow> ByName(const List& windows, std::string_view targetWindowName);
    // The entry at the index, or empty (no log) outside the list.
    static Ref<UIWindow> ByIndex(const List& windows, int targetWindowIndex);
    // The entry at the index when it is exactly of `type`, else the index error and empty.
    static Ref<UIWindow> ByIndexExactly(const List& windows, int targetWindowIndex,
                                        const std::type_info& type);
    static void Select(const List& windows, int index);
    static void Select(const List& windows, const Ref<UIWindow>& selectedWindow);
    static void AddFromChildren(List& windows, const GameObject& group);
};

}  // namespace Orvex
