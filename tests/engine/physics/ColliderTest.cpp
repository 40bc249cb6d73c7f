/*
 * Checks colliders through what the simulated world does with them: bodies that rest, slide or
 * fall through, enter and exit callbacks, and rays that meet a shape's surface. Most tests build a
 * small scene, run fixed steps of 0.02 s and then read a position, a probe's log or a raycast.
 * Tests that go through several cases reset the engine for each one, so objects from one case
 * can't touch those of the next. Where a log is shared between cases it is cleared as well, since
 * it lives outside the engine.
 */
#include <algorithm>
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace Physics;

using ColliderTest = PhysicsTest;

namespace {
// A flat grid of `cells` x `cells` squares (two triangles each) of 1 m, centred on the origin.
Ref<Mesh> Grid(int cells) {
    // Vertices are stored row by row, x running fastest, with cells + 1 of them in a row. Grid(20)
    // gives 21 x 21 = 441 vertices and 800 triangles.
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            vertices.push_back({float(x) - cells * 0.5f, 0, float(z) - cells * 0.5f});
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            // Index of the square's corner with the lowest x and z; adding cells + 1 goes one row
            // further in z. With 20 cells, the square at x 2, z 1 has i = 23 and the corner behind
            // it is 44.
            const int i = z * (cells + 1) + x;
            // The two triangles share the diagonal from i + 1 to i + cells + 1. Both list their
            // corners in the same turning direction, so both face up; reversing one would turn its
            // face down.
            triangles.insert(triangles.end(), {i, i + cells + 1, i + 1, i + 1, i + cells + 1, i + cells + 2});
        }
    auto mesh = Mesh::Create("Grid");
    mesh->SetVertices(vertices);
    mesh->SetTriangles(triangles);
    return mesh;
}
}  // namespace

TEST_F(ColliderTest, MeshColliderCarriesBodiesAndRefusesMeshesOverTheCap) {
    auto floor = GameObject::Create("Floor");
    auto collider = floor->AddComponent<MeshCollider>();
    ASSERT_TRUE(collider->SetSharedMesh(Grid(20)));
    // At 0.3, 0.3 the crate's centre lies inside a triangle, off the grid lines and the diagonals.
    auto crate = Box("Crate", {0.3f, 2, 0.3f}, {1, 1, 1}, Kind::Dynamic);
    Steps(100);
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.03f) << "rests on the triangles";

    // Starts the count afresh, so the one error expected below must come from the refused mesh.
    errors.clear();
    const Ref<Mesh> huge = Grid(240);  // 115,200 triangles
    EXPECT_FALSE(collider->SetSharedMesh(huge));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(collider->sharedMesh()->name(), "Grid") << "the old mesh stays";
    // The refusal has to leave the shape in the world alone too, not just the sharedMesh handle: a
    // ray must still hit this collider.
    RaycastHit hit;
    EXPECT_TRUE(Raycast({5, 5, 5}, Vector3::down, hit, 10.0f));
    EXPECT_EQ(hit.collider, Ref<Collider>(collider));
}

TEST_F(ColliderTest, SlipperyMaterialsLetABoxSlideFurther) {
    // The combine mode with the higher priority wins: Minimum on the ice beats the ground's Average.
    auto slide = [](bool icy) {
        Engine::Reset();  // run-time assets go too: the material is made after it
        // Stays empty in the plain run, so the crate is then given no material of its own.
        Ref<PhysicMaterial> material;
        if (icy) {
            material = PhysicMaterial::Create("Ice");
            material->SetDynamicFriction(0.02f);
            material->SetFrictionCombine(PhysicMaterialCombine::Minimum);
        }
        Ground();
        auto crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
        crate->GetComponent<BoxCollider>()->SetSharedMaterial(material);
        crate->GetComponent<Rigidbody>()->SetVelocity({5, 0, 0});
        // Two seconds. The plain crate has stopped by then, but the icy one is still moving: at
        // 0.02 it would need over 60 m to stop, and it covers a bit under 10 m in this time.
        Steps(100);
        return crate->transform()->position().x;
    };
    const float plain = slide(false);
    const float onIce = slide(true);
    // About v^2 / (2 mu g): 2.1 m at 0.6, and far more on ice.
    EXPECT_NEAR(plain, 2.1f, 0.4f);
    EXPECT_GT(onIce, 3.0f * plain);
}

