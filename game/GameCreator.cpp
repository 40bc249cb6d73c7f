#include "game/GameCreator.h"

#include "engine/scene/Reflection.h"

namespace Orvex {

void GameCreator::Reflect(TypeBuilder<GameCreator>& type) {
    type.Base<Behaviour>()
        .Field("portrait", &GameCreator::portrait)
        .Field("roomConfigLocked", &GameCreator::roomConfigLocked)
        .Method("SetRoomConfigLock", &GameCreator::SetRoomConfigLock);
}

}  // namespace Orvex
