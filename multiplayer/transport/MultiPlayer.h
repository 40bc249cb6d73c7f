#pragma once
#include "engine/core/Vector3.h"
#include "engine/scene/Action.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Coroutine.h"
#include "multiplayer/transport/Channel.h"
#include "multiplayer/transport/DataChangeType.h"
#include "multiplayer/transport/MainThreadQueue.h"
#include "multiplayer/transport/MultiPlayerSession.h"
#include "multiplayer/transport/NetworkInfo.h"
#include "multiplayer/transport/NetworkPackage.h"
#include "multiplayer/transport/PlayerInfo.h"
#include "multiplayer/transport/SessionInfo.h"
#include "multiplayer/transport/SessionItem.h"
#include "multiplayer/transport/StopSyncCollider.h"
#include "multiplayer/transport/SystemErrors.h"
#include "multiplayer/transport/Team.h"
#include "multiplayer/transport/ThisPlayerInfo.h"
#include "multiplayer/transport/TriggerCollider.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TypeRegistry;
template <class T>
class TypeBuilder;

namespace Orvex::MP {

class MultiPlayerServices;
class MultiPlayerSync;
class NetworkObject;
class SessionCommands;
class SyncTimers;

// The multiplayer library's one component: its settings and defaults, the two transports' codecs,
// the session records and the hand-off to the main thread. The services client and object
// synchronisation attach themselves through their interfaces; without them there are no players
// and no registered objects.
//
// - Creation (Awake) stores the main thread and the product name and version; start wires both
//   codecs (limits, log path, label, exempt lists); the frame step drains the main-thread queue
//   every UPDATE_SPEED seconds.
// - The big-package limits are properties: writing one copies it to both codecs at once.
// - Settings marked "scene" are registered members that scene data sets; the game-services address
//   and the handshake key come from the settings "multiplayer.serverMainUrl" and
//   "multiplayer.gameEncryptionKey". The key is never logged or written to scene data.
class MultiPlayer : public Behaviour {
public:
    MultiPlayer();
    ~MultiPlayer() override;

    // The stored component; when none is stored or it was destroyed, the first enabled one on an active
    // object of the loaded scenes (then stored); empty when the scenes hold none.
    static Ref<MultiPlayer> Instance();

    static constexpr const char* Version = "1.0.0";
    static constexpr float UPDATE_SPEED = 0.03f;  // seconds between frame steps
    static constexpr float NetworkTimerWaitSeconds = 0.033f;
    static constexpr float RoutineTimerWaitSeconds = 1.0f;

    // Identity and services.
    const std::string& serverMainUrl() const { return _serverMainUrl; }
    const std::string& gameEncryptionKey() const { return _gameEncryptionKey; }
    void SetGameEncryptionKey(std::string key) { _gameEncryptionKey = std::move(key); }
    std::string gameName;
    std::string gameVersion;
    bool startupStatusCheck() const { return _startupStatusCheck; }
    void SetStartupStatusCheck(bool value);  // a change runs the check at once while online
    bool startupLatencyCheck() const { return _startupLatencyCheck; }
    void SetStartupLatencyCheck(bool value);
    bool startupLocationCheck() const { return _startupLocationCheck; }
    void SetStartupLocationCheck(bool value);  // a change starts the location routine
    bool keepAcrossSceneLoads = true;

    // Developer flags: cleared when the component starts, whatever the scene holds.
    bool developerMode_Client = false;
    bool developerMode_Server = false;
    bool receivePackageDebugLog_Server = false;
    bool receivePackageFileLog_Server = false;
    bool transmitPackageDebugLog_Server = false;
    bool transmitPackageFileLog_Server = false;

    // Synchronisation (valid ranges bound configured values; nothing clamps at run time).
    std::int32_t floatPrecisionLimit = 3;         // 0 to 7 decimals
    std::int32_t syncSceneMs = 0;                 // 0 to 1000; 0: no scene-scan timer
    std::int32_t syncUpdateMs = 100;              // 1 to 1000
    std::int32_t serverSendStatsPeriodMs = 1000;  // 50 to 1000
    bool serverSendStatsSensitive = false;
    float sceneScanWaitSeconds = 1.0f;  // replaced by the period when reconfigured
    float perTickWaitSeconds = 1.0f;

    // Big-package limits, copied to both codecs when written.
    std::int32_t bigPackageByteLength() const { return _bigPackageByteLength; }
    void SetBigPackageByteLength(std::int32_t bytes);
    std::int32_t bigPackageCommandCount() const { return _bigPackageCommandCount; }
    void SetBigPackageCommandCount(std::int32_t count);  // -1: no limit
    std::int32_t bigPackageTimeoutMs() const { return _bigPackageTimeoutMs; }
    void SetBigPackageTimeoutMs(std::int32_t ms);

    // Exemptions from the data-store path, applied to both codecs at start.
    bool dataStoreExempt_Active = false;
    bool dataStoreExempt_Position = false;
    bool dataStoreExempt_Rotation = false;
    bool dataStoreExempt_Scale = false;
    bool dataStoreExempt_RigidBody = false;
    bool dataStoreExempt_SplineFollower = false;
    std::vector<std::string> DataStore_DontUse_CommandList;

