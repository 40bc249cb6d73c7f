#pragma once
#include "driving/CameraMode.h"
#include "engine/core/Quaternion.h"

class Camera;

namespace Orvex {

// A fixed pose the rig glides to (the depot's camera spots) plus an offset; the rotation is
// taken at once.
class CameraLocked : public CameraMode {
public:
    Ref<Camera> _camera;
    Ref<NewVehicleCameraController> _camController;
    Vector3 _position;
    Quaternion _rotation = Quaternion::identity;
    Vector3 _offset;

    void Initialize(Ref<Transform> self) override;
    void Update(Ref<Transform> self, Ref<Transform> target, Vector3 targetOffset, float deltaTime,
                float lookWithDirectionModifier) override;

    void SetPositionAndRotation(Vector3 position, Quaternion rotation);
    void SetOffset(Vector3 offset) { _offset = offset; }

    static void Reflect(TypeBuilder<CameraLocked>& type);
};

}  // namespace Orvex
