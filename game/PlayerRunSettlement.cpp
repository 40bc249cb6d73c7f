#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/SceneSingleton.h"
#include "game/GameManager.h"
#include "game/Player.h"
#include "game/PlayerVehicleSpawner.h"
#include "game/RoadChainRole.h"
#include "game/ServicesManager.h"

// The settlement of a finished run (Player).
namespace Orvex {

int Player::DamagePenalty(float health) {
    // Converting a float that is not a number or out of range to an integer is undefined, so the
    // health is brought into 0..1 first.
    if (std::isnan(health) || health < 0.0f) health = 0.0f;
    if (health > 1.0f) health = 1.0f;
    const float lost = 1.0f - health;
    const float penalty = lost * 500.0f;
    return static_cast<int>(std::ceil(penalty));
}

void Player::OnRunFinished() {
    const Ref<GameManager> manager = GameManager::Instance();
    if (manager && manager->currentPlayer) {
        damagePenalty = DamagePenalty(manager->currentPlayer->Health());
    } else {
        Log::Error("Player", "The run finished without a current truck: no damage penalty");
        damagePenalty = 0;
    }
    const int refugee = hasRefugee ? refugeeReward : 0;
    AddMoney(jobReward + roadsideReward + refugee);
    RemoveMoney(roadsidePenalty + damagePenalty);
    if (const Ref<RoadChainRole> road = FindInstance<RoadChainRole>()) road->ResetWorld();
    ServicesManager::HideBanner(true);
    if (const Ref<ServicesManager> services = ServicesManager::Instance();
        services && services->analyticsReady())
        ServicesManager::LogAnalyticsEvent("game_finished", "Game finished",
                                           PlayerVehicleSpawner::RunParameters());
}

}  // namespace Orvex
