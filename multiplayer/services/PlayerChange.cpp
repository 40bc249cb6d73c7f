/*
 * Turns one JSON player object into a PlayerChange or into a failure message. Read goes through
 * the members in a fixed order, lets the small converters above it turn loosely typed JSON into
 * typed values, and returns at the first bad one. The half-filled change is a local that is
 * dropped on failure, so the caller never sees part of it. Absence has a meaning of its own: a
 * member that is not in the object leaves its field unset, while a null may be recorded as a
 * value, depending on the member.
 */
#include "multiplayer/services/PlayerChange.h"

#include "multiplayer/sync/DataTypes.h"

#include <cmath>
#include <limits>

namespace Orvex::MP {

namespace {
using Json = nlohmann::json;

// 0 and false do not count as empty, so they are read as real values.
bool Empty(const Json& value) {
    return value.is_null() || (value.is_string() && value.get_ref<const std::string&>().empty());
}

// Numbers and bools are accepted as text, so 7 becomes "7" and true becomes "true". Null, objects
// and arrays give nothing, so a caller that allows null has to handle it before calling.
std::optional<std::string> TextOf(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
    if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
    if (value.is_number_float() || value.is_boolean()) return value.dump();
    return std::nullopt;
}

std::optional<std::int64_t> IntegerOf(const Json& value) {
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        return static_cast<std::int64_t>(value.get<std::uint64_t>());
    if (value.is_string()) {
        // stoll throws on text that does not start with a number and on a number beyond its range;
        // the catch lets both end as nothing.
        try {
            std::size_t used = 0;
            const std::string& text = value.get_ref<const std::string&>();
            const long long number = std::stoll(text, &used);
            // stoll stops at the first character it cannot use, so the consumed length is compared
            // with the whole: "12x" consumes 2 of 3 characters and is refused.
            if (used == text.size()) return number;
        } catch (...) {
        }
    }
    return std::nullopt;
}

// Letter case is ignored, so "True" and "FALSE" are read too. Numbers are not converted: 1 is no
// bool here.
std::optional<bool> BoolOf(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_string()) {
        std::string text = value.get<std::string>();
        // tolower is undefined for negative values other than EOF, and char may be signed, hence
        // the cast to unsigned char first.
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (text == "true") return true;
        if (text == "false") return false;
    }
    return std::nullopt;
}

std::optional<LeaveReason> ReasonNamed(const std::string& name) {
    static const std::pair<const char*, LeaveReason> names[] = {
        {"Null", LeaveReason::Null},
        {"Kick", LeaveReason::Kick},
        {"Disconnect", LeaveReason::Disconnect},
        {"Timeout", LeaveReason::Timeout},
        {"NetworkProblem", LeaveReason::NetworkProblem}};
    for (const auto& [text, reason] : names)
        if (name == text) return reason;
    return std::nullopt;
}

Result<PlayerChange> Fail(const std::string& member, const char* why) {
    return Result<PlayerChange>::Failure("player member \"" + member + "\": " + why);
}
}  // namespace

