/*
 * Fills a starting condition from a text record: Parse turns the text into a RecordReader and
 * hands it to Read, which takes each value by its key.
 */
#include "truck/VehicleCondition.h"

#include "truck/RecordReader.h"

namespace Orvex::JsonClasses {

VehicleCondition VehicleCondition::Read(const RecordReader& in) {
    VehicleCondition out;
    in.Read("Fuel", out.Fuel);
    in.Read("Health", out.Health);
    in.Read("Dirtiness", out.Dirtiness);
    in.Read("Dustiness", out.Dustiness);
    in.Read("TotalKm", out.TotalKm);
    return out;
}

VehicleCondition VehicleCondition::Parse(std::string_view text, std::string field) {
    return Read(RecordReader::Parse(text, std::move(field)));
}

}  // namespace Orvex::JsonClasses
