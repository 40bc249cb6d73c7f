#pragma once
#include "tests/support/ServicesStandIn.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The services stand-in's state and its normal replies, one per endpoint. Not locked: the stand-in
// holds its lock around every call.
class ServicesStandInRooms {
public:
    struct Reply {
        // A Reply returned untouched is a 200 with an empty plain-text body, because a default
        // json value is null.
        int status = 200;
        nlohmann::json json;  // null: send `text`
        std::string text;
        std::string contentType = "text/plain";  // of `text`
        std::vector<ServicesStandIn::Field> headers;
    };

    // A list made up only of string-keyed pairs becomes a JSON object, not an array of arrays.
    nlohmann::json status{
        {"status", true}, {"infoText", ""}, {"infoLink", ""}, {"updateText", ""}, {"updateLink", ""}};
    // Set explicitly, since a default json value is null and would not read as an object.
    nlohmann::json latencyList = nlohmann::json::object();
    std::map<std::string, int> latencyDelays;
    int findAnswersAtPoll = 1;
    std::vector<ServicesStandIn::Room> rooms;
    std::vector<nlohmann::json> reports;

    void SetSessionServer(std::string domain, std::string ipv4, std::int32_t port);
    Reply Answer(const std::string& endpoint, const ServicesStandIn::Request& request);
    int LatencyDelay(const std::string& hostHeader) const;
    ServicesStandIn::Room* Find(const std::string& sessionId);

private:
    nlohmann::json SessionJson(const ServicesStandIn::Room& room) const;  // the "session" member
    nlohmann::json ListEntry(const ServicesStandIn::Room& room) const;
    Reply NewSession(const ServicesStandIn::Request& request);
    // Const, unlike the two calls around it: listing cannot change rooms, reserved or nextId.
    Reply SessionList(const ServicesStandIn::Request& request) const;
    Reply SessionFind(const ServicesStandIn::Request& request);

    std::string serverDomain;
    std::string serverIpv4;
    std::int32_t serverPort = 0;
    std::vector<std::string> reserved;
    int nextId = 100001;
};
