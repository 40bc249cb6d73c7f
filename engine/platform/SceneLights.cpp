/*
 * Copies the scene's usable spot and point lights into a flat list, then picks from it the nearest
 * ones reaching a given bounding sphere. Gather must run before For, and again whenever lights
 * move or change, since For reads only the copies. For reuses its two work lists, so its result
 * holds only until the next call.
 */
#include "engine/platform/SceneLights.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/render/Light.h"
#include "engine/scene/Find.h"
#include "engine/scene/Transform.h"

void SceneLights::Gather() {
    all.clear();
    for (const Ref<Light>& light : FindObjectsOfType<Light>()) {
        if (!light || !light->isActiveAndEnabled() || light->range <= 0.0f || light->intensity <= 0.0f)
            continue;
        if (light->type != LightType::Point && light->type != LightType::Spot) continue;
        const Transform& t = *light->transform();
        Source s{};
        s.position = t.position();
        s.forward = t.forward();
        s.color = light->color * light->intensity;
        s.range = light->range;
        // The cosine of 180 degrees marks a light without a cone. Spots stay above it: the widest,
        // 179 degrees, gives cos 89.5, about 0.009.
        s.cosOuter = -1.0f;
        s.cosInner = -1.0f;
        if (light->type == LightType::Spot) {
            const float outer = std::clamp(light->spotAngle, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad;
            const float inner =
                std::clamp(light->innerSpotAngle, 0.0f, light->spotAngle) * 0.5f * Mathf::Deg2Rad;
            s.cosOuter = std::cos(outer);
            // Keeps the inner cosine above the outer one, so the fade has width even when both
            // angles are equal.
            s.cosInner = std::max(std::cos(inner), s.cosOuter + 1e-3f);
        }
        s.cullingMask = light->cullingMask;
        all.push_back(s);
    }
}

const std::vector<int>& SceneLights::For(Vector3 centre, float radius, int layer, int limit) {
    chosen.clear();
    candidates.clear();
    const std::uint32_t bit = 1u << (unsigned(layer) & 31u);
    for (int i = 0; i < int(all.size()); ++i) {
        const Source& s = all[std::size_t(i)];
        if ((s.cullingMask & bit) == 0) continue;
        const Vector3 to = centre - s.position;
        const float distance = to.Magnitude();
        if (distance - radius > s.range) continue;
        // A spot reaches the sphere when the sphere touches its cone: the angle to the centre
        // less the angle the sphere spans seen from the light.
        if (s.cosOuter > -1.0f && distance > radius) {
            // With radius 1 at distance 2 the sphere spans 30 degrees, so a 60 degree spot reaches
            // it up to 60 degrees off its axis. A light inside the sphere skips this test.
            const float toCentre = std::acos(std::clamp(Vector3::Dot(to / distance, s.forward), -1.0f, 1.0f));
            const float spans = std::asin(std::clamp(radius / distance, 0.0f, 1.0f));
            if (toCentre - spans > std::acos(s.cosOuter)) continue;
        }
        candidates.emplace_back(distance, i);
    }
    const std::size_t keep = std::size_t(std::clamp(limit, 0, MaxPerObject));
    if (candidates.size() > keep) {
        // Only the kept part needs ordering; equal distances fall back to the lower index.
        std::partial_sort(candidates.begin(), candidates.begin() + std::ptrdiff_t(keep), candidates.end());
        candidates.resize(keep);
    } else {
        std::sort(candidates.begin(), candidates.end());
    }
    for (const auto& c : candidates) chosen.push_back(c.second);
    return chosen;
}