    float updateTime = 0.0f;                                     // frame time towards the next frame step
    const std::string& startDate() const { return _startDate; }  // "yyyy-MM-dd-HH-mm-ss", local

    // The transports' codecs; shared with the receive threads.
    const std::shared_ptr<NetworkPackage> tcpNetworkPackage;
    const std::shared_ptr<NetworkPackage> udpNetworkPackage;

    // Session records.
    SessionInfo sessionInfo;
    NetworkInfo networkInfo;
    ThisPlayerInfo playerInfo;
    std::vector<std::pair<std::int32_t, std::shared_ptr<PlayerInfo>>> playerList;  // insertion order
    std::vector<std::shared_ptr<Team>> teams;
    std::shared_ptr<Team> currentTeam;
    std::vector<std::shared_ptr<Channel>> channels;
    std::vector<std::shared_ptr<Channel>> currentChannels;
    std::vector<std::shared_ptr<TriggerCollider>> triggerColliders;
    std::vector<std::shared_ptr<StopSyncCollider>> stopSyncColliders;
    std::string SessionHash;
    std::string PlayerHash;
    bool ReConnect = false;
    bool gameManager = false;
    bool sessionOwner = false;
    Action<std::string, nlohmann::json> onGameChanges;  // (session field, new value)
    bool syncGameObject = false;                        // the server's switch for object synchronisation
    Vector3 FloatingOriginServer;                       // the server's floating-origin offset
    // This device's floating-origin offset: a world position plus it is in the session's shared
    // frame. Only FloatingOriginSet changes it; a connection reset keeps it.
    Vector3 FloatingOriginClient;
    std::map<std::string, NetValue> managerData;  // session-wide shared data
    std::map<std::string, Action<NetValue, DataChangeType>> onManagerDataByName;
    Action<std::string, NetValue, DataChangeType> onManagerDataAll;
    // Both transports accepted: (session, whether this connection resumes an earlier one).
    Action<Session, bool> OnSessionConnect;
    // Manager changes; a null record stands for a player that is not (or no longer) in the list.
    Action<std::shared_ptr<PlayerInfo>> OnManagerActive;                               // previous manager
    Action<std::shared_ptr<PlayerInfo>> OnManagerPassive;                              // new manager
    Action<std::shared_ptr<PlayerInfo>, std::shared_ptr<PlayerInfo>> OnManagerChange;  // (previous, new)
    Action<std::shared_ptr<PlayerInfo>, LeaveReason, bool> OnPlayerLeave;  // (player, reason, deleted)

    // Connectivity, written by the connectivity watch and the certificate check.
    bool internetStatus = false;
    bool sslStatus = false;
    bool _internetStatus = false;                // the reachability the watch last acted on
    std::int64_t _internetStatusLastChange = 0;  // Unix seconds of UTC
    float _serverSendStats_deltaTime = 0.0f;     // the statistics clock, seconds
    std::int32_t _serverSendStats_cameraInstanceId = 0;
    static constexpr float ConnectivityWatchSeconds = 1.0f;
    static constexpr float StatusRepeatSeconds = 10.0f;
    static constexpr float LatencyRepeatSeconds = 30.0f;
    static constexpr std::int64_t SslRetrySeconds = 10;

    // One run of the connectivity watch (the component runs it every second from its start).
    void ConnectivityWatch();
    // The outcome of the certificate check of the services address.
    void CertificateChecked(bool valid);
    // Posts the reconfiguration of the synchronisation timers to the main thread; any thread.
    void ReConfigure();
    // Whether each timer runs: 0 network, 1 routine, 2 scene scan, 3 per tick.
    bool SyncTimerRunning(int index) const;
    // Stops and forgets the four timers; the end of a session.
    void StopSyncTimers();

