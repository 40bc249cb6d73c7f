/*
 * Turns the stored texts of a truck into plain records. Each Parse builds a RecordReader from its
 * text and passes it to the matching Read, which takes over one key after another. Code that
 * already has a reader can call Read directly. The records own their strings and lists, so the
 * text need not outlive the call.
 */
#include "truck/VehicleRecords.h"

#include "truck/RecordReader.h"

namespace Orvex::JsonClasses {

// Brand, Model and Year are compared literally when the shaken chassis child is chosen, so a
// different spelling in the text leads to a different path.
Vehicle Vehicle::Read(const RecordReader& in) {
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

// The figures are taken as read and not limited to a range here; half a tank is a Fuel of 0.5.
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

// The start gears are read independently of the ratio lists; nothing here ties their values to the
// list lengths.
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
