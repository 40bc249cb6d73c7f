/*
 * Turns a mesh into a Bullet collision shape, either a convex hull or a tree of its triangles. The
 * setters store the choice and report it through ShapeChanged; MakeShape then reads the mesh,
 * bakes the scale into every point and hands the shape to its caller. The triangle cap is tested
 * at assignment and again at build, because a mesh can grow in between.
 */
#include "engine/physics/MeshCollider.h"

#include <btBulletDynamicsCommon.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Limits.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Reflection.h"

namespace Physics {
namespace {

// A triangle shape that owns its triangles (built before the shape, freed after it).
struct TriangleStore {
    std::unique_ptr<btTriangleMesh> triangles;
};
// Base order matters: bases are built left to right and destroyed in reverse, and the Bullet shape
// keeps only a pointer to the triangles. With the bases swapped, the constructor would read a
// pointer that is not set yet.
struct OwnedTriangleShape : TriangleStore, btBvhTriangleMeshShape {
    explicit OwnedTriangleShape(std::unique_ptr<btTriangleMesh> built)
        : TriangleStore{std::move(built)}, btBvhTriangleMeshShape(triangles.get(), true) {}
};

// Integer division drops an incomplete last triangle, so 7 indices count as 2, the same number the
// loop in MakeShape adds.
int TriangleCount(const Mesh& mesh) {
    int count = 0;
    for (int i = 0; i < mesh.subMeshCount(); ++i) count += int(mesh.GetTriangles(i).size() / 3);
    return count;
}

}  // namespace

bool MeshCollider::SetSharedMesh(Ref<Mesh> value) {
    // A null mesh skips the cap test and is stored; MakeShape then returns no shape.
    if (const Mesh* m = value.Get(); m != nullptr && TriangleCount(*m) > Limits::MaxMeshTriangles) {
        Log::Error("Physics", "MeshCollider.sharedMesh refused: \"" + m->name() + "\" has " +
                                  std::to_string(TriangleCount(*m)) + " triangles, more than the " +
                                  std::to_string(Limits::MaxMeshTriangles) + " a mesh collider takes");
        return false;
    }
    mesh = value;
    ShapeChanged();
    return true;
}

void MeshCollider::SetConvex(bool value) {
    if (convexValue == value) return;
    convexValue = value;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(Vector3 scale) const {
    const Mesh* m = mesh.Get();
    if (m == nullptr || m->vertexCount() == 0) return nullptr;
    if (TriangleCount(*m) > Limits::MaxMeshTriangles) {
        Log::Error("Physics", "MeshCollider: \"" + m->name() + "\" grew past the triangle cap; no shape");
        return nullptr;
    }
    const Rigidbody* body = attachedRigidbody().Get();
    // Without a body, or with a kinematic one, the flag alone decides. The result depends on the
    // body's state at this moment, so a shape built earlier does not follow a later change of
    // isKinematic.
    const bool hull = convexValue || (body != nullptr && !body->isKinematic());
    if (hull && !convexValue && !warnedHull) {
        warnedHull = true;
        Log::Warning("Physics",
                     "MeshCollider on \"" + name() + "\": a moving body uses the mesh's convex hull");
    }
    const std::vector<Vector3>& vertices = m->vertices();
    if (hull) {
        auto shape = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounding box update, which recalcLocalAabb then does once for
        // all points.
        for (const Vector3& v : vertices) shape->addPoint(ToBullet(Vector3::Scale(v, scale)), false);
        shape->recalcLocalAabb();
        return shape;
    }
    // The arguments choose 32-bit indices and vertices of three floats without padding.
    auto triangles = std::make_unique<btTriangleMesh>(true, false);
    for (int s = 0; s < m->subMeshCount(); ++s) {
        const std::vector<int> indices = m->GetTriangles(s);
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
            triangles->addTriangle(ToBullet(Vector3::Scale(vertices[std::size_t(indices[i])], scale)),
                                   ToBullet(Vector3::Scale(vertices[std::size_t(indices[i + 1])], scale)),
                                   ToBullet(Vector3::Scale(vertices[std::size_t(indices[i + 2])], scale)));
    }
    // Vertices without one complete triangle give no shape, so no tree is built over nothing.
    if (triangles->getNumTriangles() == 0) return nullptr;
    return std::make_unique<OwnedTriangleShape>(std::move(triangles));
}

// This is the volume of the scaled bounding box, not of the mesh: bounds of 2 x 1 x 3 at scale (1,
// 2, 1) give 12.
float MeshCollider::Volume(Vector3 scale) const {
    const Mesh* m = mesh.Get();
    if (m == nullptr) return 0.0f;
    const Vector3 size = Vector3::Scale(m->bounds().Size(), scale);
    return size.x * size.y * size.z;
}

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& type) {
    type.Base<Collider>()
        .Property("sharedMesh", &MeshCollider::sharedMesh, &MeshCollider::SetSharedMesh, Allow::Mods)
        .Property("convex", &MeshCollider::convex, &MeshCollider::SetConvex, Allow::Mods)
        .Allow(Allow::Mods);
}

}  // namespace Physics
