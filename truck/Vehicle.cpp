/*
 * Builds a truck's identity from keyed fields: Parse makes a reader from the text and hands it to
 * Read, so both entry points share one list of keys.
 */
#include "truck/Vehicle.h"

#include "truck/RecordReader.h"

namespace Orvex::JsonClasses {

Vehicle Vehicle::Read(const RecordReader& in) {
    // Starts from the member defaults, zeros and empty strings.
    Vehicle out;
    in.Read("GarageID", out.GarageID);
    in.Read("DriverID", out.DriverID);
    in.Read("Brand", out.Brand);
    in.Read("Model", out.Model);
    in.Read("Year", out.Year);
    in.Read("Path", out.Path);
    in.Read("Chassis", out.Chassis);
    in.Read("ChassisName", out.ChassisName);
    in.Read("Cabin", out.Cabin);
    in.Read("Value", out.Value);
    return out;
}

Vehicle Vehicle::Parse(std::string_view text, std::string field) {
    return Read(RecordReader::Parse(text, std::move(field)));
}

}  // namespace Orvex::JsonClasses