    // Server requests (main thread). Listeners get (code, message, settings, callback id) and answer
    // with UiResponse. Code and message are the server's texts with control characters removed and
    // the length bounded: show them as plain text (rich text off), never as markup.
    Action<std::string, std::string, nlohmann::json, std::int32_t> OnUiAlert;
    Action<std::string, std::string, nlohmann::json, std::int32_t> OnUiConfirm;
    Action<std::string, std::string, nlohmann::json, std::int32_t> OnUiPrompt;
    Action<std::string, std::string, nlohmann::json, std::int32_t> OnUiNotify;
    Action<std::string, std::string, nlohmann::json, std::int32_t> OnUiVote;
    std::map<std::int32_t, Ref<GameObject>> listUiSetGameObject;  // callback id to the object showing it
    std::map<std::int32_t, bool> listUiSetGameObjectClone;
    // Registers the object that shows request `callbackId`; "Ui-Remove" deactivates it when `clone`,
    // else destroys it. A second registration under the id replaces both.
    void UiSetGameObject(std::int32_t callbackId, Ref<GameObject> go, bool clone);
    // Answers a request: "Callback-Response" with the callback id as object id, on the TCP queue.
    void UiResponse(std::int32_t callbackId, NetValue response);
    static std::string GetLineInfo(std::int32_t lineNumber, const std::string& caller);
    static std::int32_t GetLine(std::int32_t lineNumber, const std::string& caller) {
        (void)caller;
        return lineNumber;
    }
    // The local player's main and secondary networked objects, and their objects' instance ids (0: none).
    Ref<NetworkObject> mainNetworkObject;
    Ref<NetworkObject> secondaryNetworkObject;
    std::int32_t _mainNetworkObject_InstanceId = 0;
    std::int32_t _secondaryNetworkObject_InstanceId = 0;
    // Object data: the objects whose data changed in the packet being delivered, in order of their
    // first change, and the events of every object's data changes (filled by the scene).
    std::vector<std::int32_t> gameObjectDataChangeList;
    std::map<std::string, Action<Ref<NetworkObject>, NetValue, DataChangeType>> onGameObjectDataByName;
    std::vector<std::pair<Ref<NetworkObject>, Action<std::string, NetValue, DataChangeType>>>
        onGameObjectDataByGameObjects;
    Action<Ref<NetworkObject>, std::string, NetValue, DataChangeType> onGameObjectDataAll;
    // Scene loads the server asked for, answered true when the scene has loaded. A load runs at the
    // start of the frame after the request; one that raised no loaded event by then failed.
    struct PendingSceneLoad {
        std::string scene;
        std::int32_t callbackId = 0;
        int requestFrame = 0;  // Time::frameCount() when asked
    };
    std::vector<PendingSceneLoad> pendingServerSceneLoads;

    // The higher layers; empty until they attach.
    void AttachServices(std::shared_ptr<MultiPlayerServices> services);
    void AttachSync(std::shared_ptr<MultiPlayerSync> sync);
    const std::shared_ptr<MultiPlayerServices>& services() const { return _services; }
    const std::shared_ptr<MultiPlayerSync>& sync() const { return _sync; }

    // Error reports (any thread): true when the report went out.
    bool SystemError(const std::string& code, const std::string& message) {
        return errors.SystemError(code, message);
    }
    Action<std::string, std::string>& OnUiSystemError() { return errors.OnUiSystemError(); }
    SystemErrors errorReports() const { return errors; }  // shares the report table

    // The connection to the session server: connect, sends, disconnect, the dispatcher.
    MultiPlayerSession& session() { return *_session; }
    void SessionConnect(const SessionItem& item, const std::string& password) {
        _session->SessionConnect(item, password);
    }
    void Disconnect(bool networkProblem) { _session->Disconnect(networkProblem); }

    template <class F, class... Args>
    static void RunOnMainThread(F&& action, Args&&... args) {
        MainThreadQueue::RunOnMainThread(std::forward<F>(action), std::forward<Args>(args)...);
    }
    static bool IsOnMainThread() { return MainThreadQueue::IsOnMainThread(); }
    static std::int32_t GetTime();
    // Milliseconds since 1970-01-01 UTC, rounded; the game's millisecond clock as well.
    static std::int64_t GetTimeMs();
    static std::string GenerateUserName();
    static std::string GenerateUserId();  // a new GUID text of 36 characters

    // The exempt list both codecs get at start, in its fixed order.
    std::vector<std::string> DataStoreExemptList() const;
    // The communication log path: persistent data + "/orvex-mp-communication-" + startDate +
    // "-CLIENT-" + the player's name reduced to a bare file name + ".txt".
    std::string CommunicationLogPath() const;
    // Start steps that wire one codec: limits, log path, label, exempt list, its data store and the
    // data store's two web hooks.
    void SetUpCodec(NetworkPackage& codec, const std::string& label) const;

    static void Reflect(TypeBuilder<MultiPlayer>& type);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override { _session->Shutdown(); }

private:
    void CopyLimitsTo(NetworkPackage& codec) const;
    void StartWatches();
    void ReConfigureNow();
    void ReportServerStats();
    void StatusRepeat();
    void LatencyRepeat();
    void SceneLoaded(const std::string& sceneName);
    void AnswerFailedSceneLoads();
    static Coroutine Repeat(MultiPlayer& self, float firstSeconds, float periodSeconds,
                            void (MultiPlayer::*step)());

    std::string _serverMainUrl;
    std::string _gameEncryptionKey;
    std::string _startDate;
    bool _startupStatusCheck = true;
    bool _startupLatencyCheck = true;
    bool _startupLocationCheck = true;
    std::int32_t _bigPackageByteLength = 1440;
    std::int32_t _bigPackageCommandCount = -1;
    std::int32_t _bigPackageTimeoutMs = 333;
    SystemErrors errors;
    std::shared_ptr<MultiPlayerServices> _services;
    std::shared_ptr<MultiPlayerSync> _sync;
    std::shared_ptr<SessionCommands> _sessionCommands;
    std::unique_ptr<SyncTimers> _syncTimers;
    std::uint64_t _sceneLoadedListener = 0;
    std::unique_ptr<MultiPlayerSession> _session;  // last: it goes first, joining its threads
};

// Registers the component and the records that scene data names.
void RegisterMultiPlayerTransportTypes(TypeRegistry& registry);

}  // namespace Orvex::MP
