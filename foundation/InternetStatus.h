#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/services/NetworkReachability.h"

namespace Orvex {

// Watches the platform's network reachability once a second of game time and raises events when
// the device goes on line or off line. One per scene (not kept across scene loads), reached through
// Instance(), which finds or makes one.
//
// - Creation raises onInternetStatusChange(state, kind) and then Reachable(kind) or NotReachable()
//   for the state at that moment; listeners added after Instance() made it hear only later changes,
//   so read `internetStatus` once when attaching.
// - A poll raises only on a change of the connected state; a change of kind while staying
//   connected (Wi-Fi to mobile data) raises nothing and leaves `internetType` as it was.
class InternetStatus : public Behaviour {
public:
    // The cached watcher, else the first one in the loaded scenes, else a new object
    // "INTERNET STATUS" with one (its creation step runs at once).
    static Ref<InternetStatus> Instance();

    Event<bool, NetworkReachability> onInternetStatusChange;  // (connected, kind)
    Event<> onInternetStatusNotReachable;
    Event<NetworkReachability> onInternetStatusReachable;

    bool internetStatus = false;                                           // seen at the last poll
    NetworkReachability internetType = NetworkReachability::NotReachable;  // at the last reported change

protected:
    void Awake() override;
    void Start() override;

private:
    void Check();
    static inline Ref<InternetStatus> _instance;
    bool _internetStatus = false;  // last reported through the events
};

}  // namespace Orvex
