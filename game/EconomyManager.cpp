/*
 * Exposes the obstacle penalty factor to reflection by its member name, alongside what Behaviour
 * declares.
 */
#include "game/EconomyManager.h"

#include "engine/scene/Reflection.h"

namespace Orvex {

void EconomyManager::Reflect(TypeBuilder<EconomyManager>& type) {
    type.Base<Behaviour>().Field("damagingObstaclePenaltPerVelocity",
                                 &EconomyManager::damagingObstaclePenaltPerVelocity);
}

}  // namespace Orvex
