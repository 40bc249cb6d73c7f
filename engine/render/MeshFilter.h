#pragma once
#include "engine/scene/Component.h"

template <class T>
class TypeBuilder;

class Mesh;

// Gives its game object the mesh that the object's renderer draws.
class MeshFilter final : public Component {
public:
    MeshFilter() = default;
    Ref<Mesh> sharedMesh;
    // The mesh drawn (meshes are not copied per object here; this is sharedMesh).
    Ref<Mesh> mesh() const { return sharedMesh; }
    void SetMesh(Ref<Mesh> value) { sharedMesh = value; }

    static void Reflect(TypeBuilder<MeshFilter>& type);
};
