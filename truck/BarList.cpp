/*
 * Decodes a truck's mounted bars and number plate from its record text. Parse makes the reader,
 * BarList reads the bars from it, and each bar reads its lamps and horns through
 * BarItemSlots::Read. Colours stay as text at this stage.
 */
#include "truck/BarList.h"

#include "truck/RecordReader.h"

namespace Orvex::Zqt {

BarItemSlots BarItemSlots::Read(const RecordReader& in) {
    BarItemSlots out;
    in.Read("Slot", out.Slot);
    in.Read("Item", out.Item);
    in.Read("Color", out.Color);
    return out;
}

BarItems BarItems::Read(const RecordReader& in) {
    BarItems out;
    in.Read("Bar", out.Bar);
    in.Read("Selected", out.Selected);
    in.Read("Color", out.Color);
    in.Read("Metallic", out.Metallic);
    in.ReadList("Items", out.Items, &BarItemSlots::Read);
    return out;
}

BarList BarList::Read(const RecordReader& in) {
    BarList out;
    in.ReadList("Items", out.Items, &BarItems::Read);
    in.Read("CountryCode", out.CountryCode);
    in.Read("Plate", out.Plate);
    return out;
}

BarList BarList::Parse(std::string_view text, std::string field) {
    return Read(RecordReader::Parse(text, std::move(field)));
}

}  // namespace Orvex::Zqt
