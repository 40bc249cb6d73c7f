/*
 * Builds a gearbox record from stored text, with Parse making the reader and Read taking the
 * values; the ratios with and without a trailer are separate lists whose lengths are not compared
 * here.
 */
#include "truck/VehicleGearBox.h"

#include "truck/RecordReader.h"

namespace Orvex::JsonClasses {

VehicleGearBox VehicleGearBox::Read(const RecordReader& in) {
    VehicleGearBox out;
    in.Read("Name", out.Name);
    in.Read("Speed", out.Speed);
    in.Read("StartGear", out.StartGear);
    in.Read("TrailerStartGear", out.TrailerStartGear);
    in.Read("HasRetarder", out.HasRetarder);
    in.Read("Differential", out.Differential);
    in.Read("Ratios", out.Ratios);
    in.Read("TrailerRatios", out.TrailerRatios);
    in.Read("MaxRpm", out.MaxRpm);
    return out;
}

VehicleGearBox VehicleGearBox::Parse(std::string_view text, std::string field) {
    return Read(RecordReader::Parse(text, std::move(field)));
}

}  // namespace Orvex::JsonClasses
