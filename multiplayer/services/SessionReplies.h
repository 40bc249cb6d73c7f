#pragma once
#include "multiplayer/services/ReplyReader.h"
#include "multiplayer/transport/SessionItem.h"
#include "multiplayer/transport/SessionStats.h"

#include <optional>

namespace Orvex::MP {

// The room records in the services server's replies. Each read fails as a whole when a member is
// missing or of the wrong kind, or a port lies outside 0 to 65535.
class SessionReplies {
public:
    using Json = ReplyReader::Json;

    // A "newSession" reply's "session": network.domain and network.ipv4, createTime in Unix
    // seconds, password as a text (set when not empty).
    static std::optional<SessionItem> ReadCreated(const Json& session);
    // A "sessionList" element or a "sessionFind" reply's "session": domain and host, createDate as
    // a date-time text, password as a bool.
    static std::optional<SessionItem> ReadListed(const Json& session);
    // A "sessionList" reply's "stats"; a repeated type name keeps its first count.
    static std::optional<SessionStats> ReadStats(const Json& stats);
};

}  // namespace Orvex::MP
