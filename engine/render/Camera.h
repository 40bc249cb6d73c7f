#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Ray.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

class RenderTexture;

enum class CameraClearFlags : std::uint8_t { Skybox, SolidColor, Depth, Nothing };

// A view into the world: projection, what it draws and where.
//
// - Screen points are in pixels from the bottom-left of the camera's target (its texture, or the
//   screen) with z the distance in world units in front of the camera; viewport points are the
//   same in 0..1.
// - With `usePhysicalProperties` the vertical field of view follows the sensor height and focal
//   length (mm); setting the field of view then changes the focal length.
// - `Render()` draws the camera once, now, into its target texture (or the window), enabled or
//   not, through the drawing backend's handler; headless it only counts (`RenderCount`).
// - `main()` is the first enabled camera on an object tagged "MainCamera".
class Camera final : public Behaviour {
public:
    Camera() { SetFrameSteps(FrameSteps::None); }

    float fieldOfView() const;
    void SetFieldOfView(float degrees);
    float focalLength() const { return focalLengthMm; }
    void SetFocalLength(float millimetres);

    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;
    float depth = 0.0f;
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    // Per layer: objects wholly further than this are not drawn (0 uses the far plane), measured
    // along the view direction, or from the camera's position when layerCullSpherical is set.
    std::array<float, 32> layerCullDistances{};
    bool layerCullSpherical = false;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 0.0f};
    Ref<RenderTexture> targetTexture;
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};  // normalised viewport on the target
    bool usePhysicalProperties = false;
    Vector2 sensorSize{36.0f, 24.0f};  // mm
    Vector2 lensShift{};
    // The lens curvature (barrel distortion amount and its radius); recorded only, no backend
    // draws it.
    Vector2 curvature{2.0f, 11.0f};
    bool allowHDR = true;
    bool allowMSAA = true;
    // Post-processing of this camera (the volume's effects apply only when set).
    bool renderPostProcessing = false;
    // Which of the pipeline's renderers draws this camera (-1: the default).
    int rendererIndex = -1;
    bool useOcclusionCulling = true;

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    // Fixes the width-to-height ratio (a probe's square faces); ResetAspect goes back to the
    // ratio of the pixel rectangle.
    void SetAspect(float ratio) { aspectOverride = ratio; }
    void ResetAspect() { aspectOverride = 0.0f; }
    Rect pixelRect() const;

    Matrix4x4 projectionMatrix() const;
    // World to camera space (camera space looks down -z, as projection matrices expect).
    Matrix4x4 worldToCameraMatrix() const;

    Vector3 WorldToScreenPoint(Vector3 position) const;
    Vector3 ScreenToWorldPoint(Vector3 position) const;
    Vector3 WorldToViewportPoint(Vector3 position) const;
    Vector3 ViewportToWorldPoint(Vector3 position) const;
    Vector3 ScreenToViewportPoint(Vector3 position) const;
    Vector3 ViewportToScreenPoint(Vector3 position) const;
    Ray ScreenPointToRay(Vector3 position) const;
    Ray ViewportPointToRay(Vector3 position) const;

    void Render();
    int RenderCount() const { return renderCount; }
    // How a drawing backend draws one camera on demand (empty: nothing draws, Render only counts).
    using RenderHandler = std::function<void(Camera&)>;
    static void SetRenderHandler(RenderHandler handler);

    static Ref<Camera> main();
    static std::vector<Ref<Camera>> allCameras();

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Camera>& type);

private:
    float fieldOfViewDegrees = 60.0f;
    float aspectOverride = 0.0f;  // 0: from the pixel rectangle
    float focalLengthMm = 50.0f;
    int renderCount = 0;
};