Result<PlayerChange> PlayerChange::Read(const Json& player) {
    if (!player.is_object()) return Result<PlayerChange>::Failure("a player is no JSON object");
    PlayerChange change;
    change.source = player;
    const auto member = [&player](const char* name) -> const Json* {
        const auto it = player.find(name);
        return it == player.end() ? nullptr : &*it;
    };
    if (const Json* v = member("serverId")) {
        // Reading 64 bits first makes the range check possible: 3000000000 is an integer to
        // IntegerOf but fails here. Null and "" fail as well, because Empty is not asked for this
        // member.
        const auto id = IntegerOf(*v);
        if (!id || *id < std::numeric_limits<std::int32_t>::min() ||
            *id > std::numeric_limits<std::int32_t>::max())
            return Fail("serverId", "no 32-bit integer");
        change.serverId = static_cast<std::int32_t>(*id);
    }
    // The order of this list is the order of change.texts, whatever order the JSON has.
    for (const char* name : {"clientId", "name", "source", "version", "avatar", "language", "platform",
                             "deviceType", "deviceInfo", "rosette", "status"}) {
        const Json* v = member(name);
        if (v == nullptr) continue;
        if (v->is_null()) {
            // Null is kept as an entry without a value, so it stays distinct from an absent
            // member, which gets no entry.
            change.texts.emplace_back(name, std::nullopt);
            continue;
        }
        const auto text = TextOf(*v);
        if (!text) return Fail(name, "no text");
        change.texts.emplace_back(name, *text);
    }
    if (const Json* v = member("latencyAvg"); v && !Empty(*v)) {
        double number = 0;
        if (v->is_number()) {
            number = v->get<double>();
        } else {
            try {
                // get throws for a bool, an array or an object, and stod for text that does not
                // start with a number; the catch turns both into a failure.
                number = std::stod(v->get<std::string>());
            } catch (...) {
                return Fail("latencyAvg", "no number");
            }
        }
        // stod also accepts texts such as "nan" and "inf", which this check keeps out.
        if (!std::isfinite(number)) return Fail("latencyAvg", "no finite number");
        change.latencyAvg = static_cast<float>(number);
    }
    for (const char* name :
         {"sessionOwner", "manager", "active", "friend", "requestFriendMe", "requestFriendTo", "ban"}) {
        const Json* v = member(name);
        if (v == nullptr || Empty(*v)) continue;
        const auto flag = BoolOf(*v);
        if (!flag) return Fail(name, "no bool");
        change.flags.emplace_back(name, *flag);
    }
    // Each name is paired with the address of its field, so one loop body fills both times.
    for (const auto& [name, slot] :
         {std::pair{"joinTime", &change.joinTime}, std::pair{"leaveTime", &change.leaveTime}}) {
        const Json* v = member(name);
        if (v == nullptr || Empty(*v)) continue;
        const auto seconds = IntegerOf(*v);
        if (!seconds || std::llabs(*seconds) > 253402300799LL) return Fail(name, "no Unix time");
        *slot = *seconds;
    }
    if (const Json* v = member("leaveReason"); v && !Empty(*v)) {
        const auto text = TextOf(*v);
        if (!text) return Fail("leaveReason", "no text");
        change.leaveReason = ReasonNamed(*text);  // an unknown name changes nothing
    }
    if (const Json* v = member("team")) {
        if (!v->is_null() && !v->is_string()) return Fail("team", "no text");
        // Null becomes an empty team name that is present in the result, unlike an object without
        // "team", which leaves the field unset.
        change.team = v->is_string() ? v->get<std::string>() : std::string();
    }
    if (const Json* v = member("channels")) {
        if (!v->is_array()) return Fail("channels", "no array");
        std::vector<std::string> names;
        for (const Json& name : *v) {
            if (!name.is_string()) return Fail("channels", "a name is no text");
            names.push_back(name.get<std::string>());
        }
        // Set for an empty array too, so a player with no channels differs from one whose channels
        // were not mentioned.
        change.channels = std::move(names);
    }
    if (const Json* v = member("social")) {
        if (!v->is_object()) return Fail("social", "no object");
        std::vector<std::pair<std::string, std::string>> handles;
        for (const auto& [key, value] : v->items()) {
            // A null handle is stored as empty text; TextOf alone would refuse it and fail the
            // read.
            const auto text = value.is_null() ? std::optional<std::string>("") : TextOf(value);
            if (!text) return Fail("social", "a handle is no text");
            handles.emplace_back(key, *text);
        }
        change.social = std::move(handles);
    }
    const Json* data = member("data");
    const Json* types = member("dataType");
    // Values and type names are used only as a pair. When just one of them is present, data stays
    // unset and the read still succeeds.
    if (data && types) {
        if (!data->is_object() || !types->is_object())
            return Fail("data", "data and dataType must be objects");
        std::vector<std::pair<std::string, NetValue>> values;
        for (const auto& [key, value] : data->items()) {
            const auto type = types->find(key);
            // A key without a type name is not a failure in itself: it goes to ConvertValue with
            // an empty name, and that call's result decides.
            std::string typeName;
            if (type != types->end()) {
                if (!type->is_string()) return Fail("dataType", "a type name is no text");
                typeName = type->get<std::string>();
            }
            auto converted = DataTypes::ConvertValue(value, typeName);
            if (!converted) return Fail("data", "a value does not convert");
            values.emplace_back(key, std::move(converted).Value());
        }
        change.data = std::move(values);
    }
    return Result<PlayerChange>::Success(std::move(change));
}

}  // namespace Orvex::MP
