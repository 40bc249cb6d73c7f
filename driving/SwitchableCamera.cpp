/*
 * Registers the camera and both switch events for reflection; the camera goes by "Camera",
 * capitalised, while the events keep their member names.
 */
#include "driving/SwitchableCamera.h"

#include "engine/render/Camera.h"
#include "engine/scene/Reflection.h"

namespace Orvex {

void SwitchableCamera::Reflect(TypeBuilder<SwitchableCamera>& type) {
    type.Base<Behaviour>()
        .Field("Camera", &SwitchableCamera::camera)
        .Field("onSwitchedToThisCamera", &SwitchableCamera::onSwitchedToThisCamera)
        .Field("onSwitchedFromThisCamera", &SwitchableCamera::onSwitchedFromThisCamera);
}

}  // namespace Orvex