TEST_F(ColliderTest, CollisionEndsWithAnExitWhenTheBodiesPart) {
    std::vector<std::string> log;
    Ground();
    auto crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
    crate->AddComponent<PhysicsProbe>()->log = &log;
    Steps(3);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "Crate.CollisionEnter:Ground");
    // Drops the enter and any stays so far, so that what is read next comes from the jump.
    log.clear();
    // At 8 m/s upwards, five steps lift the crate by more than half a metre, well clear of the
    // ground. The exit is looked for at the back of the log because stays may come before it.
    crate->GetComponent<Rigidbody>()->SetVelocity({0, 8, 0});
    Steps(5);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Crate.CollisionExit:Ground");
}

TEST_F(ColliderTest, TouchingBodyThatGoesRaisesTheExitForTheOneThatStays) {
    struct Case {
        const char* why;
        void (*disappear)(Ref<GameObject>);
    };
    // The lambdas capture nothing, which lets them convert to the plain function pointers of Case.
    const Case cases[] = {
        {"collider disabled", [](Ref<GameObject> g) { g->GetComponent<BoxCollider>()->SetEnabled(false); }},
        {"deactivated", [](Ref<GameObject> g) { g->SetActive(false); }},
        {"destroyed at once", [](Ref<GameObject> g) { Object::DestroyImmediate(g); }},
        {"destroyed at the end of the frame", [](Ref<GameObject> g) { Object::Destroy(g); }},
    };
    std::vector<std::string> log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Engine::Reset();
        log.clear();
        Ground();
        auto crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
        crate->AddComponent<PhysicsProbe>()->log = &log;
        auto top = Box("Top", {0, 1.5f, 0}, {1, 1, 1}, Kind::Dynamic);
        Steps(3);
        // The pair must be touching before one of them goes, or a missing exit below would prove
        // nothing about the way it went.
        ASSERT_EQ(std::count(log.begin(), log.end(), "Crate.CollisionEnter:Top"), 1);
        log.clear();
        c.disappear(top);
        // Destroy takes effect at the end of a frame, so this case needs one to run. The other
        // three get no step, which means their exit has to be raised within the call itself.
        if (std::string(c.why) == "destroyed at the end of the frame") Steps(1);
        EXPECT_EQ(std::count(log.begin(), log.end(), "Crate.CollisionExit:Top"), 1);
        log.clear();
        // Further steps must not report the vanished partner again, neither as a second exit nor
        // as a stay.
        Steps(3);
        EXPECT_EQ(std::count(log.begin(), log.end(), "Crate.CollisionExit:Top"), 0) << "one exit only";
        EXPECT_EQ(std::count(log.begin(), log.end(), "Crate.CollisionStay:Top"), 0);
    }
}

