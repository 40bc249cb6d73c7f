#pragma once
#include "engine/physics/Collider.h"

class Mesh;

namespace Physics {

// A collider of a mesh's triangles, or of their convex hull when `convex` is set.
//
// - A mesh of more than Limits::MaxMeshTriangles triangles is refused (logged) and the collider
//   keeps its previous mesh; a mesh grown past the cap later gives no shape.
// - On a body that is not kinematic the hull is used even when `convex` is off (Bullet cannot
//   simulate a moving triangle soup); a warning says so once per collider.
class MeshCollider final : public Collider {
public:
    Ref<Mesh> sharedMesh() const { return mesh; }
    bool SetSharedMesh(Ref<Mesh> value);
    bool convex() const { return convexValue; }
    void SetConvex(bool value);

    static void Reflect(TypeBuilder<MeshCollider>& type);

private:
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale) const override;
    float Volume(Vector3 scale) const override;

    Ref<Mesh> mesh;
    bool convexValue = false;
    mutable bool warnedHull = false;  // a cache of the one warning
};

}  // namespace Physics
