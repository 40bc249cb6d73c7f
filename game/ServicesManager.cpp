#include "game/ServicesManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/device/SystemInfo.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/ReflectionContainers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/GamesSignIn.h"
#include "engine/store/Settings.h"
#include "foundation/EncryptedPrefs.h"
#include "foundation/InternetStatus.h"
#include "multiplayer/transport/MultiPlayer.h"

namespace Orvex {

namespace {

constexpr const char* ServicesTag = "ServicesManager";
constexpr const char* PlayerGuidKey = "PlayerGUID";

int sceneChangeHandlerCount = 0;

// The first 8 characters of a player id: enough to tell players apart in a log that may be on screen.
std::string ShortPlayerId(const std::string& id) {
    return id.size() > 8 ? id.substr(0, 8) + "..." : id;
}

// The operating system's user name when the player allowed it and it is usable, else a generated one.
std::string PlayerNameToUse() {
    if (ServicesManager::ConsentGiven()) {
        const std::string system =
            ServicesManager::systemUserName ? ServicesManager::systemUserName() : SystemInfo::UserName();
        if (!system.empty() && system != "Unknown") return system;
    }
    return MP::MultiPlayer::GenerateUserName();
}

// The sign-in service's identity, as a signed-in player has it.
void TakeSignedInIdentity(MP::ThisPlayerInfo& info) {
    info.SetId(GamesSignIn::PlayerId());
    info.SetName(GamesSignIn::UserName());
    const std::string picture = GamesSignIn::ImageUrl();
    if (picture.empty()) {
        Log::Warning(ServicesTag, "the signed-in player has no picture address; no avatar");
        return;
    }
    info.avatar = picture;
}

}  // namespace

void ServicesManager::Awake() {
    if (!testDeviceIds.empty()) deviceIds = testDeviceIds;
    RefreshConsent();  // an answer stored by an earlier run holds from the first sign-in on
    // 1. The connectivity watch: each return of the connection runs the start-up steps again.
    if (const Ref<InternetStatus> status = InternetStatus::Instance()) {
        lastConnection = status->internetStatus;
        status->onInternetStatusChange.AddListener(
            this, [this](bool connected, NetworkReachability) { OnConnectivity(connected); });
    }
    // 2. The profile store, before the player profile's first read.
    EncryptedPrefs::Initialize(Settings::GetString("profileStore.password"),
                               Settings::GetString("profileStore.salt"));
    // 3.
    inGame = SceneManager::GetActiveScene().name() == "World";
}

void ServicesManager::OnConnectivity(bool connected) {
    if (connected == lastConnection) return;
    lastConnection = connected;
    if (connected) StartUp();
}

void ServicesManager::Start() {
    StartUp();
}

void ServicesManager::StartUp() {
    InitializeAnalytics();
    // A missing id, or one of any length but 36, is replaced; 36 characters are kept as they are.
    if (!EncryptedPrefs::HasKey(PlayerGuidKey) ||
        EncryptedPrefs::GetString(PlayerGuidKey).size() != GuidLength)
        EncryptedPrefs::SetString(PlayerGuidKey, MP::MultiPlayer::GenerateUserId());
    SignIn({});
    RegisterSceneChangeHandler();
    if (gameTimeRoutine) StopCoroutine(gameTimeRoutine);
    gameTimeRoutine = {};
    if (inGame) gameTimeRoutine = StartCoroutine(PlayTimeLoop());
    ConsentStartUp();
}

// The handler outlives the component that registered it, so it holds nothing of it.
void ServicesManager::RegisterSceneChangeHandler() {
    ++sceneChangeHandlerCount;
    SceneManager::activeSceneChanged += [](Scene, Scene next) {
        Log::Info(ServicesTag, "Sahne Degisti: " + next.name());
        SignIn({});
    };
}

int ServicesManager::SceneChangeHandlers() {
    return sceneChangeHandlerCount;
}

void ServicesManager::SignIn(std::function<void()> callback) {
    const Ref<MP::MultiPlayer> multiPlayer = MP::MultiPlayer::Instance();
    if (multiPlayer) {
        MP::ThisPlayerInfo& info = multiPlayer->playerInfo;
        info.SetId(EncryptedPrefs::GetString(PlayerGuidKey));
        info.SetName(PlayerNameToUse());
        info.avatar.clear();
    }
    if (authenticated) {
        if (multiPlayer) TakeSignedInIdentity(multiPlayer->playerInfo);
        return;
    }
    GamesSignIn::Activate();
    GamesSignIn::Authenticate([callback = std::move(callback)](bool success) {
        const Ref<MP::MultiPlayer> current = MP::MultiPlayer::Instance();
        if (success && current) TakeSignedInIdentity(current->playerInfo);
        authenticated = success;
        authenticationFailed = !success;
        std::string id, name;
        if (current) {
            id = current->playerInfo.id().value_or("");
            name = current->playerInfo.name().value_or("");
        }
        Log::Info(ServicesTag, "Sign-in {0}: scene {1}, player {2}, name {3}",
                  success ? "succeeded" : "failed", SceneManager::GetActiveScene().name(), ShortPlayerId(id),
                  name);
        if (callback) callback();
    });
}

void ServicesManager::Update() {
    updateTime += Time::deltaTime();
    if (updateTime < UPDATE_SPEED) return;
    updateTime = 0.0f;
    FrameStep();
}

void ServicesManager::FrameStep() {
    if (!rewarded) return;
    rewarded = false;
    onAdRewarded.Invoke(rewardName);
}

void ServicesManager::OnDestroy() {
    if (gameTimeRoutine) StopCoroutine(gameTimeRoutine);
    gameTimeRoutine = {};
}

void ServicesManager::ResetProcessState() {
    sceneChangeHandlerCount = 0;
    inGame = false;
    authenticated = false;
    authenticationFailed = false;
    onAdRewarded.RemoveAllListeners();
    consentInitialized = false;
    requestConfiguration.reset();
    consentDebugSettings.reset();
    rewardName.clear();
    rewardInfo.clear();
    rewarded = false;
    ClearAdvertCalls();
    RefreshConsent();
}

void ServicesManager::Reflect(TypeBuilder<ServicesManager>& type) {
    type.Base<Behaviour>()
        .Field("testDeviceIds", &ServicesManager::testDeviceIds)
        .Field("updateTime", &ServicesManager::updateTime)
        .Field("playTime", &ServicesManager::playTime);
}

}  // namespace Orvex
