/*
 * Builds the light-bar catalogue from record text, level by level. Parse makes the RecordReader,
 * the list reads its bar slots, a slot reads its bar models and chassis positions, and a model
 * reads its cabin positions.
 */
#include "truck/AccessoryBarsList.h"

#include "truck/RecordReader.h"

namespace Orvex::Zqt {

namespace {

// Serves both position records, which only need float members x, y and z. The coordinates lie
// beside Cabin or Chassis in the same record, so the same reader is passed on.
template <class T>
void ReadPosition(const RecordReader& in, T& out) {
    in.Read("x", out.x);
    in.Read("y", out.y);
    in.Read("z", out.z);
}

}  // namespace

BarPosition BarPosition::Read(const RecordReader& in) {
    BarPosition out;
    in.Read("Cabin", out.Cabin);
    ReadPosition(in, out);
    return out;
}

ChassisPosition ChassisPosition::Read(const RecordReader& in) {
    ChassisPositionRecord out;
    in.Read("Chassis", out.Chassis);
    ReadPosition(in, out);
    return out;
}

AccessoryBarItems AccessoryBarItems::Read(const RecordReader& in) {
    BarItemsRecord out;
    in.Read("Name", out.Name);
    in.Read("DisplayName", out.DisplayName);
    in.Read("Price", out.Price);
    in.ReadList("Position", out.Position, &BarPosition::Read);
    return out;
}

AccessoryBars AccessoryBars::Read(const RecordReader& in) {
    BarSlotRecord out;
    in.Read("Name", out.Name);
    in.Read("DisplayName", out.DisplayName);
    in.Read("OnCabin", out.OnCabin);
    // Within this struct AccessoryBarItems and ChassisPosition are the vectors, so the element
    // readers go by the alias names to keep type and list apart.
    in.ReadList("AccessoryBarItems", out.AccessoryBarItems, &BarItemsRecord::Read);
    in.ReadList("ChassisPosition", out.ChassisPosition, &ChassisPositionRecord::Read);
    return out;
}

AccessoryBarsList AccessoryBarsList::Read(const RecordReader& in) {
    AccessoryBarsList out;
    in.ReadList("AccessoryBars", out.AccessoryBars, &BarSlotRecord::Read);
    return out;
}

AccessoryBarsList AccessoryBarsList::Parse(std::string_view text, std::string field) {
    return Read(RecordReader::Parse(text, std::move(field)));
}

}  // namespace Orvex::Zqt