TEST_F(ColliderTest, LayerMatrixAndExcludeLayersKeepBodiesApart) {
    struct Case {
        const char* why;
        void (*set)(GameObject& crate);
    };
    const Case cases[] = {
        {"layer matrix",
         [](GameObject& crate) {
             // The ground keeps layer 0, so turning off the pair 9 and 0 is enough to part the
             // two.
             crate.SetLayer(9);
             IgnoreLayerCollision(9, 0);
         }},
        {"body excludes the ground's layer",
         [](GameObject& crate) { crate.GetComponent<Rigidbody>()->SetExcludeLayers(LayerMask(1 << 0)); }},
        {"collider excludes the ground's layer",
         [](GameObject& crate) { crate.GetComponent<BoxCollider>()->SetExcludeLayers(LayerMask(1 << 0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Engine::Reset();
        Ground();
        auto crate = Box("Crate", {0, 1, 0}, {1, 1, 1}, Kind::Dynamic);
        c.set(*crate);
        // One second of free fall takes the crate nearly 5 m down, while a crate held by the
        // ground would rest at 0.5. The limit of -1 lies between the two.
        Steps(50);
        EXPECT_LT(crate->transform()->position().y, -1.0f) << "falls through the ground";
    }
}

TEST_F(ColliderTest, ScaledCollidersTakeTheirNewSizeEvenWhenAQueryMetItFirst) {
    struct Case {
        const char* why;
        Kind kind;
    };
    for (const Case c : {Case{"static", Kind::Static}, Case{"part of a body", Kind::Kinematic}}) {
        SCOPED_TRACE(c.why);
        Engine::Reset();
        auto post = Box("Post", {0, 0, 0}, {1, 1, 1}, c.kind);
        // Lets the world take the post at its first size, so that the new scale has to replace a
        // shape already there.
        Steps(1);
        post->transform()->SetLocalScale({4, 1, 4});
        // bounds() builds the shape at the new scale before the world has taken it.
        EXPECT_NEAR(post->GetComponent<BoxCollider>()->bounds().extents.x, 2.0f, 0.05f);
        Steps(1);
        // Scaling 1 m by 4 gives a half width of 2 m. The ray at 1.5 would miss the old post,
        // whose half width was 0.5, and the ray at 2.5 must miss the new one.
        EXPECT_TRUE(Raycast({1.5f, 5, 0}, Vector3::down, 10.0f)) << "the world sees the wider post";
        EXPECT_FALSE(Raycast({2.5f, 5, 0}, Vector3::down, 10.0f));
    }
}

TEST_F(ColliderTest, ChildColliderMovedWithinItsBodyMovesTheBodysShape) {
    auto truck = GameObject::Create("Truck");
    truck->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto cab = GameObject::Create("Cab", truck->transform());
    cab->AddComponent<BoxCollider>();
    Steps(1);
    // Only the child's local position changes; the truck, which owns the body, stays where it is.
    // The shape must therefore be moved inside the body, leaving nothing at the old place.
    cab->transform()->SetLocalPosition({0, 0, 5});
    Steps(1);
    EXPECT_TRUE(Raycast({0, 5, 5}, Vector3::down, 10.0f));
    EXPECT_FALSE(Raycast({0, 5, 0}, Vector3::down, 10.0f));
}

TEST_F(ColliderTest, ShapesMeetRaysAtTheirSurfaceWithCentreAndScale) {
    struct Case {
        const char* why;
        void (*build)(GameObject& object);
        float top;  // where a ray from above meets the shape
    };
    const Case cases[] = {
        {"box with its centre raised",
         [](GameObject& o) {
             auto box = o.AddComponent<BoxCollider>();
             box->SetSize({2, 2, 2});
             // The top is the centre's height plus half the size: 1 + 1 = 2.
             box->SetCenter({0, 1, 0});
         },
         2.0f},
        {"box centre and size both scaled",
         [](GameObject& o) {
             o.transform()->SetLocalScale({1, 2, 1});
             // The scale of 2 acts on the centre and on the unit size alike: 1 * 2 + 0.5 * 2 = 3.
             // Scaling just one of them would give 2 or 2.5.
             o.AddComponent<BoxCollider>()->SetCenter({0, 1, 0});
         },
         3.0f},
        {"sphere scaled by its largest axis",
         [](GameObject& o) {
             o.transform()->SetLocalScale({2, 1, 1});
             // Seen from above the y scale is 1, yet the top is at 2, because the x scale of 2
             // sets the radius in all directions.
             o.AddComponent<SphereCollider>()->SetRadius(1.0f);
         },
         2.0f},
        {"upright capsule",
         [](GameObject& o) {
             auto capsule = o.AddComponent<CapsuleCollider>();
             // The height includes the round ends, so the top is at half of it.
             capsule->SetHeight(3.0f);
         },
         1.5f},
        {"capsule lying along x",
         [](GameObject& o) {
             auto capsule = o.AddComponent<CapsuleCollider>();
             capsule->SetHeight(3.0f);
             // Direction 0 lays the long axis along x. What is left above the centre is the
             // radius, 0.5.
             capsule->SetDirection(0);
         },
         0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Engine::Reset();
        auto object = GameObject::Create("Shape");
        c.build(*object);
        RaycastHit hit;
        // No step has run since the shape was built, so the query itself has to find the new
        // collider.
        ASSERT_TRUE(Raycast({0, 10, 0}, Vector3::down, hit, 20.0f));
        EXPECT_NEAR(hit.point.y, c.top, 0.01f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    }
}
