#pragma once
// Checks of the joint records that outside input may set, for the joints' registered
// properties. Internal to engine/physics. Each logs one error naming the member and returns false.
#include <string_view>

#include "engine/physics/JointDrive.h"
#include "engine/physics/JointLimits.h"
#include "engine/physics/JointMotor.h"
#include "engine/physics/JointSpring.h"
#include "engine/physics/SoftJointLimit.h"
#include "engine/physics/SoftJointLimitSpring.h"

namespace Physics::JointValues {

bool Valid(const SoftJointLimit& value, std::string_view member);
bool Valid(const SoftJointLimitSpring& value, std::string_view member);
bool Valid(const JointDrive& value, std::string_view member);
bool Valid(const JointLimits& value, std::string_view member);
bool Valid(const JointMotor& value, std::string_view member);
bool Valid(const JointSpring& value, std::string_view member);

}  // namespace Physics::JointValues
