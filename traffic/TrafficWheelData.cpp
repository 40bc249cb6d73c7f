#include "traffic/TrafficWheelData.h"

#include "engine/physics/WheelCollider.h"
#include "engine/scene/Reflection.h"

namespace Orvex {

void TrafficWheelData::Reflect(TypeBuilder<TrafficWheelData>& type) {
    type.Base<Behaviour>()
        .Field("wheelCollider", &TrafficWheelData::wheelCollider)
        .Field("steerable", &TrafficWheelData::steerable)
        .Field("ratio", &TrafficWheelData::ratio);
}

}  // namespace Orvex
