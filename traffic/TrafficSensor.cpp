#include "traffic/TrafficSensor.h"

#include "engine/scene/Reflection.h"
#include "traffic/PlayerInTraffic.h"
#include "traffic/TrafficVehicleAI.h"

namespace Orvex {

void TrafficSensor::Reflect(TypeBuilder<TrafficSensor>& type) {
    type.Base<Behaviour>()
        .Field("trafficVehicleAI", &TrafficSensor::trafficVehicleAI)
        .Field("vehicleController", &TrafficSensor::vehicleController)
        .Field("sensorType", &TrafficSensor::sensorType)
        .Field("lodNumber", &TrafficSensor::lodNumber);
}

}  // namespace Orvex
