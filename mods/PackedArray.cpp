#include "mods/PackedArray.h"

#include <bit>
#include <cstring>

namespace Orvex {

void PackedArray::ConvertFromInt(std::span<const int> array, std::size_t index) {
    ConvertInt32ToBytes(static_cast<std::int32_t>(array[index]));
}

void PackedArray::ConvertFromFloat(std::span<const float> array, std::size_t index) {
    ConvertFloatToBytes(array[index]);
}

void PackedArray::ConvertInt32ToBytes(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        word[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (8 * i));
    ConvertTo4Bytes();
}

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
    block.assign(blockBytes < 1 ? 1 : blockBytes, 0);
    block[0] = static_cast<std::uint8_t>(arrayType);
    position = 1;
}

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
    if (!reader.ConvertBase64ToValue<int>(text, values, ArrayType::Int32, 1, &PackedArray::ConvertToInt)) {
        return std::nullopt;
    }
    return values;
}

}  // namespace Orvex
