/*
 * Converts a shared value to a requested type by testing which alternative the variant holds, then
 * copying, rounding or parsing it. Integer targets share one range-checked path, and the vector
 * targets share two templates that read comma-separated text. Problems come back as a failed
 * Result with a readable text, while the reference and JSON getters answer with an empty optional.
 * No state is kept between calls.
 */
#include "multiplayer/sync/TypeConverter.h"

#include "engine/core/Invariant.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

namespace Orvex::MP {

namespace {
template <class T>
using R = Result<T>;

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// A number of any width as a double, or nothing for a value that is no number.
std::optional<double> NumberOf(const NetValue& data) {
    // All three number types fit a double exactly, so nothing is lost here. A bool gives nothing,
    // which is why callers test for it themselves.
    if (const auto* i = std::get_if<std::int32_t>(&data)) return *i;
    if (const auto* f = std::get_if<float>(&data)) return *f;
    if (const auto* b = std::get_if<std::uint8_t>(&data)) return *b;
    return std::nullopt;
}

// Rounds half to even and checks the range.
R<std::int64_t> Rounded(double number, std::int64_t min, std::int64_t max, const char* target) {
    // Must come before the range check: NaN compares false with both limits and would slip through
    // to the integer cast.
    if (!std::isfinite(number))
        return R<std::int64_t>::Failure(Invariant::ToString(number) + " is no " + target);
    const double rounded = std::nearbyint(number);  // the default rounding mode: half to even
    // The rounded number is what gets checked. For a byte, 255.4 becomes 255 and passes, while
    // 255.5 becomes 256 and fails. The limits must be exact as doubles, which holds for the int
    // and byte ranges used here.
    if (rounded < double(min) || rounded > double(max))
        return R<std::int64_t>::Failure(Invariant::ToString(number) + " is outside the range of " + target);
    return R<std::int64_t>::Success(static_cast<std::int64_t>(rounded));
}

// Tries an int first, comparing it without any rounding, then other numbers, bool and text. A bool
// skips the range check, so min and max must admit 0 and 1, as both callers' ranges do.
R<std::int64_t> Integer(const NetValue& data, std::int64_t min, std::int64_t max, const char* target) {
    if (const auto* i = std::get_if<std::int32_t>(&data)) {
        if (*i < min || *i > max)
            return R<std::int64_t>::Failure(std::to_string(*i) + " is outside the range of " + target);
        return R<std::int64_t>::Success(*i);
    }
    if (const auto number = NumberOf(data)) return Rounded(*number, min, max, target);
    if (const auto* b = std::get_if<bool>(&data)) return R<std::int64_t>::Success(*b ? 1 : 0);
    if (const auto* text = std::get_if<std::string>(&data)) {
        // Parsed wider than either target so that "300" for a byte is reported as out of range,
        // not as unreadable text. Text does not go through Rounded.
        const auto parsed = Invariant::ParseLong(*text);
        if (!parsed) return R<std::int64_t>::Failure(Quoted(*text) + " is no integer");
        if (*parsed < min || *parsed > max)
            return R<std::int64_t>::Failure(Quoted(*text) + " is outside the range of " + target);
        return R<std::int64_t>::Success(*parsed);
    }
    return R<std::int64_t>::Failure(TypeConverter::CannotConvert(data, target));
}

// The text split at every ","; fails with fewer than `count` parts.
R<std::vector<std::string>> Parts(const std::string& text, std::size_t count, const char* target) {
    std::vector<std::string> parts = Invariant::Split(text, ',');
    if (parts.size() < count)
        return R<std::vector<std::string>>::Failure(Quoted(text) + " has fewer than " +
                                                    std::to_string(count) + " parts for a " + target);
    // Can only shrink, as the size was checked above: "1,2,3,4" with a count of 3 leaves "1", "2"
    // and "3".
    parts.resize(count);
    return R<std::vector<std::string>>::Success(std::move(parts));
}

// Takes a V as it is, or text with at least N parts; another vector kind fails, so a Vector2 does
// not widen to a Vector3. The first unreadable part fails the whole conversion, and no partly
// filled vector is returned.
template <class V, std::size_t N>
R<V> FloatVector(const NetValue& data, const char* target) {
    if (const auto* same = std::get_if<V>(&data)) return R<V>::Success(*same);
    const auto* text = std::get_if<std::string>(&data);
    if (!text) return R<V>::Failure(TypeConverter::CannotConvert(data, target));
    auto parts = Parts(*text, N, target);
    if (!parts) return R<V>::Failure(parts.Error());
    float values[N] = {};
    for (std::size_t i = 0; i < N; ++i) {
        const auto number = Invariant::ParseFloat(parts.Value()[i]);
        if (!number) return R<V>::Failure(Quoted(parts.Value()[i]) + " is no number in " + Quoted(*text));
        values[i] = *number;
    }
    // The choice is made at compile time because each V need only have the constructor for its own
    // size. The last branch reads four values, so N must be 2, 3 or 4.
    if constexpr (N == 2) {
        return R<V>::Success(V(values[0], values[1]));
    } else if constexpr (N == 3) {
        return R<V>::Success(V(values[0], values[1], values[2]));
    } else {
        return R<V>::Success(V(values[0], values[1], values[2], values[3]));
    }
}

// The integer twin of FloatVector, with the same part rules but strict integer parsing for each
// part instead of rounding.
template <class V, std::size_t N>
R<V> IntVector(const NetValue& data, const char* target) {
    if (const auto* same = std::get_if<V>(&data)) return R<V>::Success(*same);
    const auto* text = std::get_if<std::string>(&data);
    if (!text) return R<V>::Failure(TypeConverter::CannotConvert(data, target));
    auto parts = Parts(*text, N, target);
    if (!parts) return R<V>::Failure(parts.Error());
    std::int32_t values[N] = {};
    for (std::size_t i = 0; i < N; ++i) {
        const auto number = Invariant::ParseInt(parts.Value()[i]);
        if (!number) return R<V>::Failure(Quoted(parts.Value()[i]) + " is no integer in " + Quoted(*text));
        values[i] = *number;
    }
    V vector;
    vector.x = values[0];
    vector.y = values[1];
    // Compiled only for three parts, so a V without a z member still works with N of 2.
    if constexpr (N == 3) vector.z = values[2];
    return R<V>::Success(vector);
}

// Gives the form "(a, b)". The brackets make it different from the bare comma-separated text the
// vector parsers expect, so the output is not meant to be fed back to them.
std::string Join(std::initializer_list<float> parts) {
    std::string text = "(";
    bool first = true;
    for (const float part : parts) {
        if (!first) text += ", ";
        text += Invariant::ToString(part);
        first = false;
    }
    return text + ")";
}
}  // namespace

std::string TypeConverter::NameOf(const std::type_info& type) {
    int status = 0;
    // The demangler allocates the buffer with malloc when given none, so it must be released with
    // free, not delete. If demangling fails, the raw type name is used.
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string TypeConverter::CannotConvert(const NetValue& data, const std::string& targetName) {
    // An empty type name is shown as null, giving "Cannot convert from null to int".
    const std::string_view from = TypeName(TypeOf(data));
    return "Cannot convert from " + (from.empty() ? std::string("null") : std::string(from)) + " to " +
           targetName;
}

Result<std::int32_t> TypeConverter::ParseInt(const NetValue& data) {
    const auto value = Integer(data, std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max(), "int");
    if (!value) return R<std::int32_t>::Failure(value.Error());
    // The narrowing loses nothing, since Integer has already held the value to the int range.
    return R<std::int32_t>::Success(static_cast<std::int32_t>(value.Value()));
}

Result<std::uint8_t> TypeConverter::ParseByte(const NetValue& data) {
    const auto value = Integer(data, 0, 255, "byte");
    if (!value) return R<std::uint8_t>::Failure(value.Error());
    return R<std::uint8_t>::Success(static_cast<std::uint8_t>(value.Value()));
}

Result<float> TypeConverter::ParseFloat(const NetValue& data) {
    // Large ints can lose precision in a float: 16777217 becomes 16777216.
    if (const auto number = NumberOf(data)) return R<float>::Success(static_cast<float>(*number));
    if (const auto* b = std::get_if<bool>(&data)) return R<float>::Success(*b ? 1.0f : 0.0f);
    if (const auto* text = std::get_if<std::string>(&data)) {
        const auto parsed = Invariant::ParseFloat(*text);
        if (!parsed) return R<float>::Failure(Quoted(*text) + " is no number");
        return R<float>::Success(*parsed);
    }
    return R<float>::Failure(CannotConvert(data, "float"));
}

Result<bool> TypeConverter::ParseBool(const NetValue& data) {
    if (const auto* b = std::get_if<bool>(&data)) return R<bool>::Success(*b);
    // Anything other than zero is true, including 0.5, negative numbers and NaN.
    if (const auto number = NumberOf(data)) return R<bool>::Success(*number != 0.0);
    if (const auto* text = std::get_if<std::string>(&data)) {
        const auto parsed = Invariant::ParseBool(*text);
        if (!parsed) return R<bool>::Failure(Quoted(*text) + " is neither True nor False");
        return R<bool>::Success(*parsed);
    }
    return R<bool>::Failure(CannotConvert(data, "bool"));
}

Result<std::string> TypeConverter::ParseString(const NetValue& data) {
    // Picks the text form by the alternative held at run time. Each branch returns success, so
    // this conversion has no failure result, unlike the other scalar ones.
    return std::visit(
        [&](const auto& value) -> R<std::string> {
            using V = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<V, std::string>) {
                return R<std::string>::Success(value);
            } else if constexpr (std::is_same_v<V, bool>) {
                return R<std::string>::Success(Invariant::ToString(value));
            } else if constexpr (std::is_same_v<V, std::int32_t> || std::is_same_v<V, float>) {
                return R<std::string>::Success(Invariant::ToString(value));
            } else if constexpr (std::is_same_v<V, std::uint8_t>) {
                return R<std::string>::Success(std::to_string(int(value)));
            } else if constexpr (std::is_same_v<V, JArray> || std::is_same_v<V, JObject>) {
                // Indented by two spaces, so JSON with content spans several lines.
                return R<std::string>::Success(value.value.dump(2));
            } else if constexpr (std::is_same_v<V, Vector2>) {
                return R<std::string>::Success(Join({value.x, value.y}));
            } else if constexpr (std::is_same_v<V, Vector3>) {
                return R<std::string>::Success(Join({value.x, value.y, value.z}));
            } else if constexpr (std::is_same_v<V, Vector4> || std::is_same_v<V, Quaternion>) {
                return R<std::string>::Success(Join({value.x, value.y, value.z, value.w}));
            } else if constexpr (std::is_same_v<V, Color>) {
                return R<std::string>::Success("RGBA" + Join({value.r, value.g, value.b, value.a}));
            } else if constexpr (std::is_same_v<V, Vector2Int>) {
                // Built directly because Join takes floats, which cannot hold every int exactly.
                return R<std::string>::Success("(" + std::to_string(value.x) + ", " +
                                               std::to_string(value.y) + ")");
            } else if constexpr (std::is_same_v<V, Vector3Int>) {
                return R<std::string>::Success("(" + std::to_string(value.x) + ", " +
                                               std::to_string(value.y) + ", " + std::to_string(value.z) +
                                               ")");
            } else if constexpr (std::is_same_v<V, std::monostate>) {
                return R<std::string>::Success("");
            } else {
                // Arrays and engine objects: their type name.
                return R<std::string>::Success(std::string(TypeName(TypeOf(data))));
            }
        },
        data);
}

Result<Vector2> TypeConverter::ParseVector2(const NetValue& data) {
    return FloatVector<Vector2, 2>(data, "Vector2");
}
Result<Vector2Int> TypeConverter::ParseVector2Int(const NetValue& data) {
    return IntVector<Vector2Int, 2>(data, "Vector2Int");
}
Result<Vector3> TypeConverter::ParseVector3(const NetValue& data) {
    return FloatVector<Vector3, 3>(data, "Vector3");
}
Result<Vector3Int> TypeConverter::ParseVector3Int(const NetValue& data) {
    return IntVector<Vector3Int, 3>(data, "Vector3Int");
}
Result<Vector4> TypeConverter::ParseVector4(const NetValue& data) {
    return FloatVector<Vector4, 4>(data, "Vector4");
}
Result<Color> TypeConverter::ParseColor(const NetValue& data) {
    if (const auto* same = std::get_if<Color>(&data)) return R<Color>::Success(*same);
    // Stops a Vector4 value here; FloatVector below would otherwise accept it unchanged and turn
    // it into a colour.
    if (!std::holds_alternative<std::string>(data)) return R<Color>::Failure(CannotConvert(data, "Color"));
    // Parsed as four floats but named "Color" for the failure text. "1,0,0,1" ends up as Color(1,
    // 0, 0, 1); parts are not clamped here.
    const auto v = FloatVector<Vector4, 4>(data, "Color");
    if (!v) return R<Color>::Failure(v.Error());
    return R<Color>::Success(Color(v.Value().x, v.Value().y, v.Value().z, v.Value().w));
}
// Takes four components as written, with no normalising at this point; three angles as text fail
// for having too few parts.
Result<Quaternion> TypeConverter::ParseQuaternion(const NetValue& data) {
    return FloatVector<Quaternion, 4>(data, "Quaternion");
}

// An empty value and one of another kind both give none, so the caller cannot tell them apart from
// the result.
std::optional<TextureRef> TypeConverter::ParseTexture2D(const NetValue& data) {
    if (const auto* value = std::get_if<TextureRef>(&data)) return *value;
    return std::nullopt;
}
std::optional<MaterialRef> TypeConverter::ParseMaterial(const NetValue& data) {
    if (const auto* value = std::get_if<MaterialRef>(&data)) return *value;
    return std::nullopt;
}
std::optional<MeshData> TypeConverter::ParseMesh(const NetValue& data) {
    if (const auto* value = std::get_if<MeshData>(&data)) return *value;
    return std::nullopt;
}
// Looks at the held kind alone: a string containing JSON text is not parsed and gives none.
std::optional<JArray> TypeConverter::ParseJArray(const NetValue& data) {
    if (const auto* value = std::get_if<JArray>(&data)) return *value;
    return std::nullopt;
}
std::optional<JObject> TypeConverter::ParseJObject(const NetValue& data) {
    if (const auto* value = std::get_if<JObject>(&data)) return *value;
    return std::nullopt;
}

}  // namespace Orvex::MP
