#pragma once
#include "engine/core/DateTime.h"

#include <cstdint>
#include <string>

namespace Orvex::MP {

// A session as the game-services server lists it; what a connect call is given.
struct SessionItem {
    std::string region;
    std::string provider;
    std::string domain;  // the session server's domain; its data store lives under it
    std::string host;    // a host name or an address text
    std::int32_t port = 0;
    std::string sessionId;
    std::string name;
    std::string type;
    bool status = false;
    bool password = false;
    bool hidden = false;
    DateTime createDate;
    std::int32_t maxPlayer = 0;
    std::int32_t currentPlayer = 0;
};

}  // namespace Orvex::MP
