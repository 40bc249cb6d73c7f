#include "game/PlayerVehicleSpawner.h"

#include "engine/scene/Reflection.h"

namespace Orvex {

Coroutine PlayerVehicleSpawner::MovePlayerToBase() {
    if (const Ref<PlayerVehicleSpawner> spawner = Instance()) ++spawner->moveToBaseCount;
    co_return;
}

void PlayerVehicleSpawner::Reflect(TypeBuilder<PlayerVehicleSpawner>& type) {
    type.Base<Behaviour>().Field("moveToBaseCount", &PlayerVehicleSpawner::moveToBaseCount);
}

}  // namespace Orvex
