#include "game/BaseManager.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace Orvex {

const BaseManager::BaseTarget* BaseManager::FindTarget(const std::string& targetName) const {
    for (const BaseTarget& target : baseTargets)
        if (target.name == targetName) return &target;
    return nullptr;
}

void BaseManager::BaseTarget::Reflect(TypeBuilder<BaseTarget>& type) {
    type.Field("name", &BaseTarget::name).Field("vehicleSpawnPoint", &BaseTarget::vehicleSpawnPoint);
}

void BaseManager::Reflect(TypeBuilder<BaseManager>& type) {
    type.Base<Behaviour>()
        .Field("exitCollider", &BaseManager::exitCollider)
        .Field("baseTargets", &BaseManager::baseTargets);
}

}  // namespace Orvex
