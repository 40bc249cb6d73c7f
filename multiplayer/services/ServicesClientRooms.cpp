// The room requests of ServicesClient.
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/store/PlayerPrefs.h"
#include "multiplayer/services/ClientIdentification.h"
#include "multiplayer/services/ServicesClient.h"
#include "multiplayer/services/ServicesUrls.h"
#include "multiplayer/services/SessionReplies.h"
#include "multiplayer/transport/MultiPlayer.h"

#include <chrono>

namespace Orvex::MP {

namespace {
constexpr const char* Tag = "MultiPlayer";
using Json = ReplyReader::Json;

// The outcome of a reply that carries "status": its JSON when true, else the code and detail to report.
struct StatusReply {
    std::optional<Json> json;  // set when "status" is true
    // Stays empty when `json` is set. Otherwise it holds one of the caller's two fallback codes or
    // the server's own errorCode; `detail` is filled only in the latter case.
    std::string code;
    std::string detail;
};

// Reads "status"; `noStatus` and `parse` are the request's codes for a reply without it and for an
// unreadable one. "status" false reports the server's errorCode and errorDetail (both needed).
StatusReply ReadStatus(const std::string& body, const char* noStatus, const char* parse) {
    // The order of the checks picks the code. For SessionCreate, a body of `[]` parses but is no
    // object and gives SESSION-CREATE-JSON-PARSE, while `{}` passes that test, has no "status" and
    // gives SESSION-CREATE-JSON-STATUS.
    StatusReply out;
    const auto json = ReplyReader::Parse(body);
    if (!json || !json->is_object()) {
        out.code = parse;
        return out;
    }
    // Presence is tested apart from the value, because an empty result from Bool alone could not
    // tell a reply without "status" from one whose "status" is unreadable, and the two have
    // different codes.
    if (ReplyReader::Member(*json, "status") == nullptr) {
        out.code = noStatus;
        return out;
    }
    const auto status = ReplyReader::Bool(*json, "status");
    if (!status) {
        out.code = parse;
        return out;
    }
    if (*status) {
        out.json = *json;
        return out;
    }
    // A refusal counts only as a pair: with either text missing, the one that was read is dropped
    // and the parse code is reported instead, so a caller never gets a server code without its
    // detail.
    const auto code = ReplyReader::Text(*json, "errorCode");
    const auto detail = ReplyReader::Text(*json, "errorDetail");
    if (!code || !detail) {
        out.code = parse;
        return out;
    }
    out.code = *code;
    out.detail = *detail;
    return out;
}
}  // namespace

// Without an identification nothing is sent and the failure is reported before this method
// returns, so a caller must be ready for its callback while still inside the call. The reply and
// failure handlers each hold their own copy of the callback, since the parameter is gone by the
// time they run.
void ServicesClient::SessionIdRequest(IdCallback callback) {
    const auto id = Identification();
    if (!id) {
        if (callback) callback(false, "", "SESSION-ID-REQUEST-GENERIC-ERROR", "");
        return;
    }
    http.WebRequestGet(
        ServicesUrls::SessionIdRequest(BaseUrl(), *id), {},
        [callback](const std::string& body) {
            if (!callback) return;
            StatusReply reply =
                ReadStatus(body, "SESSION-ID-REQUEST-JSON-STATUS", "SESSION-ID-REQUEST-JSON-PARSE");
            if (!reply.json) return callback(false, "", reply.code, reply.detail);
            // A true "status" is not enough for success: without a readable "sessionId" the reply
            // is reported as a parse error, so `ok` guarantees that an id was read.
            const auto sessionId = ReplyReader::Text(*reply.json, "sessionId");
            if (!sessionId) return callback(false, "", "SESSION-ID-REQUEST-JSON-PARSE", "");
            callback(true, *sessionId, "", "");
        },
        [callback](const std::string&) {
            if (callback) callback(false, "", "SESSION-ID-REQUEST-FAILED", "");
        },
        0);
}

// Turns the manager data into text before the shared path. A missing optional stays missing and
// ends in SESSION-CREATE-GENERIC-ERROR, whereas a present JSON null becomes the text `null` and is
// sent. Strings inside the data must be valid UTF-8, because dump() throws on others.
void ServicesClient::SessionCreate(SessionCallback callback, const std::string& name, const std::string& type,
                                   const std::string& reserveSessionId, const std::string& password,
                                   bool hidden, std::int32_t maxPlayer,
                                   const std::optional<nlohmann::json>& managerData) {
    SessionCreateWithText(std::move(callback), name, type, reserveSessionId, password, hidden, maxPlayer,
                          managerData ? std::optional<std::string>(managerData->dump()) : std::nullopt);
}

// Needed beside SessionCreate because plain nlohmann::json sorts object members by key, so their
// order would be lost before dump(). The data is a plain reference here, so the missing-data
// branch of SessionCreateWithText cannot be reached from this method.
void ServicesClient::SessionCreateOrdered(SessionCallback callback, const std::string& name,
                                          const std::string& type, const std::string& reserveSessionId,
                                          const std::string& password, bool hidden, std::int32_t maxPlayer,
                                          const nlohmann::ordered_json& managerData) {
    SessionCreateWithText(std::move(callback), name, type, reserveSessionId, password, hidden, maxPlayer,
                          managerData.dump());
}

// Common end of both create methods. It takes the data as finished text so that nothing after this
// point can reorder its members; parsing it again into plain JSON here would undo
// SessionCreateOrdered.
void ServicesClient::SessionCreateWithText(SessionCallback callback, const std::string& name,
                                           const std::string& type, const std::string& reserveSessionId,
                                           const std::string& password, bool hidden, std::int32_t maxPlayer,
                                           const std::optional<std::string>& managerData) {
    const auto id = Identification();
    if (!id || !managerData) {
        if (callback) callback(false, std::nullopt, "SESSION-CREATE-GENERIC-ERROR", "");
        return;
    }
    const std::string url = ServicesUrls::NewSession(BaseUrl(), *id, reserveSessionId, type, name, password,
                                                     hidden, maxPlayer, *managerData);
    http.WebRequestGet(
        url, {},
        [callback](const std::string& body) {
            if (!callback) return;
            StatusReply reply = ReadStatus(body, "SESSION-CREATE-JSON-STATUS", "SESSION-CREATE-JSON-PARSE");
            if (!reply.json) return callback(false, std::nullopt, reply.code, reply.detail);
            // The room is read with ReadCreated, unlike the list and find replies, which go
            // through ReadListed. A missing "session" and an unreadable one both end as the parse
            // error below.
            const Json* session = ReplyReader::Member(*reply.json, "session");
            const auto item = session ? SessionReplies::ReadCreated(*session) : std::nullopt;
            if (!item) return callback(false, std::nullopt, "SESSION-CREATE-JSON-PARSE", "");
            callback(true, item, "", "");
        },
        [callback](const std::string&) {
            if (callback) callback(false, std::nullopt, "SESSION-CREATE-FAILED", "");
        },
        0);
}

// Asks only for a MultiPlayer on the object, not for an identification, as the query carries just
// the room id and the password. The reply is a bare word instead of JSON, so ReadStatus has no
// part in it.
void ServicesClient::SessionPasswordCheck(const std::string& sessionId, const std::string& password,
                                          CheckCallback callback) {
    if (multiPlayer() == nullptr) {
        if (callback) callback(false, "SESSION-PASSWORD-CHECK-GENERIC-ERROR", "");
        return;
    }
    http.WebRequestGet(
        ServicesUrls::SessionPasswordCheck(BaseUrl(), sessionId, password), {},
        [callback](const std::string& body) {
            Log::Info(Tag, "SessionPasswordCheck: '" + body + "'");
            if (!callback) return;
            // The comparison is exact: `ok` succeeds, `fail` means a wrong password, and anything
            // else, including an empty body or `ok` with a line break after it, gives
            // SESSION-PASSWORD-CHECK-ERROR.
            if (body == "ok") return callback(true, "", "");
            callback(false, body == "fail" ? "SESSION-PASSWORD-NOT-MATCH" : "SESSION-PASSWORD-CHECK-ERROR",
                     "");
        },
        [callback](const std::string&) {
            if (callback) callback(false, "SESSION-PASSWORD-CHECK-FAILED", "");
        },
        0);
}

// The callback type has no error arguments, so it is called only with a completely read reply:
// stats and every listed room. An empty "sessions" array is such a reply and delivers an empty
// list with its stats.
void ServicesClient::SessionList(const std::string& search, ListCallback callback) {
    const auto id = Identification();
    if (!id) return;
    http.WebRequestGet(
        ServicesUrls::SessionList(BaseUrl(), *id, search), {},
        [callback](const std::string& body) {
            Log::Info(Tag, "SessionList: " + body);
            const auto json = ReplyReader::Parse(body);
            // Both pointers refer into `json`, which therefore has to outlive the loop over the
            // elements.
            const Json* statsJson = json ? ReplyReader::Member(*json, "stats") : nullptr;
            const Json* sessions = json ? ReplyReader::Member(*json, "sessions") : nullptr;
            const auto stats = statsJson ? SessionReplies::ReadStats(*statsJson) : std::nullopt;
            if (!stats || !sessions || !sessions->is_array()) return;
            std::vector<SessionItem> list;
            // Numbers the log lines from 1. Rooms are logged as they are read, so when the third
            // element is unreadable the first two are already in the log although no list is
            // delivered.
            int number = 0;
            for (const Json& element : *sessions) {
                const auto item = SessionReplies::ReadListed(element);
                if (!item) return;  // one unreadable element makes the whole reply unreadable
                const std::string n = std::to_string(++number);
                Log::Info(Tag, n + " sessionId = " + item->sessionId);
                Log::Info(Tag, n + " domain = " + item->domain);
                Log::Info(Tag, n + " host = " + item->host);
                Log::Info(Tag, n + " port = " + std::to_string(item->port));
                Log::Info(Tag, n + " name = " + item->name);
                Log::Info(Tag, n + " type = " + item->type);
                Log::Info(Tag, n + " maxPlayer = " + std::to_string(item->maxPlayer));
                Log::Info(Tag, n + " currentPlayer = " + std::to_string(item->currentPlayer));
                Log::Info(Tag, n + " createDate = " + item->createDate.ToString());
                Log::Info(Tag, n + " status = " + Invariant::ToString(item->status));
                Log::Info(Tag, n + " password = " + Invariant::ToString(item->password));
                Log::Info(Tag, n + " hidden = " + Invariant::ToString(item->hidden));
                list.push_back(*item);
            }
            if (callback) callback(list, *stats);
        },
        {}, 0);
}

// State of one search, shared by its two coroutines and by the reply handler of each try. The
// shared pointer keeps it alive for replies that come in after the coroutines have ended.
struct ServicesClient::FindState {
    std::string sessionId;
    std::string password;
    SessionCallback callback;
    // Set by the first reply that holds a readable room. It ends the polling loop and makes the
    // replies of other tries return at once.
    bool found = false;
    CoroutineHandle poll;
    CoroutineHandle deadline;
};

// Runs two coroutines side by side: one sends the tries, the other reports failure when time is
// up. The deadline's handle is stored before polling starts, so a reply to even the first try
// finds a deadline it can stop.
void ServicesClient::SessionFind(const std::string& sessionId, const std::string& password,
                                 SessionCallback callback) {
    auto state = std::make_shared<FindState>();
    state->sessionId = sessionId;
    state->password = password;
    state->callback = std::move(callback);
    state->deadline = StartCoroutine(FindDeadline(state));
    state->poll = StartCoroutine(FindPoll(state));
}

// The state is taken by value because a coroutine copies its parameters into its own frame; a
// reference could dangle after the first wait.
Coroutine ServicesClient::FindPoll(std::shared_ptr<FindState> state) {
    // Tries at 0, 1, ... 29 s after the call, on a fixed schedule so slow frames do not drift it.
    const double start = Time::timeAsDouble();
    // 30 s at one try per second gives 30 tries, `i` running from 0 to 29.
    const int tries = static_cast<int>(FindLastPollSeconds / FindPollSeconds);
    for (int i = 0; i < tries && !state->found; ++i) {
        // Each due time is counted from `start`, not from the previous try. If try 3 goes out late
        // at 3.4 s, the wait before try 4 is 0.6 s. After a long stall that resumes at 6.5 s with
        // try 4 due, tries 4, 5 and 6 go out without a pause and the schedule is met again at 7 s.
        const double due = start + i * FindPollSeconds;
        if (Time::timeAsDouble() < due)
            co_await WaitForSeconds(static_cast<float>(due - Time::timeAsDouble()));
        // Checked again because a reply may have arrived during the wait, after the loop condition
        // was tested.
        if (state->found) break;
        SendFindTry(state);
    }
}

Coroutine ServicesClient::FindDeadline(std::shared_ptr<FindState> state) {
    // The last try is due at 29 s, which leaves it about six seconds to be answered before the 35
    // s are over. Raising FindLastPollSeconds without raising FindDeadlineSeconds shortens that
    // margin.
    co_await WaitForSeconds(FindDeadlineSeconds);
    if (!state->found && state->callback) state->callback(false, std::nullopt, "SESSION-FIND-FAILED", "");
}

// One try of the search. The identification is read anew for each, so a try without one is merely
// skipped and the next may still go out. The failure handler is empty because a single lost try
// does not decide the search.
void ServicesClient::SendFindTry(const std::shared_ptr<FindState>& state) {
    const auto id = Identification();
    if (!id) return;
    http.WebRequestGet(
        ServicesUrls::SessionFind(BaseUrl(), *id, state->sessionId, state->password), {},
        [state](const std::string& body) {
            if (state->found) return;  // a later try's reply after the room was found
            const auto json = ReplyReader::Parse(body);
            // Bool returns an optional, and an empty optional also differs from true, so a
            // missing, unreadable or false "status" all mean that the room was not found by this
            // try.
            if (!json || ReplyReader::Bool(*json, "status") != true) return;
            const Json* session = ReplyReader::Member(*json, "session");
            const auto item = session ? SessionReplies::ReadListed(*session) : std::nullopt;
            if (!item) return;
            // The search is closed before the callback runs, so whatever the callback does, no
            // further try or deadline follows. Tries overlap when replies are slow: if try 0 is
            // answered at 2.5 s, tries 1 and 2 are already out, and their replies stop at the
            // check above.
            state->found = true;
            state->deadline.Stop();
            state->poll.Stop();
            if (state->callback) state->callback(true, item, "", "");
        },
        {}, 0);
}

// Success needs no more than a true "status"; other members of the reply are not read. A refusal
// passes on the server's code and detail through ReadStatus.
void ServicesClient::SessionConnectBefore(const std::string& sessionId, const std::string& password,
                                          CheckCallback callback) {
    const auto id = Identification();
    if (!id) {
        if (callback) callback(false, "SESSION-CONNECT-GENERIC-ERROR", "");
        return;
    }
    http.WebRequestGet(
        ServicesUrls::SessionConnect(BaseUrl(), *id, sessionId, password), {},
        [callback](const std::string& body) {
            if (!callback) return;
            StatusReply reply = ReadStatus(body, "SESSION-CONNECT-JSON-STATUS", "SESSION-CONNECT-JSON-PARSE");
            if (!reply.json) return callback(false, reply.code, reply.detail);
            callback(true, "", "");
        },
        [callback](const std::string&) {
            if (callback) callback(false, "SESSION-CONNECT-FAILED", "");
        },
        0);
}

// Sends no request: the decision rests on three stored preferences, the game version and the
// system clock. The event is raised during this call, so listeners have to be attached beforehand.
void ServicesClient::ResumableSessionCheck() {
    const std::string stored = PlayerPrefs::GetString("MultiPlayer-LastConnection");
    if (stored.empty()) return;
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Splits at each `~` and keeps empty parts, so positions stay fixed: `1.2~host~7777~abc` gives
    // four parts, and `1.2~~7777~abc` also gives four, with an empty second one. The last part has
    // no mark after it, so it is pushed before the loop ends.
    while (true) {
        const auto mark = stored.find('~', start);
        parts.push_back(stored.substr(start, mark == std::string::npos ? std::string::npos : mark - start));
        if (mark == std::string::npos) break;
        start = mark + 1;
    }
    // Held in 64 bits so that the difference and the sum below cannot overflow. Both this time and
    // `now` must be whole seconds since the epoch of system_clock, as they are subtracted from
    // each other.
    const std::int64_t lastTime = PlayerPrefs::GetInt("MultiPlayer-LastCommunicationTime");
    const std::int64_t keep = PlayerPrefs::GetInt("MultiPlayer-RemovePlayerAfterLeavingSeconds");
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const MultiPlayer* owner = multiPlayer();
    // The part count is tested before any part is indexed. The limit is inclusive: with a last
    // time of 1000 and 60 seconds to keep, the session is offered at 1060 but not at 1061. A
    // session stored under another game version is not offered.
    if (owner != nullptr && parts.size() >= 4 && parts[0] == owner->gameVersion && keep >= now - lastTime) {
        Session session;
        session.serverAddr = parts[1];
        const auto port = Invariant::ParseInt(parts[2]);
        // The range is checked before narrowing. A port such as `70000` or `abc` becomes 0 and the
        // event is still raised, so a listener has to expect port 0.
        session.serverPort = (port && *port >= 0 && *port <= 65535) ? static_cast<std::int32_t>(*port) : 0;
        session.reConnectHash = parts[3];
        // The last second at which the test above still passes: 1000 + 60 = 1060 in the same
        // example.
        session.reConnectDeathTime = static_cast<std::int32_t>(lastTime + keep);
        OnResumableSessionFound.Invoke(session);
    }
    // The reconnection hash lets anyone rejoin as this player: never in the log.
    std::string shown = parts.size() >= 4 ? parts[0] + "~" + parts[1] + "~" + parts[2] + "~***" : stored;
    Log::Warning(Tag, "MultiPlayer-LastConnection: " + shown);
}

}  // namespace Orvex::MP
