/*
 * Holds the member names of the synchronisation enumerations in tables indexed by number, and uses
 * the same tables in both directions. The NameOf overloads turn a value into its name, and
 * RegisterSyncEnums enters the names with their numbers into a type registry, so the two cannot
 * drift apart. The tables are constant, so NameOf works whether or not the registration has run.
 */
#include "multiplayer/sync/SyncEnums.h"

#include "engine/scene/Reflection.h"

#include <array>
#include <cstddef>

namespace Orvex::MP {
namespace {

// Member names by number; a number outside the table reads "?".
template <std::size_t N, class E>
const char* Lookup(const std::array<const char*, N>& names, E value) {
    // Widened to a signed type so that a negative value is caught by the test below instead of
    // becoming a huge index. With the three owner names, -1 and 3 both read "?", and 2 is the last
    // valid number.
    const auto index = static_cast<std::int64_t>(value);
    if (index < 0 || index >= static_cast<std::int64_t>(N)) return "?";
    return names[static_cast<std::size_t>(index)];
}

// In all these tables the position is the number, so the order must follow the enumeration's
// declaration. A list shorter than the stated size still compiles and leaves null pointers at its
// end, which Lookup would return.
constexpr std::array<const char*, 3> OwnerNames{"Owned", "Shared", "IfTheManagerIsTheOwner"};
// These spellings are both the returned text and the registered names; changing one changes what
// name lookups match.
constexpr std::array<const char*, 2> TransportNames{"Relible", "Unrelible"};
constexpr std::array<const char*, 5> PositionNames{"SlerpUnclamped", "LerpUnclamped", "Slerp", "Lerp",
                                                   "Immediate"};
// Not the order of PositionNames: number 2 is "SlerpUnclamped" here and "Slerp" there, so the two
// tables cannot be merged.
constexpr std::array<const char*, 5> RotationNames{"Slerp", "Lerp", "SlerpUnclamped", "LerpUnclamped",
                                                   "Immediate"};
constexpr std::array<const char*, 7> ActionNames{"Immediately",
                                                 "Delayed",
                                                 "ComponentCheck",
                                                 "ChildrenGameObjectCheck",
                                                 "ChildrenComponentCheck",
                                                 "GrandChildrenGameObjectCheck",
                                                 "GrandChildrenComponentCheck"};
constexpr std::array<const char*, 7> LocalNames{"Null",           "SceneObject",        "Prefab",
                                                "Addressable",    "Remote_Addressable", "Remote_AssetBundle",
                                                "Remote_OrvexMod"};
constexpr std::array<const char*, 3> RemoteNames{"AddressableRemote", "AssetBundle", "OrvexMod"};
constexpr std::array<const char*, 3> SourceNames{"None", "LocalTemplate", "AddressableAsset"};

// E comes first so that callers name just the enumeration and N is deduced from the table.
template <class E, std::size_t N>
void AddEnum(TypeRegistry& registry, const char* fullName, const std::array<const char*, N>& names) {
    auto builder = registry.Enum<E>(fullName);
    // Numbers run from 0 without gaps: in SourceNames, i = 2 registers "AddressableAsset" as 2. An
    // enumeration with gaps or another start would need its own registration.
    for (std::size_t i = 0; i < N; ++i) builder.Value(names[i], static_cast<E>(i));
}

}  // namespace

const char* NameOf(WhoIsTheOwner value) {
    return Lookup(OwnerNames, value);
}
const char* NameOf(TransportType value) {
    return Lookup(TransportNames, value);
}
const char* NameOf(NetworkObjectPositionMovement value) {
    return Lookup(PositionNames, value);
}
const char* NameOf(NetworkObjectRotationLerp value) {
    return Lookup(RotationNames, value);
}
// Scale has no table of its own; its enumeration must keep the numbering of the rotation one, here
// and in the registration below.
const char* NameOf(NetworkObjectScaleLerp value) {
    return Lookup(RotationNames, value);
}
const char* NameOf(OtherPlayerObjectActions value) {
    return Lookup(ActionNames, value);
}
const char* NameOf(NetworkGameObjectTypeLocal value) {
    return Lookup(LocalNames, value);
}
const char* NameOf(NetworkGameObjectTypeRemote value) {
    return Lookup(RemoteNames, value);
}
const char* NameOf(NetworkObjectSourceType value) {
    return Lookup(SourceNames, value);
}

// A new enumeration needs its table, a NameOf overload and a line here. The full names are the
// registry's text keys, separate from the C++ type given as the template argument, so renaming a
// type does not change its key.
void RegisterSyncEnums(TypeRegistry& registry) {
    AddEnum<WhoIsTheOwner>(registry, "Orvex.MP.WhoIsTheOwner", OwnerNames);
    AddEnum<TransportType>(registry, "Orvex.MP.TransportType", TransportNames);
    AddEnum<NetworkObjectPositionMovement>(registry, "Orvex.MP.NetworkObjectPositionMovement", PositionNames);
    AddEnum<NetworkObjectRotationLerp>(registry, "Orvex.MP.NetworkObjectRotationLerp", RotationNames);
    AddEnum<NetworkObjectScaleLerp>(registry, "Orvex.MP.NetworkObjectScaleLerp", RotationNames);
    AddEnum<OtherPlayerObjectActions>(registry, "Orvex.MP.OtherPlayerObjectActions", ActionNames);
    AddEnum<NetworkGameObjectTypeLocal>(registry, "Orvex.MP.NetworkGameObjectTypeLocal", LocalNames);
    AddEnum<NetworkGameObjectTypeRemote>(registry, "Orvex.MP.NetworkGameObjectTypeRemote", RemoteNames);
    AddEnum<NetworkObjectSourceType>(registry, "Orvex.MP.NetworkObjectSourceType", SourceNames);
}

}  // namespace Orvex::MP
