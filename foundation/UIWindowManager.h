#pragma once
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "foundation/UIWindow.h"
#include "foundation/UIWindowOrientation.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// The scene's registry of windows: finds them by name or exact class, opens and closes them and
// holds the current orientation and the back-button history.
//
// - Every lookup searches `windows` in list order; the first live match wins. A failed lookup
//   logs its error text and returns an empty handle.
// - Class lookups match the exact class (a subclass does not match), compared by registry type.
// - The history holds handles: a destroyed window drops out when the history is read. A window
//   closed by other means than SetEnabled (an ancestor deactivated) stays in it.
class UIWindowManager : public Behaviour {
public:
    UIWindowOrientation currentOrientation = UIWindowOrientation::Undefined;
    std::vector<std::string> windowNames;
    std::vector<Ref<UIWindow>> windows;
    std::vector<Ref<UIWindow>> windowEnableHistory;  // open back-button windows, newest last

    static Ref<UIWindowManager> Instance();

    Ref<UIWindow> GetWindow(std::string_view windowName) const;
    template <class T>
    Ref<T> GetWindow() const {
        if (Ref<UIWindow> found = FindExact(typeid(T), nullptr)) return RefCast<T>(found);
        LogTypeError(typeid(T), nullptr);
        return {};
    }
    template <class T>
    Ref<T> GetWindow(std::string_view windowName) const {
        if (Ref<UIWindow> found = FindExact(typeid(T), &windowName)) return RefCast<T>(found);
        LogTypeError(typeid(T), &windowName);
        return {};
    }
    Ref<UIWindow> BaseWindow() const { return GetWindow("Base"); }

    void SetWindowEnabled(std::string_view windowName, bool state);
    void EnableWindow(std::string windowName) { SetWindowEnabled(windowName, true); }
    void DisableWindow(std::string windowName) { SetWindowEnabled(windowName, false); }
    template <class T>
    void SetWindowEnabled(bool state) {
        SetExactEnabled(typeid(T), nullptr, state);
    }
    template <class T>
    void SetWindowEnabled(std::string_view windowName, bool state) {
        SetExactEnabled(typeid(T), &windowName, state);
    }
    void RefreshViews();
    // Editor maintenance: every window on this object and below (inactive included), tree order.
    void RefreshWindowReferences();
    std::vector<Ref<UIWindow>> FindWindows(std::string_view name) const;

    // The history without destroyed entries (they are dropped here).
    std::vector<Ref<UIWindow>>& History();

    // The registry's full name of a class ("Orvex.UIWindow"), or the C++ name when unregistered.
    static std::string FullNameOf(const std::type_info& type);
    // True when the window's run-time class is exactly `type`.
    static bool IsExactly(const UIWindow& window, const std::type_info& type);

    static void Reflect(TypeBuilder<UIWindowManager>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }

private:
    Ref<UIWindow> FindExact(const std::type_info& type, const std::string_view* windowName) const;
    void SetExactEnabled(const std::type_info& type, const std::string_view* windowName, bool state);
    static void LogTypeError(const std::type_info& type, const std::string_view* windowName);
};

}  // namespace Orvex
