#pragma once
#include "multiplayer/services/ServerStatusType.h"
#include "multiplayer/transport/SessionItem.h"

#include <string>

// The text forms mpservices prints: quoted texts, flags, rooms.
struct ServicesToolText {
    static std::string Quoted(const std::string& text);
    static const char* Bool(bool value);
    static const char* TypeName(Orvex::MP::ServerStatusType type);
    // ID "NAME" "TYPE" CURRENT/MAX DOMAIN HOST:PORT password=B hidden=B created="MM/dd/yyyy HH:mm:ss"
    static std::string Room(const Orvex::MP::SessionItem& room);
};
