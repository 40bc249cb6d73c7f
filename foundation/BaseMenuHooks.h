#pragma once
#include <functional>
#include <string>

#include "engine/scene/Ref.h"

namespace Orvex {

class UIWindow;

// What the depot's base menu needs from higher folders, set by them once they exist (the player
// profile, the base manager, the truck selection window). Unset hooks make their step do nothing.
struct BaseMenuHooks {
    // The player's money (Player.Money).
    static std::function<int()>& PlayerMoney();
    // The registered truck selection window (GetWindow with its exact class).
    static std::function<Ref<UIWindow>()>& FindVehicleSelectionWindow();
    // Drops the previewed truck of that window and shows the player's truck again.
    static std::function<void(Ref<UIWindow> vehicleSelectionWindow)>& CancelSelection();
    // Moves the truck to a depot target ("Garage", "Dealer", "Job").
    static std::function<void(const std::string& target)>& GoToTarget();
    // Clears every hook (tests, engine reset).
    static void Clear();
};

}  // namespace Orvex
