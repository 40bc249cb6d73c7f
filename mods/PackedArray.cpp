/*
 * Packs arrays of numbers, vectors and the like into Base64 text and reads them back. A block is
 * one type byte followed by four-byte words, low byte first, and position is the cursor that both
 * writing and reading advance. The element converters split a value into ints or floats, which
 * pass through the word buffer on their way to or from the block. Each static Pack or Unpack
 * function uses a fresh instance and hands its element converter to a shared template.
 */
#include "mods/PackedArray.h"

#include <bit>
#include <cstring>

namespace Orvex {

// The index is not checked here or in the sibling writers; it must be below array.size().
void PackedArray::ConvertFromInt(std::span<const int> array, std::size_t index) {
    ConvertInt32ToBytes(static_cast<std::int32_t>(array[index]));
}

void PackedArray::ConvertFromFloat(std::span<const float> array, std::size_t index) {
    ConvertFloatToBytes(array[index]);
}

void PackedArray::ConvertFromVector2(std::span<const Vector2> array, std::size_t index) {
    ConvertFloatToBytes(array[index].x);
    ConvertFloatToBytes(array[index].y);
}

void PackedArray::ConvertFromVector3(std::span<const Vector3> array, std::size_t index) {
    ConvertFloatToBytes(array[index].x);
    ConvertFloatToBytes(array[index].y);
    ConvertFloatToBytes(array[index].z);
}

// The order x, y, z, w is part of the stored format; ConvertToQuaternion takes the words back in
// the same order.
void PackedArray::ConvertFromQuaternion(std::span<const Quaternion> array, std::size_t index) {
    ConvertFloatToBytes(array[index].x);
    ConvertFloatToBytes(array[index].y);
    ConvertFloatToBytes(array[index].z);
    ConvertFloatToBytes(array[index].w);
}

void PackedArray::ConvertFromColor(std::span<const Color> array, std::size_t index) {
    ConvertFloatToBytes(array[index].r);
    ConvertFloatToBytes(array[index].g);
    ConvertFloatToBytes(array[index].b);
    ConvertFloatToBytes(array[index].a);
}

void PackedArray::ConvertInt32ToBytes(std::int32_t value) {
    // Going through unsigned and shifting puts the low byte first on any machine: 258 is written
    // as 02 01 00 00, and -1 as four FF bytes.
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        word[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (8 * i));
    ConvertTo4Bytes();
}

// Keeps the exact bit pattern, with no rounding or text step: 1.0f is 0x3F800000 and is written as
// 00 00 80 3F.
void PackedArray::ConvertFloatToBytes(float value) {
    ConvertInt32ToBytes(std::bit_cast<std::int32_t>(value));
}

void PackedArray::ConvertTo4Bytes() {
    // A writer that writes more words than its block was sized for is a bug of ours; never write past.
    if (position + 4 > block.size()) return;
    std::memcpy(block.data() + position, word.data(), 4);
    position += 4;
}

void PackedArray::Initialize(std::size_t blockBytes, ArrayType arrayType) {
    // The block needs at least the type byte, so a size of 0 becomes 1 and leaves no room for
    // words. Two Vector3 values need 1 + 2 * 3 * 4 = 25 bytes.
    block.assign(blockBytes < 1 ? 1 : blockBytes, 0);
    block[0] = static_cast<std::uint8_t>(arrayType);
    // The first word starts right behind the type byte, so words sit at offsets 1, 5, 9 and so on.
    position = 1;
}

// The list grows only after a complete read, here and in the other element readers, so a short
// block never adds a partial element.
bool PackedArray::ConvertToInt(std::vector<int>& list) {
    const auto value = ConvertBytesToInt32();
    if (!value) return false;
    list.push_back(*value);
    return true;
}

bool PackedArray::ConvertToFloat(std::vector<float>& list) {
    const auto value = ConvertBytesToFloat();
    if (!value) return false;
    list.push_back(*value);
    return true;
}

// Reads `count` float words into out; false when the block runs out first.
namespace {
// N comes from the caller's array, so float v[3] reads three words. On failure the words already
// read stay consumed and out is partly filled, so callers must discard it.
template <std::size_t N>
bool ReadFloats(PackedArray& reader, float (&out)[N]) {
    for (float& value : out) {
        const auto word = reader.ConvertBytesToFloat();
        if (!word) return false;
        value = *word;
    }
    return true;
}
}  // namespace

bool PackedArray::ConvertToVector2(std::vector<Vector2>& list) {
    float v[2];
    if (!ReadFloats(*this, v)) return false;
    list.emplace_back(v[0], v[1]);
    return true;
}

bool PackedArray::ConvertToVector3(std::vector<Vector3>& list) {
    float v[3];
    if (!ReadFloats(*this, v)) return false;
    list.emplace_back(v[0], v[1], v[2]);
    return true;
}

bool PackedArray::ConvertToQuaternion(std::vector<Quaternion>& list) {
    float v[4];
    if (!ReadFloats(*this, v)) return false;
    list.emplace_back(v[0], v[1], v[2], v[3]);
    return true;
}

bool PackedArray::ConvertToColor(std::vector<Color>& list) {
    float v[4];
    if (!ReadFloats(*this, v)) return false;
    list.emplace_back(v[0], v[1], v[2], v[3]);
    return true;
}

// Mirrors ConvertInt32ToBytes: 02 01 00 00 gives 2 + 256 = 258. An empty result means the block
// ran out, which keeps it distinct from a stored 0.
std::optional<std::int32_t> PackedArray::ConvertBytesToInt32() {
    if (!ConvertFrom4Bytes()) return std::nullopt;
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<std::uint32_t>(word[static_cast<std::size_t>(i)]) << (8 * i);
    return static_cast<std::int32_t>(bits);
}

std::optional<float> PackedArray::ConvertBytesToFloat() {
    const auto bits = ConvertBytesToInt32();
    if (!bits) return std::nullopt;
    return std::bit_cast<float>(*bits);
}

bool PackedArray::ConvertFrom4Bytes() {
    // With fewer than four bytes left the cursor stays put. A block of 7 bytes yields one word
    // from offsets 1 to 4; then 5 + 4 is more than 7, and the last two bytes go unread.
    if (position + 4 > block.size()) return false;
    std::memcpy(word.data(), block.data() + position, 4);
    position += 4;
    return true;
}

std::string PackedArray::PackFloats(std::span<const float> values) {
    PackedArray packer;
    return packer.ConvertValueToBase64<float>(values, ArrayType::Float, 1, &PackedArray::ConvertFromFloat);
}

std::string PackedArray::PackInts(std::span<const int> values) {
    PackedArray packer;
    return packer.ConvertValueToBase64<int>(values, ArrayType::Int32, 1, &PackedArray::ConvertFromInt);
}

// The type tag, the count of 2 words per element and the x, y order must stay in step with
// UnpackVector2s, or stored texts no longer read back.
std::string PackedArray::PackVector2s(std::span<const Vector2> values) {
    PackedArray packer;
    return packer.ConvertValueToBase64<Vector2>(values, ArrayType::Vector2, 2,
                                                &PackedArray::ConvertFromVector2);
}

std::string PackedArray::PackVector3s(std::span<const Vector3> values) {
    PackedArray packer;
    return packer.ConvertValueToBase64<Vector3>(values, ArrayType::Vector3, 3,
                                                &PackedArray::ConvertFromVector3);
}

std::optional<std::vector<Vector2>> PackedArray::UnpackVector2s(std::string_view text) {
    PackedArray reader;
    std::vector<Vector2> values;
    if (!reader.ConvertBase64ToValue<Vector2>(text, values, ArrayType::Vector2, 2,
                                              &PackedArray::ConvertToVector2)) {
        // Elements read before the failure are dropped with the local vector, so the caller gets
        // the whole array or nothing; the other Unpack functions do the same.
        return std::nullopt;
    }
    return values;
}

std::optional<std::vector<Vector3>> PackedArray::UnpackVector3s(std::string_view text) {
    PackedArray reader;
    std::vector<Vector3> values;
    if (!reader.ConvertBase64ToValue<Vector3>(text, values, ArrayType::Vector3, 3,
                                              &PackedArray::ConvertToVector3)) {
        return std::nullopt;
    }
    return values;
}

std::optional<std::vector<float>> PackedArray::UnpackFloats(std::string_view text) {
    PackedArray reader;
    std::vector<float> values;
    if (!reader.ConvertBase64ToValue<float>(text, values, ArrayType::Float, 1,
                                            &PackedArray::ConvertToFloat)) {
        return std::nullopt;
    }
    return values;
}

std::optional<std::vector<int>> PackedArray::UnpackInts(std::string_view text) {
    PackedArray reader;
    std::vector<int> values;
    // An empty result signals failure, while an engaged but empty vector means the read succeeded
    // with no elements.
    if (!reader.ConvertBase64ToValue<int>(text, values, ArrayType::Int32, 1, &PackedArray::ConvertToInt)) {
        return std::nullopt;
    }
    return values;
}

}  // namespace Orvex
