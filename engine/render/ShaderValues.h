#pragma once
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector4.h"
#include "engine/scene/Ref.h"

class Texture;

// The kinds of value a shader property can hold. Colours are stored as vectors (as shaders see
// them); a colour read of a vector value and the reverse give the same four numbers.
enum class ShaderValueKind : std::uint8_t { Float, Int, Vector, Matrix, Texture };

// A set of shader values keyed by property id, used by materials, property blocks and globals.
// Kept sorted by id so a set or a read is a binary search over a small array.
class ShaderValues {
public:
    using Value = std::variant<float, int, Vector4, Matrix4x4, Ref<Texture>>;
    struct Entry {
        int id = 0;
        Value value;
    };

    void SetFloat(int id, float value) { Set(id, value); }
    void SetInt(int id, int value) { Set(id, value); }
    void SetVector(int id, Vector4 value) { Set(id, value); }
    void SetColor(int id, Color value) { Set(id, Vector4(value)); }
    void SetMatrix(int id, const Matrix4x4& value) { Set(id, value); }
    void SetTexture(int id, Ref<Texture> value) { Set(id, value); }

    // Reads give nothing when no value of a compatible kind is set (float and int read each other).
    std::optional<float> GetFloat(int id) const;
    std::optional<int> GetInt(int id) const;
    std::optional<Vector4> GetVector(int id) const;
    std::optional<Matrix4x4> GetMatrix(int id) const;
    std::optional<Ref<Texture>> GetTexture(int id) const;

    bool Has(int id) const { return Find(id) != nullptr; }
    std::optional<ShaderValueKind> KindOf(int id) const;
    bool Remove(int id);
    void Clear() { entries.clear(); }
    bool IsEmpty() const { return entries.empty(); }
    // In id order.
    const std::vector<Entry>& Entries() const { return entries; }
    // Copies every value of `other` over this set.
    void MergeFrom(const ShaderValues& other);

private:
    void Set(int id, Value value);
    const Value* Find(int id) const;
    std::vector<Entry> entries;
};
