// The player's own stations and their stored list.
#include <nlohmann/json.hpp>

#include "engine/core/JsonNesting.h"
#include "engine/core/Log.h"
#include "engine/store/PlayerPrefs.h"
#include "garage/Radio.h"

namespace Orvex {

namespace {
// A list as WriteStations makes it is two levels deep, an array of objects.
constexpr int MaxNesting = 8;
// Counts bytes, so a text with multi-byte characters reaches the limit with fewer characters.
constexpr std::size_t MaxTextBytes = 2048;

// A text member, "" when null or missing; nothing when it is another type or too long.
std::optional<std::string> OptionalText(const nlohmann::json& element, const char* key) {
    // Two kinds of emptiness are kept apart: an empty text means the member is absent or null,
    // while nullopt makes ReadStations refuse the list.
    const auto it = element.find(key);
    if (it == element.end() || it->is_null()) return std::string();
    if (!it->is_string() || it->get_ref<const std::string&>().size() > MaxTextBytes) return std::nullopt;
    return it->get<std::string>();
}
}  // namespace

std::string Radio::WriteStations(const std::vector<Station>& list) {
    // Created as an array, so an empty list is written as "[]" and not as null, which ReadStations
    // would refuse. The ordered type keeps the members in the order they are set.
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const Station& station : list) {
        nlohmann::ordered_json element;
        element["name"] = station.name;
        element["url_resolved"] = station.url_resolved;
        element["favicon"] = station.favicon;
        // OptionalText turns the null back into an empty text, so the codec survives a round trip.
        element["codec"] =
            station.codec.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(station.codec);
        element["votes"] = station.votes;
        array.push_back(std::move(element));
    }
    return array.dump(2);
}

std::optional<std::vector<Radio::Station>> Radio::ReadStations(const std::string& text) {
    // Size and nesting are checked on the raw text, before the parser builds anything from it.
    if (text.size() > MaxReplyBytes || JsonNestingDepth(text) > MaxNesting) return std::nullopt;
    // With exceptions turned off, malformed text gives a discarded value instead of a throw.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_array()) return std::nullopt;
    std::vector<Station> list;
    for (const nlohmann::json& element : json) {
        // Reading is all or nothing: one bad element refuses the whole list, whereas the
        // directory's replies merely lose that element.
        if (!element.is_object()) return std::nullopt;
        const auto name = OptionalText(element, "name");
        const auto url = OptionalText(element, "url_resolved");
        const auto favicon = OptionalText(element, "favicon");
        const auto codec = OptionalText(element, "codec");
        const auto votes = element.find("votes");
        // Votes may be missing or null and then count as 0. A fraction such as 3.5, or 3000000000,
        // which does not fit 32 bits, refuses the list.
        const bool votesOk = votes == element.end() || votes->is_null() ||
                             (votes->is_number_integer() && votes->get<std::int64_t>() >= INT32_MIN &&
                              votes->get<std::int64_t>() <= INT32_MAX);
        if (!name || !url || !favicon || !codec || !votesOk) return std::nullopt;
        const std::int32_t count = votes == element.end() || votes->is_null()
                                       ? 0
                                       : static_cast<std::int32_t>(votes->get<std::int64_t>());
        list.push_back({*name, *url, *favicon, *codec, count});
    }
    return list;
}

// Read once, and only into an empty list: stations added before the first read are kept.
void Radio::LoadCustomStations() {
    if (customLoaded || !customStations.empty() || !PlayerPrefs::HasKey(CustomStationsKey)) return;
    // Set before the read, so an unreadable list is logged once and not again at each add or
    // remove.
    customLoaded = true;
    const auto read = ReadStations(PlayerPrefs::GetString(CustomStationsKey, ""));
    if (!read) {
        Debug::LogError(
            "Radio: the stored custom stations (RADIO_CUSTOM_STATIONS) do not read; the list is empty");
        return;
    }
    customStations = *read;
}

void Radio::SaveCustomStations() {
    PlayerPrefs::SetString(CustomStationsKey, WriteStations(customStations));
}

void Radio::AddCustomStation(std::string name, std::string url, std::string favicon, std::int32_t votes) {
    // The stored list must be in memory first: the save below writes the whole list, and would
    // otherwise replace the stored stations with just the new one.
    LoadCustomStations();
    // Names are not checked for repeats. The codec is left empty, which is stored as null.
    customStations.push_back({std::move(name), std::move(url), std::move(favicon), std::string(), votes});
    SaveCustomStations();
}

// Removes the first station of that name and leaves later ones with the same name. An unknown name
// changes nothing in the list, which is still saved.
void Radio::RemoveCustomStation(const std::string& name) {
    LoadCustomStations();
    const auto it = std::find_if(customStations.begin(), customStations.end(),
                                 [&](const Station& station) { return station.name == name; });
    if (it != customStations.end()) customStations.erase(it);
    SaveCustomStations();
}

}  // namespace Orvex
