/*
 * Turns a chassis' accessory catalogue from record text into slots and finds a slot by name. Parse
 * wraps the text in a RecordReader and passes it to the list's Read, which has AccessorySlot::Read
 * build one slot per record.
 */
#include "truck/AccessoriesList.h"

#include "truck/RecordReader.h"

namespace Orvex::Zqt {

Accessories Accessories::Read(const RecordReader& in) {
    AccessorySlot out;
    in.Read("Name", out.Name);
    in.Read("DisplayName", out.DisplayName);
    in.Read("AllowEmpty", out.AllowEmpty);
    in.Read("Selected", out.Selected);
    in.Read("Path", out.Path);
    in.Read("Disable", out.Disable);
    in.Read("Enable", out.Enable);
    return out;
}

// The result points into the Accessories vector, so adding or removing slots can leave it
// dangling.
AccessorySlot* AccessoriesList::Slot(std::string_view name) {
    for (AccessorySlot& slot : Accessories)
        if (slot.Name == name) return &slot;
    return nullptr;
}

// The cast only lets both overloads share one search; that search changes nothing, and the caller
// gets a const slot again.
const AccessorySlot* AccessoriesList::Slot(std::string_view name) const {
    return const_cast<AccessoriesList*>(this)->Slot(name);
}

AccessoriesList AccessoriesList::Read(const RecordReader& in) {
    AccessoriesList out;
    in.ReadList("Accessories", out.Accessories, &AccessorySlot::Read);
    return out;
}

AccessoriesList AccessoriesList::Parse(std::string_view text, std::string field) {
    return Read(RecordReader::Parse(text, std::move(field)));
}

}  // namespace Orvex::Zqt
