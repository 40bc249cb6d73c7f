#pragma once
#include "tests/support/ServicesStandIn.h"
#include "tests/support/ServicesStandInRooms.h"

#include <nlohmann/json.hpp>

#include <string>

// The services stand-in's internet-radio directory, as docs/servers.md describes: the countries, the
// country of the caller's address and the most-voted stations of a country, from a directory the
// test gives. Not locked: the stand-in holds its lock around every call.
//
// The directory: {"countries": [{"iso_3166_1": "DE", "name": "Germany"}, ...], "ip": "de",
// "stations": {"DE": [{"name": ..., "url_resolved": "{stream}/tone/440.mp3", ...}, ...]}}; "{stream}"
// in a station's address stands for the stream base given with it. Without "ip", "/ip" answers 404.
class ServicesStandInRadio {
public:
    void Set(nlohmann::json directory, std::string streamBase);
    // Endpoints "radio/json/countries", "ip" and "radio/json/stations/search"; false for others.
    bool Answers(const std::string& endpoint) const;
    ServicesStandInRooms::Reply Answer(const std::string& endpoint,
                                       const ServicesStandIn::Request& request) const;

private:
    ServicesStandInRooms::Reply Stations(const ServicesStandIn::Request& request) const;
    nlohmann::json directory = nlohmann::json::object();
    std::string stream;
};
