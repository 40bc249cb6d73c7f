/*
 * Turns a truck's wheel text into plain structs. Parse builds the reader, and each level then
 * passes its own Read to ReadList for the level below, so list, wheel and add-on part are filled
 * in one descent.
 */
#include "truck/WheelsList.h"

#include "truck/RecordReader.h"

namespace Orvex::Zqt {

WheelDetails WheelDetails::Read(const RecordReader& in) {
    WheelDetails out;
    in.Read("Name", out.Name);
    in.Read("Selected", out.Selected);
    in.Read("Color", out.Color);
    in.Read("Metallic", out.Metallic);
    return out;
}

WheelData WheelData::Read(const RecordReader& in) {
    WheelData out;
    in.Read("Name", out.Name);
    in.Read("Type", out.Type);
    in.Read("Tyre", out.Tyre);
    in.Read("ColorMiddle", out.ColorMiddle);
    in.Read("ColorFrame", out.ColorFrame);
    in.Read("MetallicMiddle", out.MetallicMiddle);
    in.Read("MetallicFrame", out.MetallicFrame);
    in.ReadList("Details", out.Details, &WheelDetails::Read);
    return out;
}

WheelsList WheelsList::Read(const RecordReader& in) {
    WheelsList out;
    in.ReadList("WheelData", out.WheelData, &WheelDataRecord::Read);
    // Derived from what was read, so a list without entries counts the same as no list.
    out.hasList = !out.WheelData.empty();
    return out;
}

WheelsList WheelsList::Parse(std::string_view text, std::string field) {
    return Read(RecordReader::Parse(text, std::move(field)));
}

}  // namespace Orvex::Zqt
