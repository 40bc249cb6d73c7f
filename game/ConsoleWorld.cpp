/*
 * Looks up the truck and the profile through their manager singletons on each call, giving an
 * empty reference when the manager is absent.
 */
#include "game/ConsoleWorld.h"

#include "game/GameManager.h"
#include "game/Player.h"
#include "game/PlayerManager.h"

namespace Orvex {

Ref<TruckRole> ConsoleWorld::CurrentTruck() {
    const Ref<GameManager> manager = GameManager::Instance();
    return manager ? manager->currentPlayer : Ref<TruckRole>();
}

Ref<Player> ConsoleWorld::ProfilePlayer() {
    const Ref<PlayerManager> manager = PlayerManager::Instance();
    return manager ? manager->player : Ref<Player>();
}

}  // namespace Orvex
