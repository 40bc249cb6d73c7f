#pragma once
#include <optional>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "traffic/TrafficEnums.h"

namespace TrafficLab {

// The lab's value texts: floats in the shortest text that reads back exactly, vectors and colours
// as comma-separated floats, flags as 1 or 0, categories by their member names.
std::string Flag(bool on);
std::string Text(float value);
std::string Text(Vector3 value);
std::string Text(Color value);
std::string CategoryName(Orvex::TrafficEnums::VehicleCategory category);
std::optional<Orvex::TrafficEnums::VehicleCategory> CategoryOf(const std::string& name);

}  // namespace TrafficLab
