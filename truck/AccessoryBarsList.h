#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector3.h"

namespace Orvex {
class RecordReader;
}

namespace Orvex::Zqt {

// A bar's local position on one cabin (empty `Cabin`: any cabin).
struct BarPosition {
    std::string Cabin;
    float x = 0.0f, y = 0.0f, z = 0.0f;

    Vector3 position() const { return {x, y, z}; }
    static BarPosition Read(const RecordReader& in);
};

// The rear plate's position on the chassis named in `Chassis`.
struct ChassisPosition {
    std::vector<std::string> Chassis;
    float x = 0.0f, y = 0.0f, z = 0.0f;

    Vector3 position() const { return {x, y, z}; }
    static ChassisPosition Read(const RecordReader& in);
};

using ChassisPositionRecord = ChassisPosition;

// A bar model of a catalogue bar; only its positions are used.
struct AccessoryBarItems {
    std::string Name;
    std::string DisplayName;
    float Price = 0.0f;
    std::vector<BarPosition> Position;

    static AccessoryBarItems Read(const RecordReader& in);
};

using BarItemsRecord = AccessoryBarItems;

// One bar slot of the model's bar catalogue ("LicensePlate" and "LicensePlateBack" are the plates).
struct AccessoryBars {
    std::string Name;
    std::string DisplayName;
    bool OnCabin = false;
    std::vector<BarItemsRecord> AccessoryBarItems;
    std::vector<ChassisPositionRecord> ChassisPosition;

    static AccessoryBars Read(const RecordReader& in);
};

using BarSlotRecord = AccessoryBars;

// The model's light-bar catalogue (resource "Accessories/Bars").
struct AccessoryBarsList {
    std::vector<BarSlotRecord> AccessoryBars;

    static AccessoryBarsList Read(const RecordReader& in);
    static AccessoryBarsList Parse(std::string_view text, std::string field);
};

}  // namespace Orvex::Zqt
