/*
 * Polls reachability and turns changes of the connected state into events. Awake records and
 * announces the first state, Start begins the repeated Check, and Check compares each reading with
 * the last reported one.
 */
#include "foundation/InternetStatus.h"

#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Reachability.h"
#include "foundation/Utils.h"

namespace Orvex {

Ref<InternetStatus> InternetStatus::Instance() {
    // A cached handle that has become empty, as after its scene is unloaded, falls through to a
    // new search.
    if (_instance) return _instance;
    _instance = FindObjectOfType<InternetStatus>(false);
    if (_instance) return _instance;
    _instance = GameObject::Create("INTERNET STATUS")->AddComponent<InternetStatus>();
    return _instance;
}

void InternetStatus::Awake() {
    SetFrameSteps(FrameSteps::None);
    internetType = Reachability::Current();
    internetStatus = internetType != NetworkReachability::NotReachable;
    // Seeds the comparison value, so the first poll stays silent unless the state has changed
    // since.
    _internetStatus = internetStatus;
    onInternetStatusChange.Invoke(internetStatus, internetType);
    if (internetStatus) {
        onInternetStatusReachable.Invoke(internetType);
    } else {
        onInternetStatusNotReachable.Invoke();
    }
}

void InternetStatus::Start() {
    StartCoroutine(Utils::WaitAndDo([this] { Check(); }, false, 1.0f, true, 0.0f, true));
}

void InternetStatus::Check() {
    const NetworkReachability kind = Reachability::Current();
    internetStatus = kind != NetworkReachability::NotReachable;
    if (internetStatus == _internetStatus) return;
    // The fields are updated before the events are raised, so a listener reading them sees the new
    // state.
    _internetStatus = internetStatus;
    internetType = kind;
    onInternetStatusChange.Invoke(internetStatus, kind);
    if (internetStatus) {
        onInternetStatusReachable.Invoke(kind);
    } else {
        onInternetStatusNotReachable.Invoke();
    }
}

}  // namespace Orvex
