#pragma once
#include <string>
#include <string_view>

namespace Orvex {
class RecordReader;
}

namespace Orvex::JsonClasses {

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

}  // namespace Orvex::JsonClasses
