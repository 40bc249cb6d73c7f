#pragma once
#include "engine/scene/Ref.h"

template <class T>
class TypeBuilder;

namespace Physics {
class PhysicMaterial;
}

namespace VehiclePhysics {

class TireMarksRenderer;
class TireParticleEmitter;

// How the ground sounds and behaves under a tyre.
enum class SurfaceType { Hard = 0, Soft = 1, Neutral = 2 };

// What a physic material means to the wheels on it: the marks they lay, the particles they throw
// and the kind of surface.
struct GroundMaterial {
    Ref<Physics::PhysicMaterial> physicMaterial;  // empty: the fallback for unknown ground
    Ref<TireMarksRenderer> marksRenderer;
    Ref<TireParticleEmitter> particleEmitter;
    SurfaceType surfaceType = SurfaceType::Hard;

    static void Reflect(TypeBuilder<GroundMaterial>& type);
};

}  // namespace VehiclePhysics
