/*
 * Fills a truck's details record from stored text: Parse opens a reader on the text and Read
 * copies each key into a default record, so a key renamed here would miss its stored value.
 */
#include "truck/VehicleDetails.h"

#include "truck/RecordReader.h"

namespace Orvex::JsonClasses {

VehicleDetails VehicleDetails::Read(const RecordReader& in) {
    VehicleDetails out;
    in.Read("Name", out.Name);
    in.Read("Color", out.Color);
    in.Read("Skin", out.Skin);
    in.Read("Accessories", out.Accessories);
    in.Read("Torque", out.Torque);
    in.Read("Axles", out.Axles);
    in.Read("ChasisLength", out.ChasisLength);
    in.Read("Hp", out.Hp);
    in.Read("Rpm", out.Rpm);
    return out;
}

VehicleDetails VehicleDetails::Parse(std::string_view text, std::string field) {
    return Read(RecordReader::Parse(text, std::move(field)));
}

}  // namespace Orvex::JsonClasses
