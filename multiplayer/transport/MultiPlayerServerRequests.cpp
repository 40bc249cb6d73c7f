#include "multiplayer/transport/MultiPlayer.h"

#include "engine/core/Time.h"

#include <algorithm>

namespace Orvex::MP {

void MultiPlayer::UiSetGameObject(std::int32_t callbackId, Ref<GameObject> go, bool clone) {
    listUiSetGameObject[callbackId] = go;
    listUiSetGameObjectClone[callbackId] = clone;
}

void MultiPlayer::UiResponse(std::int32_t callbackId, NetValue response) {
    _session->TcpCommandAdd("Callback-Response", callbackId, std::move(response));
}

std::string MultiPlayer::GetLineInfo(std::int32_t lineNumber, const std::string& caller) {
    return std::to_string(lineNumber) + " (" + caller + ")";
}

// A scene the server asked for has loaded: each request for it is answered true.
void MultiPlayer::SceneLoaded(const std::string& sceneName) {
    std::vector<std::int32_t> answered;
    std::erase_if(pendingServerSceneLoads, [&](const PendingSceneLoad& request) {
        if (request.scene != sceneName) return false;
        answered.push_back(request.callbackId);
        return true;
    });
    for (const std::int32_t callbackId : answered) UiResponse(callbackId, true);
}

// Loads run before the frame step: a request from an earlier frame still waiting now was not
// loaded (the scene source refused or failed; the engine logged why).
void MultiPlayer::AnswerFailedSceneLoads() {
    if (pendingServerSceneLoads.empty()) return;
    const int frame = Time::frameCount();
    std::vector<PendingSceneLoad> failed;
    std::erase_if(pendingServerSceneLoads, [&](const PendingSceneLoad& request) {
        if (request.requestFrame >= frame) return false;
        failed.push_back(request);
        return true;
    });
    for (const PendingSceneLoad& request : failed)
        UiResponse(request.callbackId,
                   std::string("Load Scene Error Scene '") + request.scene + "' couldn't be loaded");
}

}  // namespace Orvex::MP
