#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Orvex {
class RecordReader;
}

namespace Orvex::Zqt {

// A lamp or horn in a slot of a mounted bar; an empty colour means white.
struct BarItemSlots {
    std::string Slot;
    std::string Item;
    std::string Color;

    static BarItemSlots Read(const RecordReader& in);
};

// One mounted bar: its slot in the bar set, the chosen model, paint and lamps.
struct BarItems {
    std::string Bar;
    std::string Selected;
    std::string Color;
    float Metallic = 0.0f;  // applied as smoothness; exactly 1 keeps the model's value
    std::vector<BarItemSlots> Items;

    static BarItems Read(const RecordReader& in);
};

// The bars and number plate of a truck (its `truckBars` text).
struct BarList {
    std::vector<BarItems> Items;
    std::string CountryCode;
    std::string Plate;

    static BarList Read(const RecordReader& in);
    static BarList Parse(std::string_view text, std::string field = "truckBars");
};

}  // namespace Orvex::Zqt
