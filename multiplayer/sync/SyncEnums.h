#pragma once
#include <cstdint>

class TypeRegistry;

namespace Orvex::MP {

// The enumerations of a set of synchronisation settings and of the spawnable-object records. The
// numbers are stored and compared; descriptions carry the member names. Names are spelled as the
// session server expects them ("Relible", "Unrelible").

// Which device sends an object's state.
enum class WhoIsTheOwner : std::int32_t { Owned = 0, Shared = 1, IfTheManagerIsTheOwner = 2 };

// Transport of an object's state commands: TCP or UDP.
enum class TransportType : std::int32_t { Relible = 0, Unrelible = 1 };

// How a receiver moves an object; the unclamped forms come first here, unlike rotation and scale.
enum class NetworkObjectPositionMovement : std::int32_t {
    SlerpUnclamped = 0,
    LerpUnclamped = 1,
    Slerp = 2,
    Lerp = 3,
    Immediate = 4,
};

enum class NetworkObjectRotationLerp : std::int32_t {
    Slerp = 0,
    Lerp = 1,
    SlerpUnclamped = 2,
    LerpUnclamped = 3,
    Immediate = 4,
};

enum class NetworkObjectScaleLerp : std::int32_t {
    Slerp = 0,
    Lerp = 1,
    SlerpUnclamped = 2,
    LerpUnclamped = 3,
    Immediate = 4,
};

// When a rule for other players' copies acts.
enum class OtherPlayerObjectActions : std::int32_t {
    Immediately = 0,
    Delayed = 1,
    ComponentCheck = 2,
    ChildrenGameObjectCheck = 3,
    ChildrenComponentCheck = 4,
    GrandChildrenGameObjectCheck = 5,
    GrandChildrenComponentCheck = 6,
};

enum class NetworkGameObjectTypeLocal : std::int32_t {
    Null = 0,
    SceneObject = 1,
    Prefab = 2,
    Addressable = 3,
    Remote_Addressable = 4,
    Remote_AssetBundle = 5,
    Remote_OrvexMod = 6,
};

enum class NetworkGameObjectTypeRemote : std::int32_t {
    AddressableRemote = 0,
    AssetBundle = 1,
    OrvexMod = 2
};

// Where a networked object was instantiated from.
enum class NetworkObjectSourceType : std::int32_t { None = 0, LocalTemplate = 1, AddressableAsset = 2 };

// The member name of a value ("Relible"), or the number as text for a value outside the members.
const char* NameOf(WhoIsTheOwner value);
const char* NameOf(TransportType value);
const char* NameOf(NetworkObjectPositionMovement value);
const char* NameOf(NetworkObjectRotationLerp value);
const char* NameOf(NetworkObjectScaleLerp value);
const char* NameOf(OtherPlayerObjectActions value);
const char* NameOf(NetworkGameObjectTypeLocal value);
const char* NameOf(NetworkGameObjectTypeRemote value);
const char* NameOf(NetworkObjectSourceType value);

void RegisterSyncEnums(TypeRegistry& registry);

}  // namespace Orvex::MP
