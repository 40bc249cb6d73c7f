#pragma once
#include "mods/ArrayType.h"

#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/crypto/Base64.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Orvex {

// The packed arrays of mod files: Base64 of a byte block whose byte 0 is an ArrayType and whose
// rest is 4-byte little-endian words (IEEE 754 singles or two's-complement Int32s), element after
// element, component after component, whatever the host's byte order.
//
// One instance holds the packing state (block, word in hand, position), so packings and unpackings
// through one instance run one at a time. The static Pack/Unpack helpers use a fresh state.
class PackedArray {
public:
    // Writes element `index` of the array at the write position.
    template <class T>
    using ElementWriter = void (PackedArray::*)(std::span<const T> array, std::size_t index);
    // Reads the next element at the read position and appends it; false when the block ran out.
    template <class T>
    using ElementReader = bool (PackedArray::*)(std::vector<T>& list);

    // ---- writing ----
    // A block of 1 + 4 * vectorNumber * elements bytes, byte 0 the array type, then each element
    // written by `convert`; the result is the block's Base64 text.
    template <class T>
    std::string ConvertValueToBase64(std::span<const T> array, ArrayType arrayType, int vectorNumber,
                                     ElementWriter<T> convert) {
        const std::size_t words = vectorNumber > 0 ? static_cast<std::size_t>(vectorNumber) : 0;
        Initialize(1 + 4 * words * array.size(), arrayType);
        for (std::size_t i = 0; i < array.size(); ++i) (this->*convert)(array, i);
        return Base64::Encode(block);
    }

    void ConvertFromInt(std::span<const int> array, std::size_t index);
    void ConvertFromFloat(std::span<const float> array, std::size_t index);
    void ConvertFromVector2(std::span<const Vector2> array, std::size_t index);        // x, y
    void ConvertFromVector3(std::span<const Vector3> array, std::size_t index);        // x, y, z
    void ConvertFromQuaternion(std::span<const Quaternion> array, std::size_t index);  // x, y, z, w
    void ConvertFromColor(std::span<const Color> array, std::size_t index);            // r, g, b, a

    // Word writers: the number's four bytes, least significant first, copied to the write position.
    void ConvertInt32ToBytes(std::int32_t value);
    void ConvertFloatToBytes(float value);
    void ConvertTo4Bytes();
    // Starts a new block of that many bytes with its type byte; the write position is 1.
    void Initialize(std::size_t blockBytes, ArrayType arrayType);

    // ---- reading ----
    // Empties the list and fills it from the text: (bytes - 1) / (4 * vectorNumber) elements,
    // rounded down; byte 0 and any bytes after the last whole element are ignored. False (with the
    // list empty) when the text is not Base64 or is empty, or vectorNumber is not positive.
    template <class T>
    bool ConvertBase64ToValue(std::string_view text, std::vector<T>& list, ArrayType arrayType,
                              int vectorNumber, ElementReader<T> convert) {
        (void)arrayType;  // the reader knows the layout from where the array stands
        list.clear();
        if (vectorNumber <= 0) return false;
        CryptoResult decoded = Base64::Decode(text);
        if (!decoded || decoded.bytes.empty()) return false;
        block = std::move(decoded.bytes);
        position = 1;
        const std::size_t count = (block.size() - 1) / (4 * static_cast<std::size_t>(vectorNumber));
        list.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            if (!(this->*convert)(list)) {
                list.clear();
                return false;
            }
        }
        return true;
    }

    bool ConvertToInt(std::vector<int>& list);
    bool ConvertToFloat(std::vector<float>& list);
    bool ConvertToVector2(std::vector<Vector2>& list);
    bool ConvertToVector3(std::vector<Vector3>& list);
    bool ConvertToQuaternion(std::vector<Quaternion>& list);
    bool ConvertToColor(std::vector<Color>& list);

    // Word readers at the read position; nothing once the block has no whole word left.
    std::optional<std::int32_t> ConvertBytesToInt32();
    std::optional<float> ConvertBytesToFloat();
    // Copies the next four bytes into the word in hand and advances by 4; false past the end.
    bool ConvertFrom4Bytes();

    // ---- one-call helpers ----
    static std::string PackFloats(std::span<const float> values);
    static std::string PackInts(std::span<const int> values);
    static std::string PackVector2s(std::span<const Vector2> values);  // ArrayType::Vector2, mesh uv
    static std::string PackVector3s(std::span<const Vector3> values);  // ArrayType::Vector3, mesh vertices
    static std::optional<std::vector<float>> UnpackFloats(std::string_view text);
    static std::optional<std::vector<int>> UnpackInts(std::string_view text);
    static std::optional<std::vector<Vector2>> UnpackVector2s(std::string_view text);
    static std::optional<std::vector<Vector3>> UnpackVector3s(std::string_view text);

private:
    std::vector<std::uint8_t> block;
    std::array<std::uint8_t, 4> word{};
    std::size_t position = 1;
};

}  // namespace Orvex
