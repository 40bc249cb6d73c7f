#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

namespace Splines {

// The toolkit's shared object in the scene: connections made while the game runs are parented to
// it, so they go with the scene, and a new world clears what an old one left under it.
class SplineManager : public Behaviour {
public:
    static constexpr const char* ObjectName = "Spline Manager";

    SplineManager();

    static void Reflect(TypeBuilder<SplineManager>& type);

    // The manager in the loaded scenes (cached while it lives), or empty when there is none.
    static Ref<SplineManager> Instance();
    // The manager, made at the root of the active scene when there is none.
    static Ref<SplineManager> GetOrCreate();

    // Destroys every object directly under the manager, at the end of the frame.
    void Clear();
};

}  // namespace Splines
