#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

class Cubemap;
class Texture;

enum class ReflectionProbeMode : std::uint8_t { Baked, Realtime, Custom };
enum class ReflectionProbeRefreshMode : std::uint8_t { OnAwake, EveryFrame, ViaScripting };

// Captures the surroundings into a cubemap that nearby renderers reflect.
// `RenderProbe()` captures once on demand, through the drawing backend's handler (headless it
// only counts: `RenderCount`). A window backend draws the six views from the probe's position
// (plus `center`); metallic materials (their "_Metallic" share, times the probe's intensity)
// reflect the two nearest captured probes, the nearer weighing more. A window backend also captures
// realtime probes by themselves while the quality settings allow realtime probes: every frame
// (EveryFrame) or once when first active (OnAwake); ViaScripting and baked probes wait for
// RenderProbe.
class ReflectionProbe final : public Behaviour {
public:
    ReflectionProbe() { SetFrameSteps(FrameSteps::None); }
    float intensity = 1.0f;
    ReflectionProbeMode mode = ReflectionProbeMode::Baked;
    ReflectionProbeRefreshMode refreshMode = ReflectionProbeRefreshMode::OnAwake;
    Vector3 size{10, 10, 10};
    Vector3 center{};
    int resolution = 128;
    bool boxProjection = false;
    float blendDistance = 1.0f;
    int importance = 1;
    Ref<Texture> customBakedTexture;

    // Returns the render id (counts up from 1).
    int RenderProbe();
    int RenderCount() const { return renderCount; }
    // Where it captures from: its position plus `center`.
    Vector3 capturePosition() const;

    using RenderHandler = std::function<void(ReflectionProbe&)>;
    static void SetRenderHandler(RenderHandler handler);

    static void Reflect(TypeBuilder<ReflectionProbe>& type);

private:
    int renderCount = 0;
};
