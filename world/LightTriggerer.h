#pragma once
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class Camera;
class GameObject;
class Light;
class Renderer;

namespace Orvex {

// A street lamp: its colours come from a named colour set, it lights at night (or always), and
// the player's truck shows its near and far light parts through two named trigger colliders.
class LightTriggerer : public Behaviour {
public:
    static constexpr float UPDATE_SPEED = 2.0f;

    struct ColorData {
        std::string name;
        Color lightColor, bulbColor, flareColor, beamColor, decalColor, vehicleDecalColor;
        static void Reflect(TypeBuilder<ColorData>& type);
    };

    bool alwaysOn = false;
    bool allowCloseByLights = false;
    std::string selectedColor = "Orange";
    Ref<GameObject> container;
    Ref<GameObject> showWhenClose;
    Ref<GameObject> showWhenFar;
    Ref<Light> pointLight;
    Ref<Renderer> bulb, flare, beam, decal, vehicleDecal;
    std::vector<ColorData> colors;
    Ref<Camera> mainCamera;
    bool dynamicLights = false;
    bool postProcessing = false;
    float updateTime = 0.0f;

    // Reads the light settings and applies the selected colour set.
    void Initialize();
    void ForceCloseLights(bool enable);
    void ForceFarLights(bool enable);
    void EnableLight(bool enable) { alwaysOn = enable; }
    // The 2 s step: the flare faces the camera, the lamp follows night mode.
    void Step();

    void OnTriggerEnter(Ref<Physics::Collider> other) override;
    void OnTriggerExit(Ref<Physics::Collider> other) override;

    static void Reflect(TypeBuilder<LightTriggerer>& type);

protected:
    void Awake() override;
    void Update() override;

private:
    void ShowByTrigger(Ref<Physics::Collider> other, bool show);
    MaterialPropertyBlock bulbBlock, flareBlock, beamBlock, decalBlock, vehicleDecalBlock;
};

}  // namespace Orvex
