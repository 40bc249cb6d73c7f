/*
 * Opens and closes a window by activating its object, and keeps its views, events and back-button
 * history in step. SetEnabled is the central path: activity first, then the view for the manager's
 * orientation, then the history if the window uses the back button. The active flag and the opened
 * and closed events come from OnEnable and OnDisable instead. The two switch methods build on
 * SetEnabled and register their own reversal.
 */
#include "foundation/UIWindow.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "foundation/BackButtonHistoryManager.h"
#include "foundation/UIWindowManager.h"
#include "foundation/UIWindowView.h"

namespace Orvex {

void UIWindow::SetEnabled(bool state) {
    if (!IsAlive()) return;
    gameObject()->SetActive(state);
    UpdateViewVisibility();
    if (!useBackButton) return;
    const Ref<UIWindowManager> manager = UIWindowManager::Instance();
    if (!manager) return;
    auto& history = manager->windowEnableHistory;
    if (state) {
        history.emplace_back(this);
        return;
    }
    const Ref<UIWindow> self(this);
    // Removes one entry per close: with a history of A, B, A, closing A leaves B, A, so a window
    // opened twice stays listed until its second close.
    if (const auto it = std::find(history.begin(), history.end(), self); it != history.end())
        history.erase(it);
}

void UIWindow::UpdateViewVisibility() {
    for (const Ref<UIWindowView>& view : views) {
        if (!view) continue;
        const Ref<UIWindowManager> manager = UIWindowManager::Instance();
        const UIWindowOrientation current =
            manager ? manager->currentOrientation : UIWindowOrientation::Undefined;
        // A view marked Undefined stays hidden even when the current orientation is Undefined too,
        // so without a manager no view is shown.
        const bool shown =
            view->orientation != UIWindowOrientation::Undefined && view->orientation == current;
        view->gameObject()->SetActive(shown);
    }
}

void UIWindow::RefreshParents() {
    _parents.clear();
    for (Ref<Transform> parent = transform()->parent(); parent; parent = parent->parent())
        _parents.push_back(parent);
}

void UIWindow::EnableAllParents(bool enableWindowsWithoutNotify) {
    RefreshParents();
    // Loops over a copy, because SetEnabled runs listeners that may call RefreshParents and
    // rebuild `_parents`.
    const std::vector<Ref<Transform>> parents = _parents;
    for (const Ref<Transform>& parent : parents) {
        if (!parent) continue;
        const Ref<UIWindow> window = parent->GetComponent<UIWindow>();
        // With the flag set, a parent window is activated directly, which skips its view update
        // and its history entry.
        if (window && !enableWindowsWithoutNotify) {
            window->SetEnabled(true);
        } else {
            parent->gameObject()->SetActive(true);
        }
    }
}

void UIWindow::SwitchToWindow(Ref<UIWindow> sourceWindow) {
    if (sourceWindow) sourceWindow->SetEnabled(false);
    SetEnabled(true);
    const Ref<BackButtonHistoryManager> back = BackButtonHistoryManager::Instance();
    if (!back) return;
    const Ref<UIWindow> self(this);
    // If B replaced A, the back action calls A's SwitchToWindow with B: B closes, A opens, and the
    // opposite swap is registered in turn.
    back->AddToBackButton(
        [sourceWindow, self] {
            if (sourceWindow) sourceWindow->SwitchToWindow(self);
        },
        false, false);
}

void UIWindow::SwitchFromWindow(Ref<UIWindow> targetWindow) {
    SetEnabled(false);
    if (targetWindow) targetWindow->SetEnabled(true);
    const Ref<BackButtonHistoryManager> back = BackButtonHistoryManager::Instance();
    if (!back) return;
    const Ref<UIWindow> self(this);
    // Handles are captured, so if the target is destroyed before the back press the action does
    // nothing and this window stays closed.
    back->AddToBackButton(
        [targetWindow, self] {
            if (targetWindow) targetWindow->SwitchFromWindow(self);
        },
        false, false);
}

const std::vector<std::string>& UIWindow::GetWindowNames() const {
    // Static, so the returned reference stays valid when there is no manager to own the list.
    static const std::vector<std::string> none;
    const Ref<UIWindowManager> manager = UIWindowManager::Instance();
    return manager ? manager->windowNames : none;
}

void UIWindow::OnEnable() {
    // Set before the event is raised, so a listener that calls IsWindowActive or ToggleWindow sees
    // the new state.
    SetIsWindowActive(true);
    onWindowOpened.Invoke();
}

void UIWindow::OnDisable() {
    SetIsWindowActive(false);
    onWindowClosed.Invoke();
}

void UIWindow::Reflect(TypeBuilder<UIWindow>& type) {
    type.Base<Behaviour>()
        .Field("registerOnHistory", &UIWindow::registerOnHistory)
        .Field("windowName", &UIWindow::windowName)
        .Field("views", &UIWindow::views)
        .Field("onWindowOpened", &UIWindow::onWindowOpened)
        .Field("onWindowClosed", &UIWindow::onWindowClosed)
        .Field("useBackButton", &UIWindow::useBackButton)
        .Field("onBackPressed", &UIWindow::onBackPressed)
        .Method("SetEnabled", &UIWindow::SetEnabled)
        .Method("ToggleWindow", &UIWindow::ToggleWindow)
        .Method("UpdateViewVisibility", &UIWindow::UpdateViewVisibility)
        .Method("SwitchToWindow", &UIWindow::SwitchToWindow)
        .Method("SwitchFromWindow", &UIWindow::SwitchFromWindow);
}

}  // namespace Orvex
