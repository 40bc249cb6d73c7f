/*
 * Carries the component through its life and passes its settings on to the parts it owns. The
 * constructor builds the codecs, timers, session and command handlers; Awake stores the main
 * thread's id and attaches the session; Start wires both codecs and then binds the session;
 * OnDestroy undoes the scene listener and shuts the session down. The setters keep the component's
 * own copy and forward it to the codecs or trigger a services check. Services may attach at a
 * later time, so the calls into them test the pointer first.
 */
#include "multiplayer/transport/MultiPlayer.h"

#include "engine/core/DateTime.h"
#include "engine/core/Guid.h"
#include "engine/core/Time.h"
#include "engine/device/Application.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/Settings.h"
#include "multiplayer/transport/MultiPlayerServices.h"
#include "multiplayer/transport/MultiPlayerSync.h"
#include "multiplayer/transport/SessionCommands.h"
#include "multiplayer/transport/SyncTimers.h"
#include "multiplayer/transport/UserNames.h"
#include "multiplayer/transport/UtcClock.h"

#include <algorithm>

namespace Orvex::MP {

namespace {
// The game-services server; the handshake key has no default that a server would accept, so a
// build without the setting fails the handshake instead of using a guessable key.
constexpr const char* DefaultServerMainUrl = "https://mp.orvex.games/";
}  // namespace

MultiPlayer::MultiPlayer()
    : tcpNetworkPackage(std::make_shared<NetworkPackage>()),
      udpNetworkPackage(std::make_shared<NetworkPackage>()),
      _serverMainUrl(Settings::GetString("multiplayer.serverMainUrl", DefaultServerMainUrl)),
      _gameEncryptionKey(Settings::GetString("multiplayer.gameEncryptionKey")),
      _startDate(DateTime::Now().ToString("yyyy-MM-dd-HH-mm-ss")) {
    // Copying the limits here makes both codecs agree with the component's defaults before any
    // setter has run.
    CopyLimitsTo(*tcpNetworkPackage);
    CopyLimitsTo(*udpNetworkPackage);
    _syncTimers = std::make_unique<SyncTimers>();
    _session = std::make_unique<MultiPlayerSession>(*this);
    _sessionCommands = std::make_shared<SessionCommands>();
    // The component keeps its own share of the handlers so that AttachServices can give them the
    // services later.
    _session->SetHandlers(_sessionCommands);
}

// Defined here because the header only forward-declares SyncTimers, and unique_ptr needs the
// complete type to delete it.
MultiPlayer::~MultiPlayer() = default;

void MultiPlayer::Awake() {
    std::string product = Application::ProductName();
    product.erase(std::remove(product.begin(), product.end(), '~'), product.end());
    gameName = std::move(product);
    gameVersion = Application::Version();
    // Until this id is stored, RunOnMainThread queues even the calls made on this thread, so it is
    // set before the session attaches.
    MainThreadQueue::SetMainThreadId(MainThreadQueue::CurrentThreadId());
    _session->Attach();
    // The listener holds a Ref and resolves it at each event, so an event that finds no component
    // does nothing. The returned id is kept for OnDestroy to remove the listener.
    _sceneLoadedListener = SceneManager::sceneLoaded +=
        [self = Ref<MultiPlayer>(this)](Scene scene, LoadSceneMode) {
            if (MultiPlayer* mp = self.Get()) mp->SceneLoaded(scene.name());
        };
}

void MultiPlayer::Start() {
    StartWatches();
    developerMode_Client = false;
    developerMode_Server = false;
    receivePackageDebugLog_Server = false;
    receivePackageFileLog_Server = false;
    transmitPackageDebugLog_Server = false;
    transmitPackageFileLog_Server = false;
    // Both codecs are wired before Bind, so the session binds with their limits, labels and log
    // path in place.
    SetUpCodec(*tcpNetworkPackage, "TCP");
    SetUpCodec(*udpNetworkPackage, "UDP");
    _session->Bind();
    // Reached only by services attached before Start; AttachServices does not make this call
    // itself.
    if (_services) _services->ResumableSessionCheck();
}

void MultiPlayer::OnDestroy() {
    // The listener goes first, so no scene event reaches the component once its session is shut
    // down.
    SceneManager::sceneLoaded -= _sceneLoadedListener;
    _session->Shutdown();
}

void MultiPlayer::SetStartupStatusCheck(bool value) {
    // Writing the same value again starts no check. A change in either direction does, also one to
    // false, but while offline only the flag is stored.
    if (value == _startupStatusCheck) return;
    _startupStatusCheck = value;
    if (internetStatus && sslStatus && _services) _services->StatusCheck();
}

void MultiPlayer::SetStartupLatencyCheck(bool value) {
    if (value == _startupLatencyCheck) return;
    _startupLatencyCheck = value;
    if (internetStatus && sslStatus && _services) _services->LatencyCheck();
}

void MultiPlayer::SetStartupLocationCheck(bool value) {
    if (value == _startupLocationCheck) return;
    _startupLocationCheck = value;
    // Unlike the status and latency setters, this one does not wait for internetStatus and
    // sslStatus.
    if (_services) _services->LocationRoutine();
}

void MultiPlayer::SetBigPackageByteLength(std::int32_t bytes) {
    // The value is stored as given, without a range check. The component's copy is what the getter
    // returns and CopyLimitsTo hands out, so it has to change together with both codecs.
    _bigPackageByteLength = bytes;
    tcpNetworkPackage->BigPackageByteLength = bytes;
    udpNetworkPackage->BigPackageByteLength = bytes;
}

void MultiPlayer::SetBigPackageCommandCount(std::int32_t count) {
    _bigPackageCommandCount = count;
    tcpNetworkPackage->BigPackageCommandCount = count;
    udpNetworkPackage->BigPackageCommandCount = count;
}

void MultiPlayer::SetBigPackageTimeoutMs(std::int32_t ms) {
    _bigPackageTimeoutMs = ms;
    tcpNetworkPackage->BigPackageTimeoutMs = ms;
    udpNetworkPackage->BigPackageTimeoutMs = ms;
}

void MultiPlayer::CopyLimitsTo(NetworkPackage& codec) const {
    codec.BigPackageByteLength = _bigPackageByteLength;
    codec.BigPackageCommandCount = _bigPackageCommandCount;
    codec.BigPackageTimeoutMs = _bigPackageTimeoutMs;
}

void MultiPlayer::AttachServices(std::shared_ptr<MultiPlayerServices> services) {
    _services = std::move(services);
    // The command handlers are given the services separately, so both have to be replaced
    // together.
    _sessionCommands->SetServices(_services);
}

void MultiPlayer::AttachSync(std::shared_ptr<MultiPlayerSync> sync) {
    _sync = std::move(sync);
}

std::int32_t MultiPlayer::GetTime() {
    return UtcClock::GetTime();
}

std::int64_t MultiPlayer::GetTimeMs() {
    return UtcClock::NowMs();
}

std::string MultiPlayer::GenerateUserName() {
    return UserNames::GenerateUserName();
}

std::string MultiPlayer::GenerateUserId() {
    return Guid::NewGuid().ToString("D");
}

}  // namespace Orvex::MP
