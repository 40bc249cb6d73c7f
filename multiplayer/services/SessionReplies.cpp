/*
 * Turns the JSON room records of the services server into SessionItem and SessionStats.
 * ReadCreated and ReadListed both start with ReadCommon for the members their layouts share, then
 * read those whose place or kind differs. A failed read gives nullopt, so a half-filled record
 * does not reach the caller.
 */
#include "multiplayer/services/SessionReplies.h"

namespace Orvex::MP {

namespace {
using R = ReplyReader;

// Writes to the item only after every check has passed, so on false it is left as it was.
bool ReadCommon(const R::Json& session, SessionItem& item) {
    const auto id = R::Text(session, "sessionId");
    const auto port = R::Int(session, "port");
    const auto name = R::Text(session, "name");
    const auto type = R::Text(session, "type");
    const auto maxPlayer = R::Int(session, "maxPlayer");
    const auto currentPlayer = R::Int(session, "currentPlayer");
    const auto status = R::Bool(session, "status");
    const auto hidden = R::Bool(session, "hidden");
    if (!id || !port || !name || !type || !maxPlayer || !currentPlayer || !status || !hidden) return false;
    // Both ends are accepted: 0 and 65535 pass, -1 and 65536 fail the whole record.
    if (*port < 0 || *port > 65535) return false;
    item.sessionId = *id;
    item.port = *port;
    item.name = *name;
    item.type = *type;
    item.maxPlayer = *maxPlayer;
    item.currentPlayer = *currentPlayer;
    item.status = *status;
    item.hidden = *hidden;
    return true;
}
}  // namespace

std::optional<SessionItem> SessionReplies::ReadCreated(const Json& session) {
    SessionItem item;
    if (!ReadCommon(session, item)) return std::nullopt;
    // A missing network object leaves domain and host empty, so the joint test below covers that
    // case too.
    const Json* network = R::Member(session, "network");
    const auto domain = network ? R::Text(*network, "domain") : std::nullopt;
    const auto host = network ? R::Text(*network, "ipv4") : std::nullopt;
    const Json* created = R::Member(session, "createTime");
    const auto password = R::Text(session, "password");
    // The null test must come before is_number, and is_number before the get<double> below, which
    // throws on a text.
    if (!domain || !host || !created || !created->is_number() || !password) return std::nullopt;
    item.domain = *domain;
    item.host = *host;
    item.createDate = DateTime::FromUnixSeconds(created->get<double>());
    // The record keeps only whether a password is set: "abc" gives true, an empty text gives
    // false.
    item.password = !password->empty();
    return item;
}

std::optional<SessionItem> SessionReplies::ReadListed(const Json& session) {
    SessionItem item;
    if (!ReadCommon(session, item)) return std::nullopt;
    const auto domain = R::Text(session, "domain");
    const auto host = R::Text(session, "host");
    const auto created = R::Text(session, "createDate");
    const auto password = R::Bool(session, "password");
    // A missing text and one that does not parse both leave createDate empty, so one test below
    // handles both.
    const auto createDate = created ? DateTime::Parse(*created) : std::nullopt;
    if (!domain || !host || !createDate || !password) return std::nullopt;
    item.domain = *domain;
    item.host = *host;
    item.createDate = *createDate;
    item.password = *password;
    return item;
}

std::optional<SessionStats> SessionReplies::ReadStats(const Json& stats) {
    SessionStats read;
    const auto total = R::Int(stats, "total");
    const auto password = R::Int(stats, "password");
    const auto hidden = R::Int(stats, "hidden");
    const auto available = R::Int(stats, "available");
    const Json* types = R::Member(stats, "types");
    // The object test guards the loop: items() also walks an array, and [3, 5] would be read as
    // types named "0" and "1".
    if (!total || !password || !hidden || !available || !types || !types->is_object()) return std::nullopt;
    read.sessionCount = *total;
    read.sessionPassword = *password;
    read.sessionHidden = *hidden;
    read.sessionAvailable = *available;
    for (const auto& [name, count] : types->items()) {
        const auto number = R::Int(count);
        // One unreadable count rejects all the stats: {"a": 2, "b": "x"} gives nullopt although a
        // was already stored. An empty object passes and leaves no types.
        if (!number) return std::nullopt;
        read.sessionTypes.emplace(name, *number);  // a repeated name keeps its first count
    }
    return read;
}

}  // namespace Orvex::MP
