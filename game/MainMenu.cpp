/*
 * Brings up the main menu and decides where its multiplayer button leads. Awake() readies the
 * orientation and the fade, then a coroutine started by Start() shows the window and subscribes to
 * server status and ad rewards. Status messages may store a link; the button opens that link if
 * there is one and otherwise takes the same path as a rewarded ad.
 */
#include "game/MainMenu.h"

#include "engine/core/Log.h"
#include "engine/scene/Find.h"
#include "engine/scene/Reflection.h"
#include "engine/services/UrlOpener.h"
#include "foundation/MainMenuWindow.h"
#include "foundation/OrientationHandler.h"
#include "foundation/UIManager.h"
#include "game/ServicesManager.h"
#include "game/TransitionController.h"
#include "multiplayer/services/ServicesClient.h"

namespace Orvex {

namespace {
constexpr const char* MainMenuTag = "MainMenu";
}

void MainMenu::Awake() {
    SetFrameSteps(FrameSteps::None);
    if (const Ref<OrientationHandler> orientation = OrientationHandler::Instance())
        orientation->UpdateOrientation();
    if (const Ref<TransitionController> transition = TransitionController::Instance())
        transition->Fade(false, 0.0f);
}

void MainMenu::Start() {
    StartCoroutine(StartRoutine());
}

Coroutine MainMenu::StartRoutine() {
    ServicesManager::HideBanner(true);
    // The window is enabled only after the frame has ended, so the other objects' start steps of
    // this frame come first.
    co_await WaitForEndOfFrame{};
    if (const Ref<UIManager> ui = UIManager::Instance()) ui->SetWindowEnabled<MainMenuWindow>(true);
    multiplayerGameAdsStatus = true;
    _multiplayerGameAdsStatus = true;
    statusSource = FindObjectOfType<MP::ServicesClient>(false);
    if (statusSource) {
        const Ref<MainMenu> self(this);
        statusListener = statusSource->onServerStatus.AddListener(
            this, [self](bool status, MP::ServerStatusType type, std::string text, std::string link) {
                if (self) self->onServerStatus(status, type, text, link);
            });
        // Requested after the listener is added, so an answer that arrives at once is not lost.
        ++serverStatusRequests;
        statusSource->ServerLastStatusCall();
    } else {
        Log::Warning(MainMenuTag, "no services client: the multiplayer button opens the room selection");
    }
    ServicesManager::onAdRewarded.AddListener(this, [](std::string rewardID) {
        // The instance is looked up when the reward arrives, so a menu that is gone by then is
        // skipped.
        if (const Ref<MainMenu> menu = Instance()) menu->ReceiveReward(rewardID);
    });
}

void MainMenu::OnDestroy() {
    // An id of 0 means no listener was added; it is reset so that a second call removes nothing.
    if (statusSource && statusListener != 0) statusSource->onServerStatus.RemoveListener(statusListener);
    statusListener = 0;
}

void MainMenu::onServerStatus(bool status, MP::ServerStatusType type, const std::string& text,
                              const std::string& link) {
    lastServerStatus = status;
    lastServerStatusText = text;
    ++serverStatusCount;
    // Other types leave the link alone. An Info message with an empty link clears it, which brings
    // back the room selection.
    if (type == MP::ServerStatusType::Info) multiplayerButtonLink = link;
}

void MainMenu::ToggleMultiplayerAfterRewardedAd() {
    if (!multiplayerButtonLink.empty()) {
        // The opener refuses anything but http and https and logs it; then the button does nothing more.
        UrlOpener::Open(multiplayerButtonLink);
        return;
    }
    ReceiveReward("Play Multiplayer");
}

void MainMenu::ReceiveReward(const std::string& rewardID) {
    // Other rewards arrive through the same event and must not change the windows.
    if (rewardID != "Play Multiplayer") return;
    const Ref<UIManager> ui = UIManager::Instance();
    if (!ui) return;
    ui->SetWindowEnabled<MainMenuWindow>(false);
    ui->SetWindowEnabled(RoomSelectionWindow, true);
}

void MainMenu::Reflect(TypeBuilder<MainMenu>& type) {
    type.Base<Behaviour>()
        .Field("multiplayerButtonLink", &MainMenu::multiplayerButtonLink)
        .Method("ToggleMultiplayerAfterRewardedAd", &MainMenu::ToggleMultiplayerAfterRewardedAd)
        .Method("ReceiveReward", &MainMenu::ReceiveReward);
}

}  // namespace Orvex
