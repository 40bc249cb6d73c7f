#pragma once

namespace Orvex {

// What the orientation's resolution step uses of the on-screen steering wheel; the driving
// controls implement it on the wheel's object ("UI/Controller" / "Left/SteeringWheel/Wheel").
class SteeringWheelRole {
public:
    virtual ~SteeringWheelRole() = default;
    // Re-reads the stored steering sensitivity and the steering angle that follows from it.
    virtual void SetSensitivity() = 0;
};

}  // namespace Orvex
