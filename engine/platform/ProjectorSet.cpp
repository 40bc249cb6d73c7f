/*
 * Rebuilds the frame's short list of projectors. Gather turns each usable one into a Source in
 * `found`, sorts them by squared distance to the eye, and copies the first Max into `chosen`,
 * which `sources()` hands out until the next Gather.
 */
#include "engine/platform/ProjectorSet.h"

#include <algorithm>
#include <string>

#include "engine/render/Material.h"
#include "engine/render/Projector.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/Find.h"
#include "engine/scene/Transform.h"

void ProjectorSet::Gather(Vector3 eye) {
    found.clear();
    chosen.clear();
    static const int mainTex = Shader::PropertyToID("_MainTex");
    static const int color = Shader::PropertyToID("_Color");
    for (const Ref<Projector>& handle : FindObjectsOfType<Projector>()) {
        const Projector* p = handle.Get();
        if (p == nullptr || !p->isActiveAndEnabled() || !p->material) continue;
        const Material& material = *p->material;
        const Shader* shader = material.shader().Get();
        // Near and far are kept positive and apart, so the projection has a depth range to divide
        // by: 0 and 0 become 0.001 and 0.002.
        const float nearPlane = std::max(p->nearClipPlane, 1e-3f);
        const float farPlane = std::max(p->farClipPlane, nearPlane + 1e-3f);
        const float aspect = p->aspectRatio > 0.0f ? p->aspectRatio : 1.0f;
        const Transform& t = *p->transform();
        // The transform's scale is left out, so scaling the object does not change its frustum.
        const Matrix4x4 view = Matrix4x4::Scale(Vector3(1.0f, 1.0f, -1.0f)) *
                               Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one).Inverse();
        const float half = p->orthographicSize;
        const Matrix4x4 projection =
            p->orthographic
                ? Matrix4x4::Ortho(-half * aspect, half * aspect, -half, half, nearPlane, farPlane)
                : Matrix4x4::Perspective(std::clamp(p->fieldOfView, 1.0f, 179.0f), aspect, nearPlane,
                                         farPlane);
        Source s{};
        s.worldToClip = projection * view;
        const auto texture = material.Values().GetTexture(mainTex);
        s.texture = texture ? texture->Get() : nullptr;
        s.color = material.Values().GetVector(color) ? Color(*material.Values().GetVector(color))
                                                     : Color(1, 1, 1, 1);
        // The shader's name decides: containing "Multiply" means a decal; anything else, or no
        // shader, adds light.
        s.decal = shader != nullptr && shader->name().find("Multiply") != std::string::npos;
        s.ignoreLayers = p->ignoreLayers;
        found.emplace_back((t.position() - eye).SqrMagnitude(), s);
    }
    // Stable, so projectors at equal distance keep the order in which they were found.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& f : found) {
        if (int(chosen.size()) == Max) break;
        chosen.push_back(f.second);
    }
}
