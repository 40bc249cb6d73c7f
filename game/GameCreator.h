#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// The new-game window of one orientation. Only the room settings' lock is here yet.
class GameCreator : public Behaviour {
public:
    // The window shown in portrait (else the landscape one).
    bool portrait = false;
    bool roomConfigLocked = false;

    // Locks (or unlocks) the room settings of the window.
    void SetRoomConfigLock(bool locked) { roomConfigLocked = locked; }

    static void Reflect(TypeBuilder<GameCreator>& type);
};

}  // namespace Orvex
