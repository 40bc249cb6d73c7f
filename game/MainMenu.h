#pragma once
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Coroutine.h"
#include "engine/scene/Event.h"
#include "engine/scene/SceneSingleton.h"
#include "multiplayer/services/ServerStatusType.h"

template <class T>
class TypeBuilder;

namespace Orvex {

namespace MP {
class ServicesClient;
}

// The controller of the "Start" scene: applies the stored orientation, fades in, opens the main
// menu window a frame after it starts and asks the services client to repeat its last server
// status. Its multiplayer button opens the link of the server's information status, or else the
// room selection.
class MainMenu : public Behaviour, public SceneSingleton<MainMenu> {
public:
    static constexpr const char* RoomSelectionWindow = "Multiplayer Room Selection";

    bool multiplayerGameAdsStatus = false;
    bool _multiplayerGameAdsStatus = false;
    std::string multiplayerButtonLink;
    // Servers status seen last: (status, type, text, link).
    bool lastServerStatus = false;
    std::string lastServerStatusText;
    int serverStatusCount = 0;
    int serverStatusRequests = 0;  // repeats asked of the services client

    void onServerStatus(bool status, MP::ServerStatusType type, const std::string& text,
                        const std::string& link);
    void ToggleMultiplayerAfterRewardedAd();
    void ReceiveReward(const std::string& rewardID);

    static void Reflect(TypeBuilder<MainMenu>& type);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Coroutine StartRoutine();

    Ref<MP::ServicesClient> statusSource;
    std::uint64_t statusListener = 0;
};

}  // namespace Orvex
