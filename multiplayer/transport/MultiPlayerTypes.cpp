/*
 * Publishes the MultiPlayer component to the engine's reflection under fixed text names.
 * RegisterMultiPlayerTransportTypes enters the type in a registry, and Reflect supplies its
 * description: the base type, the settable members and the one callable method. The quoted names
 * are what the outside sees, so renaming a C++ member does not change them, while editing a quoted
 * name changes what data must use.
 */
#include "multiplayer/transport/MultiPlayer.h"

#include "engine/scene/Reflection.h"
#include "engine/scene/ReflectionSceneTypes.h"

namespace Orvex::MP {

// Scene data sets these members; the handshake key and the services address are settings, never
// scene members, so a saved scene cannot carry the key.
void MultiPlayer::Reflect(TypeBuilder<MultiPlayer>& type) {
    // Property entries name a setter beside the member, so a value can be applied through the
    // component's own code. Field entries bind the data member itself, with no setter to check or
    // react to the new value. A member whose change needs a check or a side effect therefore
    // belongs among the properties.
    type.Base<Behaviour>()
        .Property("startupStatusCheck", &MultiPlayer::startupStatusCheck, &MultiPlayer::SetStartupStatusCheck)
        .Property("startupLatencyCheck", &MultiPlayer::startupLatencyCheck,
                  &MultiPlayer::SetStartupLatencyCheck)
        .Property("startupLocationCheck", &MultiPlayer::startupLocationCheck,
                  &MultiPlayer::SetStartupLocationCheck)
        .Field("keepAcrossSceneLoads", &MultiPlayer::keepAcrossSceneLoads)
        .Field("developerMode_Client", &MultiPlayer::developerMode_Client)
        .Field("developerMode_Server", &MultiPlayer::developerMode_Server)
        .Field("receivePackageDebugLog_Server", &MultiPlayer::receivePackageDebugLog_Server)
        .Field("receivePackageFileLog_Server", &MultiPlayer::receivePackageFileLog_Server)
        .Field("transmitPackageDebugLog_Server", &MultiPlayer::transmitPackageDebugLog_Server)
        .Field("transmitPackageFileLog_Server", &MultiPlayer::transmitPackageFileLog_Server)
        .Field("floatPrecisionLimit", &MultiPlayer::floatPrecisionLimit)
        .Field("syncSceneMs", &MultiPlayer::syncSceneMs)
        .Field("syncUpdateMs", &MultiPlayer::syncUpdateMs)
        .Field("serverSendStatsPeriodMs", &MultiPlayer::serverSendStatsPeriodMs)
        .Field("serverSendStatsSensitive", &MultiPlayer::serverSendStatsSensitive)
        .Property("bigPackageByteLength", &MultiPlayer::bigPackageByteLength,
                  &MultiPlayer::SetBigPackageByteLength)
        .Property("bigPackageCommandCount", &MultiPlayer::bigPackageCommandCount,
                  &MultiPlayer::SetBigPackageCommandCount)
        .Property("bigPackageTimeoutMs", &MultiPlayer::bigPackageTimeoutMs,
                  &MultiPlayer::SetBigPackageTimeoutMs)
        .Field("dataStoreExempt_Active", &MultiPlayer::dataStoreExempt_Active)
        .Field("dataStoreExempt_Position", &MultiPlayer::dataStoreExempt_Position)
        .Field("dataStoreExempt_Rotation", &MultiPlayer::dataStoreExempt_Rotation)
        .Field("dataStoreExempt_Scale", &MultiPlayer::dataStoreExempt_Scale)
        .Field("dataStoreExempt_RigidBody", &MultiPlayer::dataStoreExempt_RigidBody)
        .Field("dataStoreExempt_SplineFollower", &MultiPlayer::dataStoreExempt_SplineFollower)
        .Field("DataStore_DontUse_CommandList", &MultiPlayer::DataStore_DontUse_CommandList)
        // The one method a server may call on the component by name: it only re-times the timers.
        .Method("ReConfigure", &MultiPlayer::ReConfigure, Allow::Network);
}

void RegisterMultiPlayerTransportTypes(TypeRegistry& registry) {
    // The scene types come first because MultiPlayer's description builds on Behaviour as its
    // base.
    registry.Use(RegisterSceneTypes);
    // This text is the type's registered name and is independent of the C++ class name and
    // namespace.
    registry.Register<MultiPlayer>("Orvex.MP.MultiPlayer");
}

}  // namespace Orvex::MP
