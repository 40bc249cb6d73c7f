/*
 * Zeroes the player's run amounts, then confirms the vehicle and, last, leaves the base. Each step
 * checks for its own manager, so an absent one skips that step alone.
 */
#include "game/JobStart.h"

#include "engine/scene/Reflection.h"
#include "game/BaseManager.h"
#include "game/Player.h"
#include "game/PlayerManager.h"
#include "game/PlayerVehicleSpawner.h"

namespace Orvex {

void JobStart::StartGame() {
    if (const Ref<PlayerManager> players = PlayerManager::Instance(); players && players->player) {
        const Ref<Player> player = players->player;
        player->jobReward = 0;
        player->roadsideReward = 0;
        player->roadsidePenalty = 0;
        player->damagePenalty = 0;
        player->hasRefugee = false;
    }
    // Not tied to the player check above: with no player yet, the start still goes on.
    if (const Ref<PlayerVehicleSpawner> spawner = PlayerVehicleSpawner::Instance()) spawner->ConfirmVehicle();
    if (const Ref<BaseManager> base = BaseManager::Instance()) base->LeaveBase();
}

void JobStart::Reflect(TypeBuilder<JobStart>& type) {
    type.Base<Behaviour>().Method("StartGame", &JobStart::StartGame);
}

}  // namespace Orvex
