/*
 * Builds the ground mesh, the road spline and the trigger boxes of a lab course under one root
 * object. HeightAt alone gives the height profile: Build samples it for the mesh vertices and for
 * the road points, so the two agree. An unknown name gives a course with an empty root, which the
 * caller has to check before using it.
 */
#include "app/drivelab/DriveCourse.h"

#include <algorithm>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineControlPoint.h"
#include "truck/NoRain.h"

namespace DriveLab {
namespace {

constexpr float Length = 4000.0f;     // m along +z
constexpr float Behind = 100.0f;      // m of ground behind the start
constexpr float HalfWidth = 60.0f;    // m either side of the road
// The rows start at z -100, so the ramp's bends at 200 and 500 fall on vertex rows and the mesh
// follows HeightAt without cutting a corner. Another value should keep that.
constexpr float Cell = 10.0f;         // m between ground vertices along the road
constexpr float RampStart = 200.0f;   // m
constexpr float RampLength = 300.0f;  // m
constexpr float RampGrade = 0.10f;

Ref<GameObject> Trigger(const std::string& name, Ref<Transform> parent, float fromZ, float toZ) {
    Ref<GameObject> area = GameObject::Create(name, parent);
    area->transform()->SetPosition({0.0f, 2.0f, (fromZ + toZ) * 0.5f});
    auto box = area->AddComponent<Physics::BoxCollider>();
    box->SetSize({24.0f, 12.0f, toZ - fromZ});
    box->SetIsTrigger(true);
    return area;
}

void Zone(const std::string& name, Ref<Transform> parent, float fromZ, float toZ, bool stopRain) {
    Ref<GameObject> area = Trigger(name, parent, fromZ, toZ);
    // The area is off while the component is added, so stopRain is set before the zone becomes
    // active.
    area->SetActive(false);
    area->AddComponent<Orvex::NoRain>()->stopRain = stopRain;
    area->SetActive(true);
}

}  // namespace

float DriveCourse::HeightAt(const std::string& name, float z) {
    if (name != "ramp" || z <= RampStart) return 0.0f;
    // On "ramp", z 350 gives 0.10 * 150 = 15 m; from z 500 on the height stays 30 m.
    return RampGrade * (std::min(z, RampStart + RampLength) - RampStart);
}

DriveCourse DriveCourse::Build(const std::string& name) {
    DriveCourse course;
    if (name != "flat" && name != "ramp") return course;
    course.root = GameObject::Create("Course");
    Ref<GameObject> ground = GameObject::Create("Ground", course.root->transform());
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    const int rows = int((Length + Behind) / Cell);
    for (int j = 0; j <= rows; ++j) {
        const float z = -Behind + float(j) * Cell;
        for (float x : {-HalfWidth, HalfWidth}) vertices.push_back({x, HeightAt(name, z), z});
    }
    for (int j = 0; j < rows; ++j) {
        // Row j holds its left vertex at 2j and its right one at 2j + 1, so a and b are the near
        // edge, c and d the far one. Both triangles are wound the same way.
        const int a = 2 * j, b = a + 1, c = a + 2, d = a + 3;
        triangles.insert(triangles.end(), {a, c, b, b, c, d});
    }
    Ref<Mesh> mesh = Mesh::Create("Course");
    mesh->SetVertices(std::move(vertices));
    (void)mesh->SetTriangles(triangles);
    (void)ground->AddComponent<Physics::MeshCollider>()->SetSharedMesh(mesh);

    Ref<GameObject> road = GameObject::Create("Road", course.root->transform());
    for (float z = -Behind + 20.0f; z <= Length; z += 20.0f) {
        Ref<GameObject> point = GameObject::Create("Point", road->transform());
        point->transform()->SetPosition({0.0f, HeightAt(name, z), z});
        point->AddComponent<Splines::SplineControlPoint>();
    }
    // Added once its control points are children of the road.
    course.road = road->AddComponent<Splines::Spline>();

    Trigger("Lab NoSpawnArea", course.root->transform(), 400.0f, 500.0f);
    Ref<GameObject> overrideArea =
        Trigger("Lab RespawnOverrideArea", course.root->transform(), 600.0f, 650.0f);
    for (const Vector3 at :
         {Vector3{-4.0f, 0.0f, 610.0f}, Vector3{0.0f, 0.0f, 625.0f}, Vector3{4.0f, 0.0f, 640.0f}}) {
        Ref<GameObject> point = GameObject::Create("Point", overrideArea->transform());
        point->transform()->SetPosition(at);
    }
    Zone("Lab NoRain", course.root->transform(), 800.0f, 850.0f, false);
    Zone("Lab StopRain", course.root->transform(), 900.0f, 950.0f, true);
    return course;
}

}  // namespace DriveLab
