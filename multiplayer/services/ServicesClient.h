#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Coroutine.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"
#include "multiplayer/services/ServerStatusType.h"
#include "multiplayer/services/ServicesHttp.h"
#include "multiplayer/transport/Session.h"
#include "multiplayer/transport/SessionItem.h"
#include "multiplayer/transport/SessionStats.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

template <class T>
class TypeBuilder;

namespace Orvex::MP {

class MultiPlayer;
struct ClientIdentification;

// The game-services client of the multiplayer component: room requests, the server status, the
// latency test and the resumable-session check. It sits on the same object as MultiPlayer, whose
// settings and player record it reads, and ends its requests and routines with itself.
//
// - Every request reports once through its callback on the main thread; failures carry the codes
//   of docs/servers.md. Room passwords travel in the query as the server expects and are never logged.
// - Timers (the find's polls and deadline, the latency report's pause) run on game time.
// - Destroying the component drops every pending request: none of their callbacks runs, even when
//   their replies arrive in the frame it was destroyed in.
class ServicesClient : public Behaviour {
public:
    using IdCallback = std::function<void(bool ok, const std::string& sessionId, const std::string& errorCode,
                                          const std::string& errorDetail)>;
    using SessionCallback = std::function<void(bool ok, const std::optional<SessionItem>& session,
                                               const std::string& errorCode, const std::string& errorDetail)>;
    using CheckCallback =
        std::function<void(bool ok, const std::string& errorCode, const std::string& errorDetail)>;
    using ListCallback =
        std::function<void(const std::vector<SessionItem>& sessions, const SessionStats& stats)>;
    using LatencyCallback = std::function<void(bool finished, const std::string& json)>;
    using LatencyTable =
        std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::int32_t>>>>;

    static constexpr float FindPollSeconds = 1.0f;
    static constexpr float FindLastPollSeconds = 30.0f;
    static constexpr float FindDeadlineSeconds = 35.0f;
    static constexpr float LatencyReportPauseSeconds = 0.2f;
    static constexpr int StatusTimeoutSeconds = 10;
    static constexpr int LatencyProbeTimeoutSeconds = 3;

    // Rooms.
    void SessionIdRequest(IdCallback callback);
    void SessionCreate(SessionCallback callback, const std::string& name, const std::string& type,
                       const std::string& reserveSessionId, const std::string& password, bool hidden,
                       std::int32_t maxPlayer, const std::optional<nlohmann::json>& managerData);
    // The same with manager data whose members keep their order on the wire.
    void SessionCreateOrdered(SessionCallback callback, const std::string& name, const std::string& type,
                              const std::string& reserveSessionId, const std::string& password, bool hidden,
                              std::int32_t maxPlayer, const nlohmann::ordered_json& managerData);
    void SessionPasswordCheck(const std::string& sessionId, const std::string& password,
                              CheckCallback callback);
    void SessionList(const std::string& search, ListCallback callback);
    void SessionFind(const std::string& sessionId, const std::string& password, SessionCallback callback);
    void SessionConnectBefore(const std::string& sessionId, const std::string& password,
                              CheckCallback callback);
    void ResumableSessionCheck();
    Event<Session> OnResumableSessionFound;

    // Status.
    void StatusCheck();
    void ServerLastStatusCall();
    // The probe's and the reachability watch's outcomes: state false and this text for both notices.
    void StatusFailure(const std::string& text);
    Event<bool, ServerStatusType, std::string, std::string> onServerStatus;
    bool lastServerStatus() const { return _lastServerStatus; }

    // Latency.
    void LatencyCheck();
    void ServerLatencyTest(LatencyCallback callback);
    const LatencyTable& serverLatencyTestList() const { return _serverLatencyTestList; }
    std::string LatencyTableJson() const;

    // Location: fills the player's location from the device when it has one.
    void LocationRoutine();

    // The probe of the services address (or any address).
    void CheckSSL(const std::string& url, std::function<void(bool valid)> callback);

    // The MultiPlayer this client serves: the one on the same object.
    MultiPlayer* multiPlayer() const;
    std::string BaseUrl() const;
    // Requests sent and not yet completed.
    std::size_t PendingRequests() const { return http.Pending(); }

    static void Reflect(TypeBuilder<ServicesClient>& type);

protected:
    void OnDestroy() override;

private:
    struct FindState;
    struct LatencyRun;
    struct PingJob;

    std::optional<ClientIdentification> Identification() const;
    void SessionCreateWithText(SessionCallback callback, const std::string& name, const std::string& type,
                               const std::string& reserveSessionId, const std::string& password, bool hidden,
                               std::int32_t maxPlayer, const std::optional<std::string>& managerData);
    Coroutine FindPoll(std::shared_ptr<FindState> state);
    Coroutine FindDeadline(std::shared_ptr<FindState> state);
    Coroutine ReportAfterPause(bool finished, std::string json);
    void SendFindTry(const std::shared_ptr<FindState>& state);
    void StoreStatus(ServerStatusType type, std::string text, std::string link);
    void RecordLatency(const std::shared_ptr<LatencyRun>& run, const std::string& domain,
                       const std::string& key, std::int32_t value);
    void StartPing(const std::string& address, std::function<void(std::int32_t ms)> done);
    Coroutine PingWatch(std::shared_ptr<PingJob> job);

    ServicesHttp http;
    bool _lastServerStatus = false;
    std::vector<std::pair<ServerStatusType, std::pair<std::string, std::string>>> _lastStatusType;
    LatencyTable _serverLatencyTestList;
    CoroutineHandle pendingReport;
};

}  // namespace Orvex::MP
