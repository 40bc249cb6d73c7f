#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Orvex {
class RecordReader;
}

// The four records of a truck template's identity, details, condition and gearbox texts. Each is
// read with RecordReader's rules: a missing key keeps the default, unknown keys are ignored.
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

// The chosen parts and engine of a truck (its `truckDetails` text).
struct VehicleDetails {
    std::string Name;
    std::string Color;
    std::string Skin;         // empty: no skin; containing ".png" (any case): a user image
    std::string Accessories;  // "Type:Item,Type:Item"
    float Torque = 0.0f;
    std::string Axles;
    float ChasisLength = 0.0f;  // the key is spelt so in every stored text
    int Hp = 0;
    float Rpm = 0.0f;

    static VehicleDetails Read(const RecordReader& in);
    static VehicleDetails Parse(std::string_view text, std::string field = "truckDetails");
};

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
