#pragma once
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "foundation/SerializableDictionary.h"

template <class T>
class TypeBuilder;
class GameObject;

namespace Physics {
class Collider;
}

namespace Orvex {

class LightTriggerer;

// The root of a roadside sector: colliders that take the world's physic materials, detail objects
// by level, and lamps; it follows the world builder's detail and real-light switches.
class SectorController : public Behaviour {
public:
    enum class DetailQuality { Low = 0, Medium = 1, High = 2 };
    static constexpr float UPDATE_SPEED = 1.0f;

    SerializableDictionary<std::string, std::vector<Ref<Physics::Collider>>> physicColliders;
    SerializableDictionary<DetailQuality, std::vector<Ref<GameObject>>> qualityDetails;
    std::vector<Ref<LightTriggerer>> lights;
    DetailQuality previousQuality = DetailQuality::Low;
    bool previousRealLight = true;
    float updateTime = 0.0f;

    SectorController();

    // Shows each detail list whose level is at most `quality`.
    void UpdateDetails(DetailQuality quality);
    // Switches every lamp's real-time light.
    void UpdateLights(bool realLight);

    static void Reflect(TypeBuilder<SectorController>& type);

protected:
    void Start() override;
    void Update() override;
};

}  // namespace Orvex
