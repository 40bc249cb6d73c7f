#include "tests/support/ServicesStandInRooms.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace {
using Json = nlohmann::json;

Json Failure(const std::string& code, const std::string& detail = {}) {
    return Json{{"status", false}, {"errorCode", code}, {"errorDetail", detail}};
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Converts in UTC, which the closing "Z" promises; 0 gives "1970-01-01T00:00:00Z".
std::string IsoTime(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Missing, empty, non-numeric or out-of-range text for long gives the fallback. stol stops at the
// first other character, so "8x" gives 8.
std::int32_t ToInt(const std::optional<std::string>& text, std::int32_t fallback) {
    if (!text || text->empty()) return fallback;
    try {
        return static_cast<std::int32_t>(std::stol(*text));
    } catch (...) {
        return fallback;
    }
}
}  // namespace

// Rooms do not store the server; it is filled in when a reply is built, so a change also shows for
// rooms that already exist.
void ServicesStandInRooms::SetSessionServer(std::string domain, std::string ipv4, std::int32_t port) {
    serverDomain = std::move(domain);
    serverIpv4 = std::move(ipv4);
    serverPort = port;
}

// The pointer goes into the room vector and is good only until a room is added.
ServicesStandIn::Room* ServicesStandInRooms::Find(const std::string& sessionId) {
    for (auto& room : rooms)
        if (room.sessionId == sessionId) return &room;
    return nullptr;
}

int ServicesStandInRooms::LatencyDelay(const std::string& hostHeader) const {
    const auto it = latencyDelays.find(hostHeader);
    return it == latencyDelays.end() ? 0 : it->second;
}

// The form newSession returns: the server sits in a nested "network" object, the time is in Unix
// seconds, and the password shows only as "set" or an empty string.
Json ServicesStandInRooms::SessionJson(const ServicesStandIn::Room& room) const {
    return Json{{"sessionId", room.sessionId},
                {"network", {{"domain", serverDomain}, {"ipv4", serverIpv4}}},
                {"port", serverPort},
                {"name", room.name},
                {"type", room.type},
                {"maxPlayer", room.maxPlayer},
                {"currentPlayer", room.currentPlayer},
                {"createTime", room.createTime},
                {"status", true},
                {"password", room.password.empty() ? "" : "set"},
                {"hidden", room.hidden}};
}

// The form for sessionList and sessionFind: the same room, but with flat server members, an ISO
// date under "createDate" and the password as a boolean.
Json ServicesStandInRooms::ListEntry(const ServicesStandIn::Room& room) const {
    return Json{{"sessionId", room.sessionId},
                {"domain", serverDomain},
                {"host", serverIpv4},
                {"port", serverPort},
                {"name", room.name},
                {"type", room.type},
                {"maxPlayer", room.maxPlayer},
                {"currentPlayer", room.currentPlayer},
                {"createDate", IsoTime(room.createTime)},
                {"status", true},
                {"password", !room.password.empty()},
                {"hidden", room.hidden}};
}

ServicesStandInRooms::Reply ServicesStandInRooms::Answer(const std::string& endpoint,
                                                         const ServicesStandIn::Request& request) {
    Reply reply;
    if (endpoint == "status") {
        reply.json = status;
    } else if (endpoint == "latencyList") {
        reply.json = latencyList;
    } else if (endpoint == "latencyReport") {
        // With exceptions switched off, a body that is no JSON is kept as a discarded value
        // instead of throwing, so the report still counts.
        reports.push_back(Json::parse(request.body, nullptr, false));
        reply.text = "ok";
    } else if (endpoint == "latencyProbe") {
        reply.text = "pong";
    } else if (endpoint == "sessionIdRequest") {
        const std::string id = std::to_string(nextId++);
        // The id stays reserved until a newSession succeeds with it.
        reserved.push_back(id);
        reply.json = Json{{"status", true}, {"sessionId", id}};
    } else if (endpoint == "newSession") {
        reply = NewSession(request);
    } else if (endpoint == "sessionPasswordCheck") {
        const ServicesStandIn::Room* room = Find(request.Query("sessionId").value_or(""));
        // An unknown room and a wrong password both answer "fail". A missing password counts as
        // empty, so a room without one answers "ok".
        reply.text = room && room->password == request.Query("password").value_or("") ? "ok" : "fail";
    } else if (endpoint == "sessionList") {
        reply = SessionList(request);
    } else if (endpoint == "sessionFind") {
        reply = SessionFind(request);
    } else if (endpoint == "sessionConnect") {
        // Only checks the room and password; the room's player count is left as it is.
        const ServicesStandIn::Room* room = Find(request.Query("sessionId").value_or(""));
        if (!room)
            reply.json = Failure("SESSION-NOT-FOUND");
        else if (room->password != request.Query("password").value_or(""))
            reply.json = Failure("SESSION-PASSWORD-NOT-MATCH");
        else
            reply.json = Json{{"status", true}};
    } else {
        reply.status = 404;
    }
    return reply;
}

ServicesStandInRooms::Reply ServicesStandInRooms::NewSession(const ServicesStandIn::Request& request) {
    Reply reply;
    const std::string id = request.Query("reserveSessionId").value_or("");
    const auto it = std::find(reserved.begin(), reserved.end(), id);
    // An id that was already spent ends up here too, so it cannot open a second room.
    if (it == reserved.end()) {
        reply.json = Failure("SESSION-ID-NOT-RESERVED", id);
        return reply;
    }
    // A missing managerData parses as empty text, which gives a discarded value and so fails the
    // object check below.
    Json managerData = Json::parse(request.Query("managerData").value_or(""), nullptr, false);
    if (!managerData.is_object()) {
        reply.json = Failure("SESSION-MANAGER-DATA", "managerData is no JSON object");
        return reply;
    }
    // Spent only after both checks have passed, so a request refused for its managerData can be
    // repeated with the same id.
    reserved.erase(it);
    ServicesStandIn::Room room;
    room.sessionId = id;
    room.name = request.Query("name").value_or("");
    room.type = request.Query("type").value_or("");
    room.password = request.Query("password").value_or("");
    room.hidden = request.Query("hidden").value_or("") == "true";
    // Without a usable maxPlayer the limit is 0, and the list then never counts the room as
    // available, since 0 < 0 is false.
    room.maxPlayer = ToInt(request.Query("maxPlayer"), 0);
    room.createTime =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    room.managerData = std::move(managerData);
    rooms.push_back(room);
    reply.json = Json{{"status", true}, {"session", SessionJson(room)}};
    return reply;
}

ServicesStandInRooms::Reply ServicesStandInRooms::SessionList(const ServicesStandIn::Request& request) const {
    const std::string search = Lower(request.Query("search").value_or(""));
    Json stats{{"total", 0}, {"password", 0}, {"hidden", 0}, {"available", 0}, {"types", Json::object()}};
    Json sessions = Json::array();
    for (const auto& room : rooms) {
        // The statistics ignore the search text. Hidden rooms count towards total, password and
        // hidden, but not towards available or types: three open rooms without passwords, one of
        // them hidden, give total 3, hidden 1 and at most 2 available.
        stats["total"] = stats["total"].get<int>() + 1;
        if (!room.password.empty()) stats["password"] = stats["password"].get<int>() + 1;
        if (room.hidden) {
            stats["hidden"] = stats["hidden"].get<int>() + 1;
            continue;
        }
        if (room.currentPlayer < room.maxPlayer) stats["available"] = stats["available"].get<int>() + 1;
        // value() supplies 0 for the first room of a type, so the member is created with 1.
        stats["types"][room.type] = stats["types"].value(room.type, 0) + 1;
        // The name or the id: rooms made by the game have an empty name.
        if (search.empty() || Lower(room.name).find(search) != std::string::npos ||
            Lower(room.sessionId).find(search) != std::string::npos)
            sessions.push_back(ListEntry(room));
    }
    Reply reply;
    reply.json = Json{{"status", true}, {"stats", stats}, {"sessions", sessions}};
    return reply;
}

ServicesStandInRooms::Reply ServicesStandInRooms::SessionFind(const ServicesStandIn::Request& request) {
    Reply reply;
    // Not const, because the poll counter is raised in the stored room itself.
    ServicesStandIn::Room* room = Find(request.Query("sessionId").value_or(""));
    if (!room) {
        reply.json = Failure("SESSION-NOT-FOUND");
    } else if (room->password != request.Query("password").value_or("")) {
        reply.json = Failure("SESSION-PASSWORD-NOT-MATCH");
    } else if (++room->finds < findAnswersAtPoll) {
        // With findAnswersAtPoll at 3, polls one and two end here (1 < 3, 2 < 3) and the third
        // gets the session. The counter rises only after the password check, so polls with a wrong
        // password do not count.
        reply.json = Failure("SESSION-NOT-READY");
    } else {
        Json session = ListEntry(*room);
        reply.json = Json{{"status", true}, {"session", session}};
    }
    return reply;
}
