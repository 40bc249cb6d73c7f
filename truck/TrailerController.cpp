#include "truck/TrailerController.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Reflection.h"
#include "engine/vehicle/Vehicle.h"

namespace Orvex {

void TrailerController::Reflect(TypeBuilder<TrailerController>& type) {
    type.Base<Behaviour>()
        .Field("vehicleController", &TrailerController::vehicleController)
        .Field("body", &TrailerController::body)
        .Field("mass", &TrailerController::mass)
        .Field("angle", &TrailerController::angle)
        .Field("truck5wheelPressure", &TrailerController::truck5wheelPressure);
}

}  // namespace Orvex
