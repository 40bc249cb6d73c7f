/*
 * Turns an object's size and a camera's view into a screen share, then into the index of the level
 * to show. ActiveLevel calls ScreenRelativeHeight only when no level is forced, and neither stores
 * anything, so each camera gets its own answer.
 */
#include "engine/render/LODGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

float LODGroup::ScreenRelativeHeight(const Camera& camera) const {
    const Transform* eye = camera.transform().Get();
    if (eye == nullptr) return 0.0f;
    const Vector3 scale = transform()->lossyScale();
    const float worldSize = size * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    float seen = 0.0f;
    if (camera.orthographic) {
        seen = 2.0f * camera.orthographicSize;
    } else {
        const float distance = Vector3::Distance(eye->position(), transform()->position());
        const float halfAngle = camera.fieldOfView() * 0.5f * 3.14159265f / 180.0f;
        seen = 2.0f * distance * std::tan(halfAngle);
    }
    // Size 2 seen 10 away at a 60 degree field of view gives 2 / 11.55, about 0.17. At almost no
    // distance the share counts as huge.
    return seen > 1e-6f ? worldSize / seen : 1e9f;
}

int LODGroup::ActiveLevel(const Camera& camera) const {
    const int count = int(lods.size());
    if (count == 0) return -1;
    if (forcedLevel >= 0) return std::min(forcedLevel, count - 1);
    const float height = ScreenRelativeHeight(camera) * std::max(QualitySettings::Values().lodBias, 0.0f);
    const int lowest = std::clamp(QualitySettings::Values().maximumLODLevel, 0, count - 1);
    // The first match wins, so levels must run from the largest transition height to the smallest.
    for (int i = 0; i < count; ++i)
        if (height >= lods[std::size_t(i)].screenRelativeTransitionHeight) return std::max(i, lowest);
    return -1;
}

void LODGroup::Reflect(TypeBuilder<LODGroup>& type) {
    type.Base<Behaviour>().Field("size", &LODGroup::size);
}
