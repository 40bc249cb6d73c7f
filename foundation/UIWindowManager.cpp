/*
 * Finds windows by name or exact class, opens and closes them, and keeps the back-button history.
 * Lookups walk `windows` in order and skip dead handles; the class-based templates end in
 * FindExact, where a null name pointer means no name filter. FindWindows searches the object tree
 * instead, so it also returns windows that are not in the list. UIWindow::SetEnabled writes the
 * history directly, and History prunes it on reading.
 */
#include "foundation/UIWindowManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneSingleton.h"

namespace Orvex {

Ref<UIWindowManager> UIWindowManager::Instance() {
    return FindInstance<UIWindowManager>();
}

Ref<UIWindow> UIWindowManager::GetWindow(std::string_view windowName) const {
    for (const Ref<UIWindow>& window : windows) {
        if (window && window->windowName == windowName) return window;
    }
    Debug::LogError("Can't find window with name: \"" + std::string(windowName) +
                    "\". Check UIWindowManager references has the window with this name.");
    return {};
}

void UIWindowManager::SetWindowEnabled(std::string_view windowName, bool state) {
    // GetWindow has already logged a failed lookup, so a miss is passed over here.
    if (const Ref<UIWindow> window = GetWindow(windowName)) window->SetEnabled(state);
}

void UIWindowManager::RefreshViews() {
    // Loops over a copy, because activating views can run code that alters `windows`.
    const std::vector<Ref<UIWindow>> listed = windows;
    for (const Ref<UIWindow>& window : listed) {
        if (window) window->UpdateViewVisibility();
    }
}

void UIWindowManager::RefreshWindowReferences() {
    // Replaces the whole list, so a window listed by hand from outside this object's subtree drops
    // out.
    windows = gameObject()->GetComponentsInChildren<UIWindow>(true);
}

std::vector<Ref<UIWindow>> UIWindowManager::FindWindows(std::string_view name) const {
    std::vector<Ref<UIWindow>> found;
    for (const Ref<UIWindow>& window : gameObject()->GetComponentsInChildren<UIWindow>(true)) {
        if (window->windowName == name) found.push_back(window);
    }
    return found;
}

std::vector<Ref<UIWindow>>& UIWindowManager::History() {
    // Erasing in place keeps the order of the live entries, so the last one is still the newest.
    // The caller gets the member itself, and changes made through the reference alter the history.
    std::erase_if(windowEnableHistory, [](const Ref<UIWindow>& window) { return !window; });
    return windowEnableHistory;
}

std::string UIWindowManager::FullNameOf(const std::type_info& type) {
    if (const TypeInfo* info = TypeRegistry::Global().Find(std::type_index(type))) return info->FullName();
    return type.name();
}

bool UIWindowManager::IsExactly(const UIWindow& window, const std::type_info& type) {
    const TypeRegistry& registry = TypeRegistry::Global();
    const TypeInfo* wanted = registry.Find(std::type_index(type));
    // UIWindow has virtual methods, so typeid on the reference gives the run-time class: a
    // subclass instance reports the subclass and does not match its base.
    const TypeInfo* actual = registry.Find(std::type_index(typeid(window)));
    // Registry entries decide only when both classes are registered; if either is missing, the C++
    // types are compared.
    if (wanted != nullptr && actual != nullptr) return wanted == actual;
    return typeid(window) == type;
}

Ref<UIWindow> UIWindowManager::FindExact(const std::type_info& type,
                                         const std::string_view* windowName) const {
    for (const Ref<UIWindow>& window : windows) {
        if (!window || !IsExactly(*window, type)) continue;
        // A null pointer accepts any name, whereas a pointer to an empty name matches only windows
        // whose name is empty.
        if (windowName == nullptr || window->windowName == *windowName) return window;
    }
    return {};
}

void UIWindowManager::SetExactEnabled(const std::type_info& type, const std::string_view* windowName,
                                      bool state) {
    if (const Ref<UIWindow> window = FindExact(type, windowName)) {
        window->SetEnabled(state);
        return;
    }
    // A failure logs two errors: this general one, then one that gives the class and, if it was
    // part of the search, the name.
    Debug::LogError("Window Set Enabled Failed!");
    LogTypeError(type, windowName);
}

void UIWindowManager::LogTypeError(const std::type_info& type, const std::string_view* windowName) {
    if (windowName == nullptr) {
        Debug::LogError("Can't find window with type: " + FullNameOf(type) +
                        ". Check UIWindowManager references has the window with this type.");
        return;
    }
    Debug::LogError("Can't find window with name: \"" + std::string(*windowName) + "\" with type of " +
                    FullNameOf(type) +
                    ". Check UIWindowManager references has the window with this type and name.");
}

// The back-button history is not registered as a field; it is built up at run time by
// UIWindow::SetEnabled.
void UIWindowManager::Reflect(TypeBuilder<UIWindowManager>& type) {
    type.Base<Behaviour>()
        .Field("currentOrientation", &UIWindowManager::currentOrientation)
        .Field("windowNames", &UIWindowManager::windowNames)
        .Field("windows", &UIWindowManager::windows)
        .Method("RefreshViews", &UIWindowManager::RefreshViews)
        .Method("EnableWindow", &UIWindowManager::EnableWindow)
        .Method("DisableWindow", &UIWindowManager::DisableWindow);
}

}  // namespace Orvex
