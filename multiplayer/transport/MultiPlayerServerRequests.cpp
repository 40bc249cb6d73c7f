#include "multiplayer/transport/MultiPlayer.h"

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
    std::erase_if(pendingServerSceneLoads, [&](const auto& request) {
        if (request.first != sceneName) return false;
        answered.push_back(request.second);
        return true;
    });
    for (const std::int32_t callbackId : answered) UiResponse(callbackId, true);
}

}  // namespace Orvex::MP
