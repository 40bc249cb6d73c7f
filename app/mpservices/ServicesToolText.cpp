#include "app/mpservices/ServicesToolText.h"

#include <nlohmann/json.hpp>

std::string ServicesToolText::Quoted(const std::string& text) {
    // Server texts need not be UTF-8: bad bytes print as U+FFFD instead of throwing.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
const char* ServicesToolText::Bool(bool value) {
    return value ? "true" : "false";
}
const char* ServicesToolText::TypeName(Orvex::MP::ServerStatusType type) {
    return type == Orvex::MP::ServerStatusType::Info ? "Info" : "Update";
}
std::string ServicesToolText::Room(const Orvex::MP::SessionItem& room) {
    return room.sessionId + " " + Quoted(room.name) + " " + Quoted(room.type) + " " +
           std::to_string(room.currentPlayer) + "/" + std::to_string(room.maxPlayer) + " " + room.domain +
           " " + room.host + ":" + std::to_string(room.port) + " password=" + Bool(room.password) +
           " hidden=" + Bool(room.hidden) + " created=" + Quoted(room.createDate.ToString());
}

// One run: the component trio on a headless engine, the command's requests, and the frame loop
// until the command says it is done or the time is up.
