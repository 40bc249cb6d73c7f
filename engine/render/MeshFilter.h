#pragma once
#include "engine/scene/Component.h"

class Mesh;

// Gives its game object the mesh that the object's renderer draws.
class MeshFilter final : public Component {
public:
    MeshFilter() = default;
    Ref<Mesh> sharedMesh;
    // The mesh drawn (meshes are not copied per object here; this is sharedMesh).
    Ref<Mesh> mesh() const { return sharedMesh; }
    void SetMesh(Ref<Mesh> value) { sharedMesh = value; }
};
