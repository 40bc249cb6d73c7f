#pragma once
#include "engine/render/Renderer.h"

template <class T>
class TypeBuilder;

class Mesh;

// Draws the mesh of its object's MeshFilter, one sub-mesh per material slot.
class MeshRenderer final : public Renderer {
public:
    MeshRenderer() = default;
    Bounds bounds() const override;

    static void Reflect(TypeBuilder<MeshRenderer>& type);
};

// Draws a skinned mesh that bones deform; headless it keeps the mesh, bones and root bone.
class SkinnedMeshRenderer final : public Renderer {
public:
    SkinnedMeshRenderer() = default;
    Bounds bounds() const override;

    Ref<Mesh> sharedMesh;
    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;
    bool updateWhenOffscreen = false;

    static void Reflect(TypeBuilder<SkinnedMeshRenderer>& type);
};

// The world-space box around a local box seen through a transform (its eight corners).
Bounds WorldBounds(const Bounds& local, const Transform* transform);
