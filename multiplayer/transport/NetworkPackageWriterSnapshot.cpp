// Dictionary snapshots of the writer: the own vocabulary as JSON text and as a snapshot packet.
#include "multiplayer/transport/NetworkPackageWriter.h"

#include "multiplayer/transport/WireNumbers.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Orvex::MP {

namespace W = WireNumbers;
using OrderedJson = nlohmann::ordered_json;

// Follows the order lists, so names appear in the order they were registered. Each listed name or
// object must have its entry in the matching map, because the lookups are dereferenced unchecked.
std::string NetworkPackageWriter::LocalReStructure_Json() const {
    OrderedJson json;
    OrderedJson commands = OrderedJson::object();
    for (const std::string& name : localCommandOrder) commands[name] = localCommands.find(name)->second.id;
    // Created explicitly as an object, so that it prints as {} rather than null while no object
    // has been mapped.
    OrderedJson objects = OrderedJson::object();
    for (const std::int32_t id : localObjectOrder) objects[std::to_string(id)] = *localObjectIds.Find(id);
    OrderedJson types = OrderedJson::object();
    for (const ValueType type : localDataTypeOrder) {
        types[std::string(TypeName(type))] = localDataTypeIds[static_cast<std::size_t>(type)];
    }
    OrderedJson flags = OrderedJson::object();
    for (const std::string& name : localFlagOrder) flags[name] = localCommands.find(name)->second.flag == 1;
    OrderedJson split = OrderedJson::array();
    for (const std::uint8_t b : localSplit) split.push_back(b);

    json["CommandId"] = std::move(commands);
    json["ObjectId"] = std::move(objects);
    json["DataType"] = std::move(types);
    json["CommandId_ByteLength"] = localCommandIdWidth;
    json["ObjectId_ByteLength"] = localObjectIdWidth;
    json["DataType_ByteLength"] = localDataTypeWidth;
    json["FloatPrecision"] = localFloatPrecision;
    json["CommandIdUseObjectIds"] = std::move(flags);
    json["SplitByte"] = std::move(split);
    // Invalid UTF-8, for instance in a command name, is replaced here; the library's default
    // handler would throw.
    return json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Calls CommandBegin first, so commands still queued are dropped. An empty result means failure,
// with the reason in lastWriteError.
std::vector<std::uint8_t> NetworkPackageWriter::CommandReStructure() {
    CommandBegin();
    const std::string text = LocalReStructure_Json();
    std::size_t total = text.size() + 4;
    if (total > W::MaxPacketBytes) {
        WriteFailure("CommandReStructure: the snapshot would be " + std::to_string(total) +
                     " bytes long, more than the format's 65535; not sent");
        return {};
    }
    std::vector<std::uint8_t> out(total);
    auto writeLength = [&]() {
        // The low byte goes first: a total of 304 is 0x0130 and is stored as 0x30, 0x01.
        out[0] = static_cast<std::uint8_t>(total & 0xFF);
        out[1] = static_cast<std::uint8_t>((total >> 8) & 0xFF);
    };
    writeLength();
    out[2] = 0;
    out[3] = 255;
    std::copy(text.begin(), text.end(), out.begin() + 4);
    // Each zero byte appended behind the JSON raises the length by one and so changes the first
    // byte, until it is permitted. The loop can stop at 65536, which two bytes cannot hold; the
    // check below rejects that.
    while (W::DeniedFirstByteCheck(out[0]) && total <= W::MaxPacketBytes) {
        out.push_back(0);
        ++total;
        writeLength();
    }
    if (total > W::MaxPacketBytes) {
        WriteFailure("CommandReStructure: the padded snapshot exceeds 65535 bytes; not sent");
        return {};
    }
    return out;
}

}  // namespace Orvex::MP
