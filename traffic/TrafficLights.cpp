/*
 * Runs a junction's signals from one repeating coroutine. Start lights the first state, then
 * ChangeLights counts seconds in previousTime, which decides both when yellow appears and when
 * currentGreenLight moves to the next group. SetLights rebuilds the lamps and obstructions of all
 * groups from currentGreenLight, while the yellow step touches only the two groups involved. The
 * traffic manager supplies the phase times, and the config defaults stand in while there is no
 * manager.
 */
#include "traffic/TrafficLights.h"

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "foundation/Utils.h"
#include "traffic/TrafficManager.h"

namespace Orvex {
namespace {

void Show(const Ref<GameObject>& lamp, bool on) {
    if (lamp) lamp->SetActive(on);
}

}  // namespace

void TrafficLights::Start() {
    startedAt = Time::time();
    SetLights();
    StartCoroutine(ChangeLights());
}

void TrafficLights::SetLights() {
    for (lightIndex = 0; lightIndex < int(lightGroups.size()); ++lightIndex) {
        const bool green = lightIndex == currentGreenLight;
        for (const TrafficLight& light : lightGroups[std::size_t(lightIndex)].lights) {
            const TrafficLightProperties& lamps = light.properties;
            Show(lamps.green, green);
            Show(lamps.yellow, false);
            Show(lamps.red, !green);
            // Pedestrians get the opposite of the vehicles: they may walk at a red group and must
            // wait at the green one.
            Show(lamps.redPedestrian, green);
            Show(lamps.greenPedestrian, !green);
            // The position is worked out from the stored blocking position, not from the current
            // one, so repeated calls do not add up the lift.
            if (lamps.obstruction)
                lamps.obstruction->transform()->SetLocalPosition(green ? lamps.obstructionPosition +
                                                                             Vector3::up * LiftedObstruction
                                                                       : lamps.obstructionPosition);
        }
    }
}

Coroutine TrafficLights::ChangeLights() {
    while (true) {
        const Ref<TrafficManager> manager = TrafficManager::Instance();
        const TrafficManager::TrafficRoadsClass defaults;
        const float greenTime = manager ? manager->trafficConfig.greenLightTime : defaults.greenLightTime;
        const float yellowTime = manager ? manager->trafficConfig.yellowLightTime : defaults.yellowLightTime;
        const int groups = int(lightGroups.size());
        // With a green time of 10 and a yellow time of 3, the count reaches 7 and shows yellow,
        // then reaches 10, changes the group and starts again from 0.
        previousTime += 1.0f;
        if (previousTime >= greenTime) {
            if (++currentGreenLight >= groups) currentGreenLight = 0;
            SetLights();
            previousTime = 0.0f;
        }
        // Exact: a yellow time that is not a whole number of seconds never shows.
        if (previousTime == greenTime - yellowTime && groups > 0) {
            // A single group is its own successor: it shows yellow without green, then turns green
            // again at the change.
            nextIndex = currentGreenLight + 1 >= groups ? 0 : currentGreenLight + 1;
            for (const TrafficLight& light : lightGroups[std::size_t(nextIndex)].lights)
                Show(light.properties.yellow, true);
            for (const TrafficLight& light : lightGroups[std::size_t(currentGreenLight)].lights) {
                const TrafficLightProperties& lamps = light.properties;
                // The lane is blocked from the start of yellow, not only at red. The red and
                // pedestrian lamps keep their state until SetLights runs at the change.
                if (lamps.obstruction)
                    lamps.obstruction->transform()->SetLocalPosition(lamps.obstructionPosition);
                Show(lamps.yellow, true);
                Show(lamps.green, false);
            }
        }
        co_await Utils::GetWaitFromPool(1.0f);
    }
}

void TrafficLights::TrafficLightProperties::Reflect(TypeBuilder<TrafficLightProperties>& type) {
    using T = TrafficLightProperties;
    type.Field("red", &T::red)
        .Field("green", &T::green)
        .Field("yellow", &T::yellow)
        .Field("redPedestrian", &T::redPedestrian)
        .Field("greenPedestrian", &T::greenPedestrian)
        .Field("obstruction", &T::obstruction)
        .Field("obstructionPosition", &T::obstructionPosition);
}

void TrafficLights::TrafficLight::Reflect(TypeBuilder<TrafficLight>& type) {
    type.Field("light", &TrafficLight::light).Field("properties", &TrafficLight::properties);
}

void TrafficLights::TrafficLightGroup::Reflect(TypeBuilder<TrafficLightGroup>& type) {
    type.Field("lights", &TrafficLightGroup::lights);
}

void TrafficLights::Reflect(TypeBuilder<TrafficLights>& type) {
    using T = TrafficLights;
    type.Base<Behaviour>()
        .Field("lightGroups", &T::lightGroups)
        .Field("previousTime", &T::previousTime)
        .Field("currentGreenLight", &T::currentGreenLight)
        .Field("lightIndex", &T::lightIndex)
        .Field("nextIndex", &T::nextIndex);
}

}  // namespace Orvex
