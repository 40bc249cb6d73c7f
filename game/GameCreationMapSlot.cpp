/*
 * Exposes a map slot's title and selection indicator to reflection, so both can be set from scene
 * data.
 */
#include "game/GameCreationMapSlot.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"

namespace Orvex {

void GameCreationMapSlot::Reflect(TypeBuilder<GameCreationMapSlot>& type) {
    type.Base<Behaviour>()
        .Field("mapName", &GameCreationMapSlot::mapName)
        .Field("indicator", &GameCreationMapSlot::indicator);
}

}  // namespace Orvex
