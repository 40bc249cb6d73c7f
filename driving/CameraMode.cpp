/*
 * Gives camera modes an axis lookup in which an unset name counts as no input, and registers the
 * fields they share.
 */
#include "driving/CameraMode.h"

#include "engine/input/Input.h"
#include "engine/scene/Reflection.h"

namespace Orvex {

float CameraMode::GetInputForAxis(std::string_view axisName) {
    if (axisName.empty()) return 0.0f;
    return Input::TryGetAxisRaw(axisName).value_or(0.0f);
}

void CameraMode::Reflect(TypeBuilder<CameraMode>& type) {
    type.Field("allowed", &CameraMode::allowed).Field("hotKey", &CameraMode::hotKey);
}

}  // namespace Orvex
