#pragma once
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"

template <class T>
class TypeBuilder;

namespace Orvex {

class UIWindowView;

// A screen, panel or popup: a named object with one view per orientation, opened and closed
// events and an optional place in the back-button history.
//
// SetEnabled(bool) is the window's open and close, a virtual slot that deliberately hides
// Behaviour::SetEnabled (the component switch). Reach the component switch only as
// Behaviour::SetEnabled; the registry's "enabled" property stays on it, while the method
// "SetEnabled" that scene listeners call opens and closes the window through its override.
class UIWindow : public Behaviour {
public:
    bool registerOnHistory = false;  // set in the scene; nothing reads it
    std::string windowName;
    std::vector<Ref<UIWindowView>> views;
    Event<> onWindowOpened;
    Event<> onWindowClosed;
    bool useBackButton = false;            // joins the back-button history while open
    Event<> onBackPressed;                 // raised by a back press while this is the newest history entry
    std::vector<Ref<Transform>> _parents;  // ancestors, nearest first (RefreshParents)

    // True while the window's object is active in the scene (kept by OnEnable and OnDisable).
    UIWindow() { SetFrameSteps(FrameSteps::None); }

    bool IsWindowActive() const { return windowActive; }
    void SetIsWindowActive(bool value) { windowActive = value; }

    // Opens (activates the object) or closes the window, shows the view of the current
    // orientation and keeps the back-button history: every open appends, every close removes the
    // oldest occurrence, even when the object's activity did not change.
    virtual void SetEnabled(bool state);
    // Each view active exactly when its orientation is the manager's current one.
    void UpdateViewVisibility();
    void ToggleWindow() { SetEnabled(!IsWindowActive()); }
    void RefreshParents();
    // Ancestors nearest first: windows through SetEnabled(true) (unless the flag), others activated.
    void EnableAllParents(bool enableWindowsWithoutNotify);
    // Closes sourceWindow, opens this one and registers the swap back as the back action.
    void SwitchToWindow(Ref<UIWindow> sourceWindow);
    // Closes this window, opens targetWindow and registers the swap back as the back action.
    void SwitchFromWindow(Ref<UIWindow> targetWindow);
    const std::vector<std::string>& GetWindowNames() const;

    static void Reflect(TypeBuilder<UIWindow>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool windowActive = false;
};

}  // namespace Orvex
