#pragma once
#include "engine/core/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Orvex::MP {

// A session as the session server describes it. Texts are absent until a reply sets them (an
// absent text is not the empty one); numbers start at 0 and flags false.
struct Session {
    std::optional<std::string> name;
    std::optional<std::string> sessionId;
    std::optional<std::string> createPlayerId;
    DateTime createDateTime;
    std::optional<std::string> type;  // the creating game's free text (its room settings as JSON)
    std::int32_t currentPlayer = 0;
    std::int32_t maxPlayer = 0;
    bool chat = false;
    bool voice = false;
    bool password = false;
    bool hidden = false;
    bool newPlayerAccept = false;
    std::optional<std::string> scene;
    std::int32_t latency = 0;
    std::int32_t distance = 0;
    std::optional<std::string> region;
    std::optional<std::string> provider;
    std::optional<std::string> serverAddr;  // session server of an earlier, resumable connection
    std::int32_t serverPort = 0;
    bool serverProxy = false;
    std::optional<std::string> voiceServer;
    std::optional<std::string> gameName;
    std::optional<std::string> gameScriptVersion;
    std::optional<std::string> reConnectHash;
    std::int32_t reConnectDeathTime = 0;  // Unix seconds after which the earlier connection is gone
};

}  // namespace Orvex::MP
