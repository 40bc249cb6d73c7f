#pragma once
#include <string>
#include <string_view>

namespace Orvex {
class RecordReader;
}

namespace Orvex::JsonClasses {

// The identity of a truck (its `truckInfo` text).
struct Vehicle {
    int GarageID = 0;
    int DriverID = 0;
    std::string Brand;  // brand folder under "Vehicle/Truck/"
    std::string Model;  // "R", "S", "RT-Legend", "Actros" ...
    int Year = 0;
    std::string Path;     // folder of the model under its brand folder
    std::string Chassis;  // "4x2", "8x4" ...
    std::string ChassisName;
    std::string Cabin;  // roof or cabin variant; empty means "Normal" where a default is needed
    float Value = 0.0f;

    static Vehicle Read(const RecordReader& in);
    static Vehicle Parse(std::string_view text, std::string field = "truckInfo");
};

}  // namespace Orvex::JsonClasses
