/*
 * Stores the callbacks behind BaseMenuHooks. Each accessor returns a reference to a function-local
 * static, built empty on first call, so callers assign through it and test it before calling.
 * Clear empties the slots, which stay usable.
 */
#include "foundation/BaseMenuHooks.h"

namespace Orvex {

std::function<int()>& BaseMenuHooks::PlayerMoney() {
    static std::function<int()> hook;
    return hook;
}

std::function<Ref<UIWindow>()>& BaseMenuHooks::FindVehicleSelectionWindow() {
    static std::function<Ref<UIWindow>()> hook;
    return hook;
}

std::function<void(Ref<UIWindow>)>& BaseMenuHooks::CancelSelection() {
    static std::function<void(Ref<UIWindow>)> hook;
    return hook;
}

std::function<void(const std::string&)>& BaseMenuHooks::GoToTarget() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

void BaseMenuHooks::Clear() {
    PlayerMoney() = nullptr;
    FindVehicleSelectionWindow() = nullptr;
    CancelSelection() = nullptr;
    GoToTarget() = nullptr;
}

}  // namespace Orvex
