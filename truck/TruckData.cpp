/*
 * Turns the part catalogue's text into typed lists and picks the weakest engine from them. Parse
 * builds a reader, and Read fills both lists entry by entry.
 */
#include "truck/TruckData.h"

#include "truck/RecordReader.h"

namespace Orvex::Zqt {

Engine Engine::Read(const RecordReader& in) {
    EngineRecord out;
    in.Read("Name", out.Name);
    in.Read("Hp", out.Hp);
    in.Read("Torque", out.Torque);
    in.Read("Rpm", out.Rpm);
    in.Read("Price", out.Price);
    return out;
}

std::optional<EngineRecord> TruckData::LowestEngine() const {
    std::optional<EngineRecord> lowest;
    // The strict comparison keeps the earlier of equals: 460, 420, 420 yields the second entry.
    for (const EngineRecord& option : Engine)
        if (!lowest || option.Hp < lowest->Hp) lowest = option;
    return lowest;
}

TruckData TruckData::Read(const RecordReader& in) {
    TruckData out;
    in.ReadList("Wheels", out.Wheels, &WheelData::Read);
    in.ReadList("Engine", out.Engine, &EngineRecord::Read);
    return out;
}

TruckData TruckData::Parse(std::string_view text, std::string field) {
    return Read(RecordReader::Parse(text, std::move(field)));
}

}  // namespace Orvex::Zqt
