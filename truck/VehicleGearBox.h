#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Orvex {
class RecordReader;
}

namespace Orvex::JsonClasses {

// The gearbox of a truck (its `truckGearbox` text); ratios of 0 and above drive forward.
struct VehicleGearBox {
    std::string Name;
    std::string Speed;
    int StartGear = 0;
    int TrailerStartGear = 0;
    bool HasRetarder = false;
    float Differential = 0.0f;
    std::vector<float> Ratios;
    std::vector<float> TrailerRatios;
    int MaxRpm = 0;

    static VehicleGearBox Read(const RecordReader& in);
    static VehicleGearBox Parse(std::string_view text, std::string field = "truckGearbox");
};

}  // namespace Orvex::JsonClasses
