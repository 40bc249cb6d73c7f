/*
 * Derives the camera's matrices and converts points between world, viewport and screen space,
 * using the pixel rectangle of its target. World and screen conversions pass through viewport
 * space, so both directions share the same rectangle and lens values. Enabled cameras register in
 * a shared list that main and allCameras read, and Render calls one handler shared by all cameras.
 * Matrices and rectangles are computed on each call, so changed fields take effect at once.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/device/Screen.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace {
struct CameraState {
    std::vector<Ref<Camera>> enabled;  // in the order they were enabled
};
// A function-local static is built on first use, so the list exists whenever the first camera is
// enabled.
CameraState& State() {
    static CameraState state;
    return state;
}

float FovFromFocalLength(float sensorHeight, float focalLength) {
    // Half the sensor height over the focal length is the tangent of half the angle: 24 mm and 50
    // mm give about 27 degrees.
    return 2.0f * std::atan(sensorHeight * 0.5f / focalLength) * Mathf::Rad2Deg;
}
}  // namespace

float Camera::fieldOfView() const {
    if (usePhysicalProperties && focalLengthMm > 0.0f) return FovFromFocalLength(sensorSize.y, focalLengthMm);
    return fieldOfViewDegrees;
}

void Camera::SetFieldOfView(float degrees) {
    // The range keeps the tangent below positive and finite, so the division gives a usable focal
    // length. With a 24 mm sensor, 60 degrees gives about 20.8 mm.
    fieldOfViewDegrees = std::clamp(degrees, 0.00001f, 179.0f);
    // Keep the lens consistent with the angle, as a physical camera would.
    focalLengthMm = sensorSize.y * 0.5f / std::tan(fieldOfViewDegrees * 0.5f * Mathf::Deg2Rad);
}

void Camera::SetFocalLength(float millimetres) {
    focalLengthMm = std::max(millimetres, 0.0001f);
    // The angle is stored too, so switching physical properties off later keeps the view. While
    // they are off, a new focal length leaves the angle alone.
    if (usePhysicalProperties) fieldOfViewDegrees = FovFromFocalLength(sensorSize.y, focalLengthMm);
}

int Camera::pixelWidth() const {
    // At least one pixel is reported, even when the viewport rounds to nothing.
    return std::max(1, int(std::lround(pixelRect().width)));
}
int Camera::pixelHeight() const {
    return std::max(1, int(std::lround(pixelRect().height)));
}

Rect Camera::pixelRect() const {
    const RenderTexture* target = targetTexture.Get();
    const float w = float(target != nullptr ? target->width() : Screen::Width());
    const float h = float(target != nullptr ? target->height() : Screen::Height());
    // On a target 1920 wide, x 0.5 and width 0.5 give a rectangle from pixel 960 with width 960.
    return Rect(rect.x * w, rect.y * h, rect.width * w, rect.height * h);
}

float Camera::aspect() const {
    // A positive override wins over the rectangle; 0 means none is set.
    if (aspectOverride > 0.0f) return aspectOverride;
    const Rect r = pixelRect();
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::projectionMatrix() const {
    if (orthographic) {
        // The orthographic size is half the height: size 5 at aspect 2 shows an area 20 wide and
        // 10 high.
        const float halfWidth = orthographicSize * aspect();
        return Matrix4x4::Ortho(-halfWidth, halfWidth, -orthographicSize, orthographicSize, nearClipPlane,
                                farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView(), aspect(), nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform().Get();
    // Unit scale is used so that a scaled object does not stretch the view.
    const Matrix4x4 pose =
        t != nullptr ? Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one) : Matrix4x4::identity;
    // The flip comes after the inverse: the transform faces +z, while the projection expects the
    // view along -z.
    return Matrix4x4::Scale(Vector3(1.0f, 1.0f, -1.0f)) * pose.Inverse();
}

Vector3 Camera::WorldToViewportPoint(Vector3 position) const {
    const Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(position);
    const Vector4 clip = projectionMatrix() * Vector4(view.x, view.y, view.z, 1.0f);
    // A point level with the camera can have w near 0; the small substitute avoids dividing by
    // zero.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    // Maps -1..1 to 0..1 and negates view z, so points in front have a positive distance and those
    // behind a negative one.
    return Vector3((clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -view.z);
}

Vector3 Camera::ViewportToWorldPoint(Vector3 position) const {
    const float ndcX = position.x * 2.0f - 1.0f;
    const float ndcY = position.y * 2.0f - 1.0f;
    const float distance = position.z;
    Vector3 local;
    if (orthographic) {
        local = Vector3(ndcX * orthographicSize * aspect(), ndcY * orthographicSize, distance);
    } else {
        // Half the view height grows with distance: at 60 degrees and distance 10 it is about
        // 5.77. At distance 0 every viewport point lands on the camera.
        const float halfHeight = std::tan(fieldOfView() * 0.5f * Mathf::Deg2Rad) * distance;
        local = Vector3(ndcX * halfHeight * aspect(), ndcY * halfHeight, distance);
    }
    const Transform* t = transform().Get();
    if (t == nullptr) return local;
    // `local` already uses +z as forward, so it needs no flip, and the object's scale is left out
    // as in worldToCameraMatrix.
    return t->position() + t->rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 position) const {
    const Rect r = pixelRect();
    // The rectangle's offset is removed first: with x 960 and width 960, pixel 1440 becomes 0.5.
    // The distance in z passes through unchanged.
    return Vector3((position.x - r.x) / r.width, (position.y - r.y) / r.height, position.z);
}

Vector3 Camera::ViewportToScreenPoint(Vector3 position) const {
    const Rect r = pixelRect();
    return Vector3(r.x + position.x * r.width, r.y + position.y * r.height, position.z);
}

Vector3 Camera::WorldToScreenPoint(Vector3 position) const {
    return ViewportToScreenPoint(WorldToViewportPoint(position));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 position) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(position));
}

Ray Camera::ViewportPointToRay(Vector3 position) const {
    // The ray starts on the near plane, not at the camera, and the incoming z is ignored. Taking
    // two points serves both projections: orthographic rays come out parallel.
    const Vector3 nearPoint = ViewportToWorldPoint(Vector3(position.x, position.y, nearClipPlane));
    const Vector3 farPoint = ViewportToWorldPoint(Vector3(position.x, position.y, farClipPlane));
    return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(Vector3 position) const {
    return ViewportPointToRay(ScreenToViewportPoint(position));
}

void Camera::OnEnable() {
    // Appending keeps the order of enabling, which decides the camera main returns when several
    // are tagged.
    State().enabled.emplace_back(this);
}

void Camera::OnDisable() {
    auto& list = State().enabled;
    std::erase(list, Ref<Camera>(this));
}

Ref<Camera> Camera::main() {
    for (const Ref<Camera>& camera : State().enabled)
        if (camera && camera->CompareTag("MainCamera")) return camera;
    return {};
}

std::vector<Ref<Camera>> Camera::allCameras() {
    // Callers get a copy, so enabling or disabling cameras while looping over it does not disturb
    // the loop.
    std::vector<Ref<Camera>> live;
    for (const Ref<Camera>& camera : State().enabled)
        if (camera) live.push_back(camera);
    return live;
}

namespace {
Camera::RenderHandler& Handler() {
    static Camera::RenderHandler handler;
    return handler;
}
}  // namespace

void Camera::Render() {
    // Counted before the handler runs, so the handler already sees the new count.
    ++renderCount;
    if (Handler()) Handler()(*this);
}

void Camera::SetRenderHandler(RenderHandler handler) {
    Handler() = std::move(handler);
}

void Camera::Reflect(TypeBuilder<Camera>& type) {
    type.Base<Behaviour>()
        .Property("fieldOfView", &Camera::fieldOfView, &Camera::SetFieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("targetTexture", &Camera::targetTexture)
        .Field("rect", &Camera::rect)
        .Field("usePhysicalProperties", &Camera::usePhysicalProperties)
        .Field("sensorSize", &Camera::sensorSize)
        .Field("curvature", &Camera::curvature)
        .Property("focalLength", &Camera::focalLength, &Camera::SetFocalLength)
        .Field("allowHDR", &Camera::allowHDR)
        .Field("renderPostProcessing", &Camera::renderPostProcessing)
        .Field("rendererIndex", &Camera::rendererIndex)
        .Method("Render", &Camera::Render);
}
