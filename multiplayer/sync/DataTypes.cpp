/*
 * Turns received JSON into network values, choosing the reader by the name of the type. A packet
 * type goes to the packet format's JSON reader, a network record is read through its registered
 * members, and any other name gets the untyped reading. Values that are already parsed take a
 * short way when they are plain and fit, and are otherwise printed and sent down the text path.
 * The cache of record types is shared between threads and guarded by its own lock.
 */
#include "multiplayer/sync/DataTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "multiplayer/transport/NetValueJson.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <map>
#include <mutex>
#include <string>

namespace Orvex::MP {

namespace {
// Received JSON is nested at most this deep before a record reads it.
constexpr int MaxDepth = 32;

// True when the text's brackets (outside strings) nest deeper than MaxDepth; checked before
// parsing, since printing or walking a very deep document recurses once per level.
bool TooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the character after a backslash, so an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // 32 open brackets pass and the 33rd stops the scan at once.
            if (++depth > MaxDepth) return true;
        } else if (c == ']' || c == '}') {
            // A closing bracket too many takes the depth below zero; such a text is no valid JSON
            // and the parser refuses it.
            --depth;
        }
    }
    return false;
}

// The record read through its network members and written back, so the value holds what the
// type accepts and nothing else.
Result<NetValue> ReadRecord(std::string_view data, const TypeInfo& type) {
    if (TooDeep(data)) return Result<NetValue>::Failure("the value nests too deep");
    // The last argument turns exceptions off, so bad text gives a discarded value, which the next
    // line tests.
    const nlohmann::json value = nlohmann::json::parse(data.begin(), data.end(), nullptr, false);
    if (value.is_discarded()) return Result<NetValue>::Failure("not a JSON value");
    if (!value.is_object()) return Result<NetValue>::Failure("a " + type.FullName() + " is a JSON object");
    const std::shared_ptr<void> record = type.CreateRecord();
    if (!record) return Result<NetValue>::Failure(type.FullName() + " cannot be created from received data");
    JsonReadContext context(InputOrigin::Network);
    // A false return and an error noted in the context each count as failure, even when only one
    // of them is present.
    if (!type.ReadMembers(record.get(), value, context) || !context.Ok())
        return Result<NetValue>::Failure(context.ErrorText());
    JsonWriteContext writer;
    return Result<NetValue>::Success(JObject{type.WriteMembers(record.get(), writer)});
}

// Holds only types that passed the checks in FindType, so a hit needs no second check. The
// std::less<> comparison lets a string_view be looked up without building a string.
struct TypeCache {
    std::mutex lock;
    std::map<std::string, const TypeInfo*, std::less<>> found;
};
// Built on the first call; the language makes that first construction safe when several threads
// arrive together.
TypeCache& Cache() {
    static TypeCache cache;
    return cache;
}
}  // namespace

const TypeInfo* DataTypes::FindType(std::string_view qualifiedTypeName) {
    TypeCache& cache = Cache();
    {
        std::lock_guard guard(cache.lock);
        if (const auto hit = cache.found.find(qualifiedTypeName); hit != cache.found.end())
            return hit->second;
    }
    // Looked up with the lock released, so two threads may miss the same name together. The later
    // emplace then changes nothing, as the key is already there.
    const TypeInfo* type = TypeRegistry::Global().Find(qualifiedTypeName);
    // Refused names return before the cache is touched, so unknown names in received data do not
    // make it grow.
    if (type == nullptr || !HasAllow(type->AllowFlags(), Allow::Network) || type->IsComponent())
        return nullptr;
    std::lock_guard guard(cache.lock);
    cache.found.emplace(std::string(qualifiedTypeName), type);
    return type;
}

Result<NetValue> DataTypes::Untyped(std::string_view data) {
    if (TooDeep(data)) return Result<NetValue>::Failure("the value nests too deep");
    const nlohmann::json value = nlohmann::json::parse(data.begin(), data.end(), nullptr, false);
    if (value.is_discarded()) return Result<NetValue>::Failure("not a JSON value");
    if (value.is_boolean()) return Result<NetValue>::Success(value.get<bool>());
    if (value.is_string()) return Result<NetValue>::Success(value.get<std::string>());
    if (value.is_number_integer() || value.is_number_unsigned()) {
        // A double holds each 32-bit integer exactly, so the comparison is right at both limits.
        // 2147483647 stays an integer, while 3000000000 becomes a float and may lose its last
        // digits.
        const double number = value.get<double>();
        if (number >= std::numeric_limits<std::int32_t>::min() &&
            number <= std::numeric_limits<std::int32_t>::max())
            return Result<NetValue>::Success(static_cast<std::int32_t>(value.get<std::int64_t>()));
        return Result<NetValue>::Success(static_cast<float>(number));
    }
    // The way the number is written decides: 5 is read as an integer above, but 5.0 comes here and
    // stays a float.
    if (value.is_number_float()) return Result<NetValue>::Success(value.get<float>());
    if (value.is_object()) return Result<NetValue>::Success(JObject{value});
    if (value.is_array()) return Result<NetValue>::Success(JArray{value});
    return Result<NetValue>::Success(NetValue{});  // null
}

Result<NetValue> DataTypes::ConvertDataType(std::string_view data, std::string_view typeName) {
    const ValueType type = TypeFromName(typeName);
    // None means that the name is no packet type. Packet names are tried first, so a record
    // registered under such a name would not be reached here.
    if (type == ValueType::None) {
        if (const TypeInfo* record = FindType(typeName)) return ReadRecord(data, *record);
        return Untyped(data);
    }
    auto value = NetValueJson::FromJsonText(data, type);
    if (!value) return Result<NetValue>::Failure("the value does not fit the type " + std::string(typeName));
    return Result<NetValue>::Success(std::move(*value));
}

Result<NetValue> DataTypes::ConvertValue(const nlohmann::json& data, std::string_view typeName) {
    // Each case returns only when the JSON kind already matches. The rest leave the switch for the
    // text path, which decides whether they can be converted: a 2.0 asked for as an integer is not
    // settled here.
    switch (TypeFromName(typeName)) {
        case ValueType::String:
            if (data.is_string()) return Result<NetValue>::Success(data.get<std::string>());
            break;
        case ValueType::Float:
            if (data.is_number()) return Result<NetValue>::Success(data.get<float>());
            break;
        case ValueType::Bool:
            if (data.is_boolean()) return Result<NetValue>::Success(data.get<bool>());
            break;
        case ValueType::Int:
            if (data.is_number_integer() &&
                data.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                data.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max())
                return Result<NetValue>::Success(data.get<std::int32_t>());
            break;
        default:
            break;
    }
    // Printing gives the text form that ConvertDataType expects, so records, vectors and unknown
    // names follow the same rules whether they arrive as text or parsed.
    const std::string text = data.dump();
    return ConvertDataType(std::string_view(text), typeName);
}

}  // namespace Orvex::MP
