#include "tests/support/ServicesStandInRadio.h"

#include <algorithm>
#include <cctype>

namespace {
std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that itself contains the
    // pattern does not loop forever.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}
}  // namespace

void ServicesStandInRadio::Set(nlohmann::json given, std::string streamBase) {
    // Anything but an object becomes an empty one, because the value() lookups below throw on
    // other JSON types.
    directory = given.is_object() ? std::move(given) : nlohmann::json::object();
    stream = std::move(streamBase);
}

bool ServicesStandInRadio::Answers(const std::string& endpoint) const {
    return endpoint == "radio/json/countries" || endpoint == "ip" || endpoint == "radio/json/stations/search";
}

// Call it only for endpoints that Answers accepts: the last branch treats any other name as a
// station search.
ServicesStandInRooms::Reply ServicesStandInRadio::Answer(const std::string& endpoint,
                                                         const ServicesStandIn::Request& request) const {
    ServicesStandInRooms::Reply reply;
    if (endpoint == "radio/json/countries") {
        reply.json = directory.value("countries", nlohmann::json::array());
    } else if (endpoint == "ip") {
        // The directory is const here, and operator[] on a const object must not be used with a
        // missing key, so contains() comes first.
        if (!directory.contains("ip") || !directory["ip"].is_string()) {
            reply.status = 404;
            reply.text = "no country for this address";
        } else {
            reply.json = {{"ip", "127.0.0.1"}, {"infoDetail", {{"ISO3166-1", directory["ip"]}}}};
        }
    } else {
        reply = Stations(request);
    }
    return reply;
}

// The stations of the asked country (any case), most-voted first as listed, at most `limit`.
ServicesStandInRooms::Reply ServicesStandInRadio::Stations(const ServicesStandIn::Request& request) const {
    ServicesStandInRooms::Reply reply;
    reply.json = nlohmann::json::array();
    const std::string code = Upper(request.Query("countrycode").value_or(""));
    const nlohmann::json stations = directory.value("stations", nlohmann::json::object());
    if (!stations.is_object()) return reply;
    std::size_t limit = 100000;
    try {
        // A negative limit becomes 0 and gives an empty list. Text that is no number, or one too
        // large for int, throws and leaves the default of 100000.
        limit = static_cast<std::size_t>(std::max(0, std::stoi(request.Query("limit").value_or("100000"))));
    } catch (...) {
    }
    for (const auto& [key, list] : stations.items()) {
        // Both sides are upper-cased, so "de" finds "DE". The loop goes on after a match, so keys
        // that differ only in case add to one list and share the limit.
        if (Upper(key) != code || !list.is_array()) continue;
        // Taken by value, because the address is rewritten below and the directory must keep its
        // placeholder.
        for (nlohmann::json station : list) {
            if (reply.json.size() >= limit) break;
            if (station.is_object() && station.contains("url_resolved") &&
                station["url_resolved"].is_string()) {
                std::string url = station["url_resolved"];
                ReplaceAll(url, "{stream}", stream);
                station["url_resolved"] = url;
            }
            reply.json.push_back(std::move(station));
        }
    }
    return reply;
}
