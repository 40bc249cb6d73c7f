// Dictionary snapshots of the reader: applying the peer's vocabulary and showing it as JSON text.
#include "multiplayer/transport/NetworkPackageReader.h"

#include "engine/core/JsonNesting.h"
#include "multiplayer/transport/Utf8Text.h"
#include "multiplayer/transport/ValueDecoder.h"
#include "multiplayer/transport/WireNumbers.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <climits>
#include <map>

namespace Orvex::MP {

namespace W = WireNumbers;
using OrderedJson = nlohmann::ordered_json;

std::string NetworkPackageReader::RemoteReStructure_Json() const {
    // Keyed by id, the reverse of a snapshot; sorted so that the text is stable.
    std::map<std::int32_t, std::string> commands;
    for (const auto& [id, command] : remoteCommandIds) commands[id] = command.name;
    std::map<std::int32_t, std::int32_t> objects(remoteObjectIds.begin(), remoteObjectIds.end());
    std::map<std::int32_t, std::string> types;
    for (const auto& [id, type] : remoteDataTypeIds) types[id] = type.name;
    std::map<std::string, bool> flags(remoteCommandFlags.begin(), remoteCommandFlags.end());

    // The ordered type keeps insertion order, so ids appear in the maps' numeric order, 1, 2, 10;
    // a plain nlohmann::json would sort the keys as text and put 10 before 2.
    OrderedJson json;
    OrderedJson c = OrderedJson::object();
    for (const auto& [id, name] : commands) c[std::to_string(id)] = name;
    OrderedJson o = OrderedJson::object();
    for (const auto& [wire, id] : objects) o[std::to_string(wire)] = id;
    OrderedJson t = OrderedJson::object();
    for (const auto& [id, name] : types) t[std::to_string(id)] = name;
    OrderedJson f = OrderedJson::object();
    for (const auto& [name, flag] : flags) f[name] = flag;
    OrderedJson split = OrderedJson::array();
    for (const std::uint8_t b : remoteSplit) split.push_back(b);
    json["CommandId"] = std::move(c);
    json["ObjectId"] = std::move(o);
    json["DataType"] = std::move(t);
    json["CommandId_ByteLength"] = remoteCommandIdWidth;
    json["ObjectId_ByteLength"] = remoteObjectIdWidth;
    json["DataType_ByteLength"] = remoteDataTypeWidth;
    json["FloatPrecision"] = remoteFloatPrecision;
    json["CommandIdUseObjectIds"] = std::move(f);
    json["SplitByte"] = std::move(split);
    // Names can come from the peer, and dump would throw on invalid UTF-8 by default; the replace
    // handler writes a replacement character instead.
    return json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {
// Leaves out unchanged on failure and describes the problem in error. A number written with a
// fraction, such as 3.0, is not an integer to the JSON library and is refused.
bool IntMember(const nlohmann::json& json, const char* name, int low, int high, int& out,
               std::string& error) {
    const auto it = json.find(name);
    if (it == json.end() || !it->is_number_integer()) {
        error = std::string("snapshot member \"") + name + "\" missing or not an integer";
        return false;
    }
    // Read as 64 bits so that the range is tested before narrowing; 4294967297 would otherwise
    // turn into 1 and pass.
    const auto value = it->get<std::int64_t>();
    if (value < low || value > high) {
        error = std::string("snapshot member \"") + name + "\" is " + std::to_string(value) + ", outside " +
                std::to_string(low) + " to " + std::to_string(high);
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

// The returned pointer refers into the given document and is valid only while that document lives.
const nlohmann::json* ObjectMember(const nlohmann::json& json, const char* name, std::string& error) {
    const auto it = json.find(name);
    if (it == json.end() || !it->is_object()) {
        error = std::string("snapshot member \"") + name + "\" missing or not an object";
        return nullptr;
    }
    return &*it;
}

// As in IntMember, the range test comes before the cast, so an id too large for 32 bits is refused
// instead of wrapping round to another id.
bool IdValue(const nlohmann::json& value, std::int32_t& out) {
    if (!value.is_number_integer()) return false;
    const auto v = value.get<std::int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<std::int32_t>(v);
    return true;
}
}  // namespace

// Replaces the peer's vocabulary with the one in the body, behind the leading 255. Tables are
// cleared and filled anew, not merged, so even a built-in command is unknown afterwards unless the
// snapshot lists it. On failure it returns false with the reason in error, and ParseNext drops the
// packet.
bool NetworkPackageReader::ApplySnapshot(std::span<const std::uint8_t> body, std::string& error) {
    std::string text = Utf8Sanitize(body.subspan(1));
    const auto notNul = text.find_first_not_of('\0');
    // Zero bytes are removed from both ends before white space, since padding after the text would
    // make it invalid JSON.
    text.erase(0, notNul == std::string::npos ? text.size() : notNul);
    while (!text.empty() && text.back() == '\0') text.pop_back();
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    text.erase(0, first == std::string::npos ? text.size() : first);
    while (!text.empty() && std::string_view(" \t\r\n\f\v").find(text.back()) != std::string_view::npos) {
        text.pop_back();
    }
    // Measured on the text, before the parser builds a tree from it.
    if (JsonNestingDepth(text) > ValueDecoder::MaxJsonDepth) {
        error = "snapshot nested too deeply";
        return false;
    }
    // With exceptions turned off, invalid text gives a discarded value, which the next test
    // catches together with valid JSON that is not an object.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = "snapshot is not a JSON object";
        return false;
    }

    // Members apply in this order; those applied before a failure stay applied.
    int value = 0;
    if (!IntMember(json, "FloatPrecision", 0, W::MaxFloatPrecision, value, error)) return false;
    remoteFloatPrecision = value;

    const nlohmann::json* commands = ObjectMember(json, "CommandId", error);
    if (commands == nullptr) return false;
    if (commands->size() > MaxRemoteEntries) {
        error = "snapshot holds too many command ids";
        return false;
    }
    // The names last delivered may share characters with the table cleared next, so they take
    // their own copies first.
    OwnNames();
    remoteCommandIds.Clear();
    for (const auto& [name, id] : commands->items()) {
        std::int32_t v = 0;
        if (!IdValue(id, v)) {
            error = "snapshot command id of \"" + name + "\" is not a 32-bit integer";
            return false;
        }
        // The snapshot maps names to ids, and the table is filled the other way round. KindOf sees
        // the name, so a codec command works under whatever id the peer gave it.
        remoteCommandIds.Set(v, RemoteCommand{name, KindOf(name)});
    }
    if (!IntMember(json, "CommandId_ByteLength", 1, W::MaxIdWidth, value, error)) return false;
    // A snapshot fills its whole packet, so the new width is first used on the packet after it.
    remoteCommandIdWidth = value;

    const nlohmann::json* objects = ObjectMember(json, "ObjectId", error);
    if (objects == nullptr) return false;
    if (objects->size() > MaxRemoteObjectIds) {
        error = "snapshot holds too many object ids";
        return false;
    }
    // Reset leaves this table alone, so a snapshot is what removes old object ids.
    remoteObjectIds.Clear();
    for (const auto& [key, wire] : objects->items()) {
        std::int32_t objectId = 0;
        const auto parsed = std::from_chars(key.data(), key.data() + key.size(), objectId);
        std::int32_t w = 0;
        // The key is the object id as text and the value is the wire id: "500": 3 is stored as 3
        // to 500. The pointer test requires the whole key to be a number, since from_chars would
        // read 12 from "12a" and stop without an error.
        if (parsed.ec != std::errc() || parsed.ptr != key.data() + key.size() || !IdValue(wire, w)) {
            error = "snapshot object id \"" + key + "\" is not a 32-bit integer pair";
            return false;
        }
        remoteObjectIds.Set(w, objectId);
    }
    if (!IntMember(json, "ObjectId_ByteLength", 1, W::MaxIdWidth, value, error)) return false;
    remoteObjectIdWidth = value;

    const nlohmann::json* types = ObjectMember(json, "DataType", error);
    if (types == nullptr) return false;
    if (types->size() > MaxRemoteEntries) {
        error = "snapshot holds too many data types";
        return false;
    }
    // The delivered type names share this table's characters in the same way.
    OwnNames();
    remoteDataTypeIds.Clear();
    for (const auto& [name, id] : types->items()) {
        std::int32_t v = 0;
        if (!IdValue(id, v)) {
            error = "snapshot data type id of \"" + name + "\" is not a 32-bit integer";
            return false;
        }
        remoteDataTypeIds.Set(v, RemoteType{name, TypeFromName(name)});
    }
    if (!IntMember(json, "DataType_ByteLength", 1, W::MaxIdWidth, value, error)) return false;
    remoteDataTypeWidth = value;

    const nlohmann::json* flags = ObjectMember(json, "CommandIdUseObjectIds", error);
    if (flags == nullptr) return false;
    if (flags->size() > MaxRemoteEntries) {
        error = "snapshot holds too many object flags";
        return false;
    }
    remoteCommandFlags.clear();
    // Pointers cached by RemoteFlagOf refer to entries just removed; the new generation makes them
    // count as stale.
    ++remoteFlagsGeneration;
    for (const auto& [name, flag] : flags->items()) {
        if (!flag.is_boolean()) {
            error = "snapshot object flag of \"" + name + "\" is not a flag";
            return false;
        }
        // Flags are kept by name even if no command of that name has an id yet, so an id announced
        // later finds its flag.
        remoteCommandFlags[name] = flag.get<bool>();
    }

    const auto split = json.find("SplitByte");
    if (split == json.end() || !split->is_array() || split->size() > W::MaxPacketBytes) {
        error = "snapshot member \"SplitByte\" missing or not an array";
        return false;
    }
    // Collected apart and moved in at the end, so a bad byte leaves the old separator whole. An
    // empty array is accepted and means no separator: a packet then holds a single value, which
    // runs to its end.
    std::vector<std::uint8_t> separator;
    separator.reserve(split->size());
    for (const auto& b : *split) {
        if (!b.is_number_integer() || b.get<std::int64_t>() < 0 || b.get<std::int64_t>() > 255) {
            error = "snapshot separator byte is not an integer 0 to 255";
            return false;
        }
        separator.push_back(static_cast<std::uint8_t>(b.get<std::int64_t>()));
    }
    remoteSplit = std::move(separator);
    return true;
}

}  // namespace Orvex::MP
