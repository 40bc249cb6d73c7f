/*
 * Turns command values into their byte forms. ValueBytes picks a route per variant type at compile
 * time from PlacementOf: in-place values go through AppendValue straight into the output, extra
 * values through ExtraValue, which yields a span that is then copied in. That span points either
 * into the value itself or into the caller's storage, so both must stay alive and unchanged while
 * it is used.
 */
#include "multiplayer/transport/ValueEncoder.h"

#include "multiplayer/transport/WireNumbers.h"

namespace Orvex::MP::ValueEncoder {

namespace W = WireNumbers;

namespace {
std::uint32_t ByteCountOf(std::size_t count) {
    return static_cast<std::uint32_t>(W::ByteCount(static_cast<std::uint32_t>(count)));
}

std::span<const std::uint8_t> View(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}
}  // namespace

void AppendValue(std::vector<std::uint8_t>& out, const std::vector<bool>& values, int) {
    for (const bool v : values) out.push_back(v ? 128 : 0);
}

// With 300 vertices the first field is the byte 2 and fifteen zeros, since 300 takes two bytes; an
// empty list gives sixteen zeros.
void AppendValue(std::vector<std::uint8_t>& out, const MeshData& mesh, int p) {
    // The count fields hold the byte count of each count, not the count itself.
    AppendNumberField(out, ByteCountOf(mesh.vertices.size()), 16);
    for (const Vector3& v : mesh.vertices) AppendValue(out, v, p);
    AppendNumberField(out, ByteCountOf(mesh.triangles.size()), 16);
    // Unlike PutInt, this puts a four-byte length field between spec byte and magnitude: index 300
    // gives the spec byte, 2 0 0 0, then 0x2C 0x01.
    for (const std::int32_t t : mesh.triangles) {
        const std::uint32_t magnitude = W::Magnitude(t);
        const int count = W::ByteCount(magnitude);
        out.push_back(W::NumberSpecs(t));
        AppendNumberField(out, static_cast<std::uint32_t>(count), 4);
        AppendMagnitude(out, magnitude, count);
    }
    AppendNumberField(out, ByteCountOf(mesh.uv.size()), 16);
    for (const Vector2& v : mesh.uv) AppendValue(out, v, p);
}

bool ExtraValue(const std::string& v, std::string&, std::span<const std::uint8_t>& bytes) {
    bytes = View(v);
    return true;
}

bool ExtraValue(const std::vector<std::string>& v, std::string& storage,
                std::span<const std::uint8_t>& bytes) {
    storage.clear();
    for (const std::string& text : v) {
        // The length prefix is two bytes, low byte first (300 gives 0x2C 0x01), so 65535 is the
        // longest text; on failure bytes is left as it was.
        if (text.size() > 65535) return false;
        storage.push_back(static_cast<char>(text.size() & 0xFF));
        storage.push_back(static_cast<char>(text.size() >> 8));
        storage += text;
    }
    // Taken only after the loop, because growing storage can move its buffer.
    bytes = View(storage);
    return true;
}

bool ExtraValue(std::uint8_t v, std::string& storage, std::span<const std::uint8_t>& bytes) {
    storage.assign(1, static_cast<char>(v));
    bytes = View(storage);
    return true;
}

bool ExtraValue(const std::vector<std::uint8_t>& v, std::string&, std::span<const std::uint8_t>& bytes) {
    bytes = v;
    return true;
}

bool ExtraValue(const JArray& v, std::string& storage, std::span<const std::uint8_t>& bytes) {
    storage = JsonText(v.value);
    bytes = View(storage);
    return true;
}

bool ExtraValue(const JObject& v, std::string& storage, std::span<const std::uint8_t>& bytes) {
    storage = JsonText(v.value);
    bytes = View(storage);
    return true;
}

bool ValueBytes(const NetValue& value, int precision, std::vector<std::uint8_t>& out) {
    return std::visit(
        [&](const auto& v) -> bool {
            using T = std::decay_t<decltype(v)>;
            constexpr Placement placement = PlacementOf(ValueTypeOf<T>);
            if constexpr (placement == Placement::InPlace) {
                AppendValue(out, v, precision);
                return true;
            } else if constexpr (placement == Placement::Extra) {
                std::string storage;
                std::span<const std::uint8_t> bytes;
                if (!ExtraValue(v, storage, bytes)) return false;
                out.insert(out.end(), bytes.begin(), bytes.end());
                return true;
            } else {
                // Ids-only types succeed with nothing appended; types that are not encoded fail.
                return placement == Placement::IdsOnly;
            }
        },
        value);
}

std::string JsonText(const OrderedJson& json) {
    // The false keeps non-ASCII text as UTF-8 instead of escaping it.
    return json.dump(2, ' ', false, OrderedJson::error_handler_t::replace);
}

}  // namespace Orvex::MP::ValueEncoder
