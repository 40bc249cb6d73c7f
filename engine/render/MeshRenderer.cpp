/*
 * Reports world-space boxes for mesh renderers by sending the mesh's local box through a transform
 * with WorldBounds. A plain renderer finds its mesh through the MeshFilter on its object, a
 * skinned one holds it itself, and both fall back to the base class's box when there is no mesh.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

Bounds WorldBounds(const Bounds& local, const Transform* transform) {
    if (transform == nullptr) return local;
    const Matrix4x4& m = transform->localToWorldMatrix();
    const Vector3 e = local.extents;
    // The box starts without size at the moved centre and grows by each corner. Two opposite
    // corners would not do: extents (1, 1, 1) turned 45 degrees about y reach about 1.41 in both x
    // and z, but one such pair gives 0 in one of them.
    Bounds world(m.MultiplyPoint3x4(local.center), Vector3());
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner(i & 1 ? e.x : -e.x, i & 2 ? e.y : -e.y, i & 4 ? e.z : -e.z);
        world.Encapsulate(m.MultiplyPoint3x4(local.center + corner));
    }
    return world;
}

Bounds MeshRenderer::bounds() const {
    const Ref<MeshFilter> filter = GetComponent<MeshFilter>();
    const Mesh* mesh = filter ? filter->sharedMesh.Get() : nullptr;
    if (mesh == nullptr) return Renderer::bounds();
    return WorldBounds(mesh->bounds(), transform().Get());
}

Bounds SkinnedMeshRenderer::bounds() const {
    const Mesh* mesh = sharedMesh.Get();
    if (mesh == nullptr) return Renderer::bounds();
    // Without a root bone the renderer's own transform places the box.
    return WorldBounds(mesh->bounds(), (rootBone ? rootBone : transform()).Get());
}

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& type) {
    type.Base<Renderer>().Allow(Allow::Mods);  // mod files may add renderers (slots come from records)
}

void SkinnedMeshRenderer::Reflect(TypeBuilder<SkinnedMeshRenderer>& type) {
    type.Base<Renderer>()
        .Field("sharedMesh", &SkinnedMeshRenderer::sharedMesh)
        .Field("bones", &SkinnedMeshRenderer::bones)
        .Field("rootBone", &SkinnedMeshRenderer::rootBone)
        .Field("updateWhenOffscreen", &SkinnedMeshRenderer::updateWhenOffscreen);
}
