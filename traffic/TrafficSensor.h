#pragma once
#include "engine/scene/Behaviour.h"
#include "traffic/TrafficEnums.h"

template <class T>
class TypeBuilder;

namespace Orvex {

class PlayerInTraffic;
class TrafficVehicleAI;

// A sensor volume of a traffic vehicle or of a player truck: what it belongs to and its role.
// The vehicles' asset set-up wires it; what each role does with its contacts comes with the
// sensors.
class TrafficSensor : public Behaviour {
public:
    TrafficSensor() { SetFrameSteps(FrameSteps::None); }
    Ref<TrafficVehicleAI> trafficVehicleAI;  // on a traffic vehicle's sensors
    Ref<PlayerInTraffic> vehicleController;  // on a player truck's sensors
    TrafficEnums::SensorTypes sensorType = TrafficEnums::SensorTypes::LodSensor;
    int lodNumber = 0;

    static void Reflect(TypeBuilder<TrafficSensor>& type);
};

}  // namespace Orvex
