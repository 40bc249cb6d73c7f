#pragma once
#include "engine/core/Result.h"
#include "multiplayer/transport/NetValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class EnumInfo;
class GameObject;
class MemberInfo;

namespace Orvex::MP {

// One registered member's value as the synchronisation carries it: read into a command value,
// hashed for change detection, set from a received value. `object` points to an object of the type
// that declares the member (TypeInfo::CastTo).
//
// - Kinds are told apart once per member (Classify) so that the hot path does no type search; the
//   `kind` passed in must be Classify(member) (and a reference reader ReferenceReader(member)).
// - Setting converts as the receiving side expects: an enumeration from an exact member name (a
//   flags value also from names joined by ", "); a value of the member's own type unchanged; numbers,
//   flags and texts into one another with the standard conversions; anything else fails.
// - A failure is a result with the reason; nothing is logged here (the caller logs once).
class MemberValue {
public:
    enum class Kind : std::uint8_t {
        Float,  // exactly a float
        Int,    // exactly a 32-bit integer
        OtherFloat,
        OtherInt,
        Bool,
        Text,
        Vector2,
        Vector3,
        Vector4,
        Quaternion,
        Color,
        Layers,  // LayerMask, carried as its 32-bit mask
        Enum,
        Reference,
        Other,
    };
    static Kind Classify(const MemberInfo& member);

    // The scene object a reference member points to (a component's owner for a component); typed
    // for the handle types the synchronised tables hold, through the member's codec for the rest.
    using ReferenceRead = const GameObject* (*)(const MemberInfo& member, void* object);
    static ReferenceRead ReferenceReader(const MemberInfo& member);

    // The value, or nothing for a kind without a command form.
    static std::optional<NetValue> Read(const MemberInfo& member, Kind kind, void* object,
                                        ReferenceRead reference = nullptr);
    // The member hash; 0 for a kind without one.
    static std::int32_t Hash(const MemberInfo& member, Kind kind, void* object,
                             ReferenceRead reference = nullptr);
    // The same hash by a function picked once for the member (by its kind and exact type), for
    // callers that cache the member and hash it every step: no dispatch on the kind per call.
    using Hasher = std::int32_t (*)(const MemberInfo& member, void* object);
    static Hasher HasherOf(const MemberInfo& member);
    // Converts and stores; the member's own setter may still refuse a value it deems absurd.
    static Result<void> Set(const MemberInfo& member, Kind kind, void* object, const NetValue& value);

    // The value's text form ("3", "2.5", "True", the text itself); nothing for vectors and the rest.
    static std::optional<std::string> TextOf(const NetValue& value);
    // The registered enumeration value of an exact member name, or of "A, B" for a flags enum.
    static std::optional<std::int64_t> EnumValue(const MemberInfo& member, std::string_view text);
    // The text form of an enumeration value: its member name, or the names of a flags value joined by
    // ", " (largest members first taken, then listed in declared order); the number when neither fits.
    static std::string EnumText(const EnumInfo& info, std::int64_t value);
};

}  // namespace Orvex::MP
