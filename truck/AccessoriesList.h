#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Orvex {
class RecordReader;
}

namespace Orvex::Zqt {

// One accessory slot of a chassis' catalogue: its group in the model (may hold "{0}") and the
// slots emptied when an item is chosen here.
struct Accessories {
    std::string Name;
    std::string DisplayName;
    bool AllowEmpty = false;
    std::string Selected;  // written by the assembly: the chosen item, empty for none
    std::string Path;
    std::vector<std::string> Disable;
    std::vector<std::string> Enable;

    static Accessories Read(const RecordReader& in);
};

using AccessorySlot = Accessories;

// The accessory catalogue of one chassis (resource "Accessories/<Chassis>").
struct AccessoriesList {
    std::vector<AccessorySlot> Accessories;

    // The first slot named `name`, or null.
    AccessorySlot* Slot(std::string_view name);
    const AccessorySlot* Slot(std::string_view name) const;

    static AccessoriesList Read(const RecordReader& in);
    static AccessoriesList Parse(std::string_view text, std::string field);
};

}  // namespace Orvex::Zqt
