#pragma once
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Coroutine.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// Signal heads of a junction in groups that turn green one after the other on a one-second tick,
// with a yellow phase before each change; a red group's obstruction boxes stand in its lanes, so
// that vehicles stop for it as for any obstruction.
class TrafficLights : public Behaviour {
public:
    struct TrafficLightProperties {
        Ref<GameObject> red, green, yellow, redPedestrian, greenPedestrian;
        Ref<GameObject> obstruction;  // stands in the lane while blocking
        Vector3 obstructionPosition;  // its local position when blocking
        static void Reflect(TypeBuilder<TrafficLightProperties>& type);
    };
    struct TrafficLight {
        Ref<GameObject> light;
        TrafficLightProperties properties;
        static void Reflect(TypeBuilder<TrafficLight>& type);
    };
    struct TrafficLightGroup {
        std::vector<TrafficLight> lights;
        static void Reflect(TypeBuilder<TrafficLightGroup>& type);
    };

    // How far up a green group's obstructions are lifted out of their lanes, in metres.
    static constexpr float LiftedObstruction = 15.0f;

    TrafficLights() { SetFrameSteps(FrameSteps::None); }

    std::vector<TrafficLightGroup> lightGroups;
    float previousTime = 0.0f;  // whole seconds counted in the current green phase
    int currentGreenLight = 0;
    int lightIndex = 0;
    int nextIndex = 0;

    // Shows the current green group (its pedestrians red) and every other group red.
    void SetLights();
    // The endless cycle, one step a second; the green and yellow times are read from the traffic
    // manager at every step.
    Coroutine ChangeLights();
    // The game time at which the cycle started; negative before it has.
    float cycleStart() const { return startedAt; }

    static void Reflect(TypeBuilder<TrafficLights>& type);

protected:
    void Start() override;

private:
    float startedAt = -1.0f;
};

}  // namespace Orvex
