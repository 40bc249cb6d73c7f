#include "engine/platform/ShadowCascades.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/Transform.h"

namespace {
// Where each cascade ends, by cascade count: the near ones short, so the view's first metres get
// most of the map.
constexpr float Splits[ShadowCascades::Max][ShadowCascades::Max] = {
    {1.0f, 1.0f, 1.0f, 1.0f},
    {0.25f, 1.0f, 1.0f, 1.0f},
    {0.1f, 0.3f, 1.0f, 1.0f},
    {0.067f, 0.2f, 0.467f, 1.0f},
};

// The smallest sphere around the slice [near, far] of a view along +z whose half width and half
// height grow by `tanX` and `tanY` per unit of distance: its centre at `along` on the axis.
void SliceSphere(float nearDistance, float farDistance, float tanX, float tanY, float& along, float& radius) {
    const float k = tanX * tanX + tanY * tanY;  // squared half diagonal per unit of distance
    along = (farDistance + nearDistance) * (1.0f + k) * 0.5f;
    if (along > farDistance) {
        // The far rectangle's own circle holds the near one too.
        along = farDistance;
        radius = farDistance * std::sqrt(k);
        return;
    }
    const float d = farDistance - along;
    radius = std::sqrt(d * d + farDistance * farDistance * k);
}
}  // namespace

int ShadowCascades::Count() {
    return std::clamp(QualitySettings::Pipeline().shadowCascadeCount, 1, Max);
}

float ShadowCascades::SplitShare(int count, int index) {
    const int c = std::clamp(count, 1, Max);
    return Splits[c - 1][std::clamp(index, 0, c - 1)];
}

ShadowCascades::Cascade ShadowCascades::Fit(const Camera& camera, Quaternion lightRotation,
                                            float shadowDistance, int count, int index, int tileSide) {
    Cascade out;
    const float start = std::max(camera.nearClipPlane, 0.0f);
    out.nearDistance = index == 0 ? start : std::max(start, SplitShare(count, index - 1) * shadowDistance);
    out.farDistance = std::max(out.nearDistance, SplitShare(count, index) * shadowDistance);
    const Transform& eye = *camera.transform();
    float along = 0.0f;
    if (camera.orthographic) {
        along = (out.nearDistance + out.farDistance) * 0.5f;
        const Vector3 half(camera.orthographicSize * camera.aspect(), camera.orthographicSize,
                           (out.farDistance - out.nearDistance) * 0.5f);
        out.radius = half.Magnitude();
    } else {
        const float tanY = std::tan(camera.fieldOfView() * 0.5f * Mathf::Deg2Rad);
        SliceSphere(out.nearDistance, out.farDistance, tanY * camera.aspect(), tanY, along, out.radius);
    }
    out.radius = std::max(out.radius, 0.01f);
    // The centre moved to whole texels across the light's view.
    const Vector3 centre = eye.position() + eye.forward() * along;
    const float texel = 2.0f * out.radius / float(std::max(tileSide, 1));
    Vector3 local = Quaternion::Inverse(lightRotation) * centre;
    local.x = std::round(local.x / texel) * texel;
    local.y = std::round(local.y / texel) * texel;
    out.centre = lightRotation * local;
    // The box reaches far back towards the light so casters behind the camera still cast.
    const float back = out.radius + 500.0f;
    const Vector3 from = out.centre - lightRotation * Vector3::forward * back;
    const Matrix4x4 view = Matrix4x4::Scale(Vector3(1.0f, 1.0f, -1.0f)) *
                           Matrix4x4::TRS(from, lightRotation, Vector3::one).Inverse();
    out.lightViewProjection =
        Matrix4x4::Ortho(-out.radius, out.radius, -out.radius, out.radius, 0.0f, back + out.radius) * view;
    return out;
}
