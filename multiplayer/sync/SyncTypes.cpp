/*
 * Puts the synchronisation's types into a type registry under "Orvex.MP." names. One public
 * function does the work in sequence: the engine's scene types, the shared enumerations, the
 * records and components, then the selector with the enumerations it uses. The registry passed in
 * is the sole state touched.
 */
#include "multiplayer/sync/SyncTypes.h"

#include "engine/scene/Reflection.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "multiplayer/sync/LocalAssetReferenceGameObjectInfo.h"
#include "multiplayer/sync/LocalGameObjectInfo.h"
#include "multiplayer/sync/NetworkObject.h"
#include "multiplayer/sync/NetworkObjectConfig.h"
#include "multiplayer/sync/ObjectSelector.h"
#include "multiplayer/sync/RemoteGameObjectInfo.h"
#include "multiplayer/sync/SyncEnums.h"
#include "multiplayer/sync/XYZBooleans.h"
#include "multiplayer/sync/XYZWBooleans.h"

namespace Orvex::MP {
namespace {

// A selector's enumerations; scenes store them by name or by number.
void RegisterSelectorEnums(TypeRegistry& registry) {
    // Each text is tied to its enumerator explicitly, so reordering the C++ enumeration leaves the
    // names intact but can change the numbers behind them.
    registry.Enum<Pairing>("Orvex.MP.Pairing")
        .Value("Name", Pairing::Name)
        .Value("Hierarchy", Pairing::Hierarchy)
        .Value("ComponentName", Pairing::ComponentName)
        .Value("Tag", Pairing::Tag)
        .Value("Layer", Pairing::Layer)
        .Value("GameObject", Pairing::GameObject);
    // A separate type from Pairing despite the shared names: it has All and lacks GameObject, so
    // the numbers of the two need not agree.
    registry.Enum<PairingChildren>("Orvex.MP.PairingChildren")
        .Value("All", PairingChildren::All)
        .Value("Name", PairingChildren::Name)
        .Value("Hierarchy", PairingChildren::Hierarchy)
        .Value("ComponentName", PairingChildren::ComponentName)
        .Value("Tag", PairingChildren::Tag)
        .Value("Layer", PairingChildren::Layer);
    registry.Enum<IncludeOrExclude>("Orvex.MP.IncludeOrExclude")
        .Value("Include", IncludeOrExclude::Include)
        .Value("Exclude", IncludeOrExclude::Exclude);
    registry.Enum<SelfOrHierarchy>("Orvex.MP.SelfOrHierarchy")
        .Value("Self", SelfOrHierarchy::Self)
        .Value("Children", SelfOrHierarchy::Children)
        .Value("ChildrenAndGrandchildren", SelfOrHierarchy::ChildrenAndGrandchildren);
}

}  // namespace

void RegisterMultiPlayerSyncTypes(TypeRegistry& registry) {
    // The function itself is passed, not called, which leaves running it to the registry;
    // RegisterSyncEnums below is called directly.
    registry.Use(RegisterSceneTypes);
    RegisterSyncEnums(registry);
    registry.Register<XYZBooleans>("Orvex.MP.XYZBooleans");
    registry.Register<XYZWBooleans>("Orvex.MP.XYZWBooleans");
    registry.Register<NetworkObjectSpecs>("Orvex.MP.NetworkObjectSpecs");
    registry.Register<NetworkObjectConfig>("Orvex.MP.NetworkObjectConfig");
    registry.Register<NetworkObject>("Orvex.MP.NetworkObject");
    registry.Register<LocalGameObjectInfo>("Orvex.MP.LocalGameObjectInfo");
    registry.Register<LocalAssetReferenceGameObjectInfo>("Orvex.MP.LocalAssetReferenceGameObjectInfo");
    registry.Register<RemoteGameObjectInfo>("Orvex.MP.RemoteGameObjectInfo");
    // Kept beside ObjectSelector, so the selector's enumerations are already registered when the
    // selector itself is.
    RegisterSelectorEnums(registry);
    registry.Register<ObjectSelector>("Orvex.MP.ObjectSelector");
}

}  // namespace Orvex::MP
