#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneSingleton.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// Puts the player's truck into the world. Only the routine the road chain starts is here yet.
class PlayerVehicleSpawner : public Behaviour, public SceneSingleton<PlayerVehicleSpawner> {
public:
    // How many times MovePlayerToBase ran (the road chain starts it once the start base exists).
    int moveToBaseCount = 0;

    // Moves the player's truck to the base; a routine started by the road chain.
    static Coroutine MovePlayerToBase();

    static void Reflect(TypeBuilder<PlayerVehicleSpawner>& type);
};

}  // namespace Orvex
