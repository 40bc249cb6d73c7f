#pragma once
#include <vector>

#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class GameObject;
class Material;
class Transform;

namespace Orvex {

// The weather-dependent looks of one chunk: its road and terrain materials (which the sky
// re-shades with the weather), the objects it shows by day or by night, and the animated props
// that run by day.
class MapMaterials : public Behaviour {
public:
    std::vector<Ref<Material>> roadMaterials;
    std::vector<Ref<Material>> terrainMaterials;
    std::vector<Ref<GameObject>> nightObjects;
    std::vector<Ref<Material>> emissiveMaterials;
    std::vector<Ref<GameObject>> dayObjects;
    std::vector<Ref<Transform>> animObject;

    // Shows the day or the night objects and runs or stops the animations of the "(Clone)"
    // children of `animObject`.
    void Switch(bool day);

    static void Reflect(TypeBuilder<MapMaterials>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};

}  // namespace Orvex
