#include "truck/WheelInfo.h"

#include "engine/scene/Reflection.h"

namespace Orvex {

bool WheelInfo::hasLiftableWheel() const {
    for (const SpringSetting& group : springs)
        if (group.liftable) return true;
    return false;
}

void WheelInfo::SpringSetting::Reflect(TypeBuilder<SpringSetting>& type) {
    type.Field("liftable", &SpringSetting::liftable).Field("isRear", &SpringSetting::isRear);
}

void WheelInfo::Reflect(TypeBuilder<WheelInfo>& type) {
    type.Base<Behaviour>().Field("springs", &WheelInfo::springs);
}

}  // namespace Orvex
