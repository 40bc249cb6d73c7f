#pragma once
#include "engine/scene/Ref.h"

namespace Orvex {

class Player;
class TruckRole;

// What the console commands act on, looked up when a command runs; empty when absent.
namespace ConsoleWorld {
// The game manager's current truck.
Ref<TruckRole> CurrentTruck();
// The scene's player profile.
Ref<Player> ProfilePlayer();
}  // namespace ConsoleWorld

}  // namespace Orvex
