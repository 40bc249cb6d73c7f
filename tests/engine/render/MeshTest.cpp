/*
 * Checks that a mesh refuses bad index lists, derives normals and bounds, keeps sub-meshes apart,
 * and that a renderer reports its mesh's bounds in world space. The tests start from Quad, whose
 * four vertices make 0 to 3 the valid indices.
 */
#include <gtest/gtest.h>

#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Transform.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {
using Meshes = RenderTest;

// A unit quad in the XZ plane, wound clockwise seen from above.
Ref<Mesh> Quad() {
    Ref<Mesh> mesh = Mesh::Create("Quad");
    mesh->SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}});
    const int triangles[] = {0, 1, 2, 0, 2, 3};
    EXPECT_TRUE(mesh->SetTriangles(triangles));
    return mesh;
}
}  // namespace

TEST_F(Meshes, NormalsAndBoundsAreRecalculated) {
    Ref<Mesh> mesh = Quad();
    mesh->RecalculateNormals();
    ASSERT_EQ(mesh->normals().size(), 4u);
    for (const Vector3& n : mesh->normals()) EXPECT_EQ(n, Vector3::up);
    // No call asks for the bounds, so they must be up to date without one.
    EXPECT_EQ(mesh->bounds().center, Vector3(0.5f, 0, 0.5f));
    EXPECT_EQ(mesh->bounds().Size(), Vector3(1, 0, 1));
}

TEST_F(Meshes, BadIndexListsAndArrayLengthsAreRefused) {
    Ref<Mesh> mesh = Quad();
    const int outOfRange[] = {0, 1, 4};
    const int negative[] = {0, -1, 2};
    // A list must hold whole triangles, so its length has to be a multiple of three.
    const int partial[] = {0, 1};
    EXPECT_FALSE(mesh->SetTriangles(outOfRange));
    EXPECT_FALSE(mesh->SetTriangles(negative));
    EXPECT_FALSE(mesh->SetTriangles(partial));
    EXPECT_FALSE(mesh->SetTriangles(outOfRange, 3)) << "no such sub-mesh";
    EXPECT_EQ(mesh->triangles().size(), 6u) << "refused lists change nothing";
    // UVs must match the vertex count: one entry is refused, four are taken.
    EXPECT_FALSE(mesh->SetUVs({{0, 0}}));
    EXPECT_TRUE(mesh->SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
    // Only indices 0 and 1 remain valid. Both triangles use index 2, so both go.
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}});
    EXPECT_TRUE(mesh->triangles().empty()) << "triangles naming dropped vertices go";
}

TEST_F(Meshes, SubMeshesKeepTheirOwnIndices) {
    Ref<Mesh> mesh = Quad();
    // The count must grow first, because SetTriangles refuses a sub-mesh that does not exist.
    mesh->SetSubMeshCount(2);
    const int second[] = {0, 2, 3};
    ASSERT_TRUE(mesh->SetTriangles(second, 1));
    EXPECT_EQ(mesh->GetTriangles(0), (std::vector<int>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(mesh->GetTriangles(1), (std::vector<int>{0, 2, 3}));
    // triangles() joins the sub-meshes: 6 + 3 = 9 indices.
    EXPECT_EQ(mesh->triangles().size(), 9u);
}

TEST_F(Meshes, RendererBoundsFollowTheTransform) {
    auto object = GameObject::Create("Sign");
    object->AddComponent<MeshFilter>()->sharedMesh = Quad();
    auto renderer = object->AddComponent<MeshRenderer>();
    object->transform()->SetPosition(Vector3(10, 0, 0));
    object->transform()->SetLocalScale(Vector3(2, 2, 2));
    // The local centre (0.5, 0, 0.5) is scaled by 2 and then moved by 10 along x, giving (11, 0,
    // 1).
    EXPECT_EQ(renderer->bounds().center, Vector3(11, 0, 1));
    EXPECT_EQ(renderer->bounds().Size(), Vector3(2, 0, 2));
    EXPECT_FALSE(renderer->isVisible()) << "nothing is drawn headless";
}
