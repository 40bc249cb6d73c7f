/*
 * Takes a picture of one glTF model: reads the file, builds a small scene around the model's
 * bounds with ground, sun and camera, runs a single frame in a hidden window and writes it as a
 * PNG. The helpers add their objects to the engine's current scene, so they must run after the
 * reset in Take, which also discards whatever the engine held before. The screen orientation is
 * shared state, so Take puts it back on each way out once it has changed it.
 */
#include "ModelViewShot.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/GltfReader.h"
#include "engine/core/Mathf.h"
#include "engine/device/Screen.h"
#include "engine/platform/DesktopBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/RuntimeAssets.h"
#include "engine/render/Shader.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"

namespace {

Ref<Material> PlainMaterial(Color color) {
    Ref<Shader> shader = Shader::Find("Standard");
    // Registers a bare shader under the same name when none is found, so the ground has a material
    // even if nothing else set one up.
    if (!shader) shader = Shader::Register({"Standard", 2000, {}});
    const Ref<Material> material = Material::Create(shader, "Ground");
    material->SetColor("_Color", color);
    return material;
}

// A grey square of side `size` under the model, facing up.
void AddGround(Vector3 centre, float size) {
    // Half the side, measured from the centre: a size of 8 puts the corners 4 units away along x
    // and z.
    const float s = size * 0.5f;
    const Ref<Mesh> mesh = Mesh::Create("Ground");
    mesh->SetVertices({centre + Vector3(-s, 0, -s), centre + Vector3(s, 0, -s), centre + Vector3(s, 0, s),
                       centre + Vector3(-s, 0, s)});
    const int triangles[] = {0, 2, 1, 0, 3, 2};  // clockwise seen from above
    mesh->SetTriangles(triangles);
    mesh->RecalculateNormals();
    const Ref<GameObject> ground = GameObject::Create("Ground");
    ground->AddComponent<MeshFilter>()->sharedMesh = mesh;
    ground->AddComponent<MeshRenderer>()->SetSharedMaterial(PlainMaterial(Color(0.5f, 0.5f, 0.5f, 1)));
}

void AddSun() {
    const Ref<GameObject> sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(50, 150, 0));
    const Ref<Light> light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    light->intensity = 1.0f;
}

// A camera looking at the bounds' centre along the view's heading, far enough that a sphere around
// the bounds fits the vertical field of view.
void AddCamera(const Bounds& box, const ModelViewShot::View& view) {
    const Ref<Camera> camera = GameObject::Create("Camera")->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0.62f, 0.72f, 0.84f, 1);
    // The floor keeps a model with an empty box from giving a distance of zero.
    const float radius = std::max(box.extents.Magnitude(), 0.01f);
    const float halfFov = camera->fieldOfView() * 0.5f * Mathf::Deg2Rad;
    // The sine, not the tangent, because the view's edge touches the sphere at a right angle to
    // the radius; the factor leaves a tenth to spare. With radius 1 and a 60 degree field of view
    // this is 1 / 0.5 * 1.1 = 2.2.
    const float distance = radius / std::sin(halfFov) * 1.1f;
    const Quaternion rotation = Quaternion::Euler(view.pitchDegrees, view.yawDegrees, 0);
    camera->transform()->SetPositionAndRotation(box.center - rotation * Vector3::forward * distance,
                                                rotation);
    // In that example the planes lie at 0.2 and 10.2. A wide field of view brings the camera so
    // close that the first term turns negative (1.56 - 2 at 90 degrees), and the second keeps the
    // near plane in front of the camera.
    camera->nearClipPlane = std::max(distance - radius * 2.0f, distance * 0.01f);
    camera->farClipPlane = distance + radius * 8.0f;
}

}  // namespace

bool ModelViewShot::Take(const std::filesystem::path& file, const View& view,
                         const std::filesystem::path& png, std::ostream& err) {
    // Read before the reset, so a file that cannot be read leaves the engine untouched.
    auto data = GltfReader::ReadFile(file);
    if (!data) {
        err << file.string() << ": " << data.Error() << "\n";
        return false;
    }
    Engine::Reset();
    // A landscape window, as pictures of models are wider than tall.
    const ScreenOrientation orientation = Screen::RequestedOrientation();
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    DesktopBackend::Options options;
    options.hidden = true;
    options.sound = false;
    if (!DesktopBackend::Start(options)) {
        Screen::SetOrientation(orientation);
        err << "modelview: shot needs a display with OpenGL 3.3\n";
        return false;
    }
    TypeRegistry::Global().Use(RegisterRenderTypes);
    RegisterRenderAssetLoaders();
    // The data is moved into the model and must not be used after this.
    const Ref<Model> model =
        RuntimeAssets::Keep(Model::FromData(std::move(data).Value(), file.string(), file.string()));
    const Ref<GameObject> instance = Instantiate(model);
    const Bounds box = model->bounds();
    // The ground lies at the bottom of the box. Its side is eight times the box's radius, and at
    // least 4 units for tiny models.
    AddGround(Vector3(box.center.x, box.center.y - box.extents.y, box.center.z),
              std::max(box.extents.Magnitude(), 0.5f) * 8.0f);
    AddSun();
    AddCamera(box, view);
    // Draws the one frame that the screenshot takes, so it has to come after the scene is
    // complete.
    Engine::Tick(0.02f);
    // Written while the backend is still running, hence before Stop. If the model could not be
    // instantiated, no picture is written and the result is false.
    const bool written = instance && DesktopBackend::WriteScreenshot(png);
    DesktopBackend::Stop();
    Screen::SetOrientation(orientation);
    if (!written) err << "modelview: could not write " << png.string() << "\n";
    return written;
}
