#pragma once
#include <string>
#include <string_view>

namespace Orvex {
class RecordReader;
}

namespace Orvex::JsonClasses {

// The condition a truck starts in (its `truckCondition` text).
struct VehicleCondition {
    float Fuel = 0.0f;  // fraction of the tank
    float Health = 0.0f;
    float Dirtiness = 0.0f;
    float Dustiness = 0.0f;
    float TotalKm = 0.0f;

    static VehicleCondition Read(const RecordReader& in);
    static VehicleCondition Parse(std::string_view text, std::string field = "truckCondition");
};

}  // namespace Orvex::JsonClasses
