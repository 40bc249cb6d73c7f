#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/scene/Behaviour.h"
#include "foundation/Utils.h"

template <class T>
class TypeBuilder;
class Renderer;

namespace Orvex {

// Spins, bobs, pulses and recolours a list of renderers while they are drawn, in 0.03 s steps.
class Transformer : public Behaviour {
public:
    static constexpr float UPDATE_SPEED = 0.03f;

    struct TransformerData {
        Ref<Renderer> renderer;
        bool initialized = false;
        Vector3 originalScale;
        Vector3 originalPosition;
        Vector3 rAxis;
        Vector3 mAxis;
        Quaternion originalRotation;
        Color originalColor;
        bool recolor = false;
        Color color{1, 0, 0, 1};
        bool rotate = false;
        Utils::EngineAxis rotationAxis = Utils::EngineAxis::Y;
        float rotationSpeed = 0.1f;
        bool move = false;
        Utils::EngineAxis moveAxis = Utils::EngineAxis::Y;
        float moveSpeed = 50.0f;
        float moveStrength = 0.2f;
        bool scale = false;
        float scaleSpeed = 50.0f;
        float scaleStrength = 0.25f;

        static void Reflect(TypeBuilder<TransformerData>& type);
    };

    std::vector<TransformerData> renderers;
    float updateTime = 0.0f;

    // Remembers each entry's pose and colour the first time, applies the colour and the axes, and
    // puts back the pose of every motion that is off. Run again after changing the settings.
    void Initialize();
    // One step at game time `t` (seconds since start).
    void Step(float t);
    // X, Y and Z as unit vectors; any other value is the zero vector.
    static Vector3 GetAxisValue(Utils::EngineAxis axis);

    static void Reflect(TypeBuilder<Transformer>& type);

protected:
    void Awake() override;
    void Update() override;

private:
    MaterialPropertyBlock block;
    int colorId = 0;
};

}  // namespace Orvex
