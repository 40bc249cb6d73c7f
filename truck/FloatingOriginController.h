#pragma once
#include "engine/vehicle/FloatingOrigin.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// The scene's floating origin as the game allows it: a shift happens only in a room whose
// synchronisation layer agrees, is added (negated) to the game manager's origin offset, resets the
// camera and is shared with the room. Alone, the scene never shifts.
class FloatingOriginController : public VehiclePhysics::FloatingOrigin {
public:
    void TranslateOrigin(Vector3 offset) override;
    void ResetCameraControllers();
    // Watches the game manager's current truck (the scene calls it at each player spawn); without
    // one the reference is cleared, so a gone truck shifts nothing.
    void FollowCurrentPlayer();

    static void Reflect(TypeBuilder<FloatingOriginController>& type);
};

}  // namespace Orvex
