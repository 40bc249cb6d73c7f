// The radio's directory requests and the reading of their replies.
#include <nlohmann/json.hpp>

#include <limits>
#include <optional>

#include "engine/core/JsonNesting.h"
#include "engine/core/Log.h"
#include "engine/net/HttpRequest.h"
#include "engine/store/PlayerPrefs.h"
#include "garage/Radio.h"

namespace Orvex {

namespace {
// The limits below count bytes and apply to each text on its own; MaxReplyBytes bounds the reply
// as a whole.
constexpr int MaxNesting = 16;
constexpr std::size_t MaxCodeBytes = 8;
constexpr std::size_t MaxNameBytes = 256;
constexpr std::size_t MaxUrlBytes = 2048;
constexpr std::size_t MaxCodecBytes = 32;
// Caps the list whatever `top` asked for, since the directory may send more than the limit in the
// address.
constexpr std::size_t MaxStations = 1000;

// Outside input: nothing deeper than the replies need, and no parser exceptions.
std::optional<nlohmann::json> ParseReply(const std::string& body) {
    // Measured on the text, so a reply that is nested too deeply never reaches the parser.
    if (JsonNestingDepth(body) > MaxNesting) return std::nullopt;
    nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded()) return std::nullopt;
    return json;
}

// The text member `key` when it is a text of at most `maxBytes`.
std::optional<std::string> Text(const nlohmann::json& element, const char* key, std::size_t maxBytes) {
    const auto it = element.find(key);
    if (it == element.end() || !it->is_string()) return std::nullopt;
    // Taken by reference, so an over-long text is measured without being copied.
    const std::string& text = it->get_ref<const std::string&>();
    if (text.size() > maxBytes) return std::nullopt;
    return text;
}

// Keeps letters, digits and "-._~" and writes every other byte as "%" and two hex digits. A space
// is 0x20, so its halves 2 and 0 give "%20"; a character of several UTF-8 bytes gives one such
// group per byte.
std::string PercentEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Without the cast, a byte above 0x7F could be negative, and the shift below would index
        // before the start of `hex`.
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 0xF];
        }
    }
    return out;
}
}  // namespace

// A directory request's outcome, shared between its completion and the routine waiting for it.
struct Radio::Reply {
    // Set on failure as well, so a waiting routine always wakes once the request completes. `ok`
    // has its meaning only after that.
    bool done = false;
    bool ok = false;
    // Filled only when `ok` is true.
    std::string body;
};

// Sends the request and returns at once. The caller waits for `done` on the shared reply, which
// outlives the request itself.
std::shared_ptr<Radio::Reply> Radio::Get(const std::string& url) {
    auto reply = std::make_shared<Reply>();
    auto request = std::make_unique<HttpRequest>(HttpRequest::Method::Get, url);
    request->SetMaxResponseBytes(MaxReplyBytes);
    // The plain pointer is taken before the move, as `request` is empty afterwards. It also
    // identifies the entry to erase on completion.
    HttpRequest* sent = request.get();
    requests.push_back(std::move(request));
    // The request belongs to the radio: destroying the radio cancels it, and its completion with it.
    sent->Send([this, reply, sent](HttpRequest& done) {
        reply->done = true;
        reply->ok = done.Succeeded();
        if (reply->ok)
            reply->body = done.Body();
        else  // an unreachable directory is the radio offline, not a fault of the game
            Debug::LogWarning("Error: " + done.Result().message);
        // Must come last: it destroys the request behind `sent`, so the body and the error message
        // are taken before it.
        std::erase_if(requests, [sent](const std::unique_ptr<HttpRequest>& r) { return r.get() == sent; });
    });
    return reply;
}

void Radio::GetCountryCodes(std::function<void()> callback) {
    auto ok = std::make_shared<bool>(false);
    StartCoroutine(CallbackAfter(CountriesRoutine(ok), ok, std::move(callback)));
}

// Passes no flag, because a failed lookup still ends with a usable fallback country.
void Radio::GetCountryByIP(std::function<void()> callback) {
    StartCoroutine(CallbackAfter(CountryByIpRoutine(), nullptr, std::move(callback)));
}

void Radio::GetTopRadioStations(std::function<void()> callback) {
    auto ok = std::make_shared<bool>(false);
    StartCoroutine(CallbackAfter(TopStationsRoutine(ok), ok, std::move(callback)));
}

// Runs `work` to its end and then the callback. A null `ok` means no condition; otherwise the
// callback runs only if the routine set the flag.
Coroutine Radio::CallbackAfter(Coroutine work, std::shared_ptr<bool> ok, std::function<void()> callback) {
    co_await std::move(work);
    if ((!ok || *ok) && callback) callback();
}

Coroutine Radio::CountriesRoutine(std::shared_ptr<bool> ok) {
    // Once loaded, the countries are kept and no further request is made, so repeated calls
    // succeed at once.
    if (!countries.Empty()) {
        *ok = true;
        co_return;
    }
    const std::shared_ptr<Reply> reply = Get(Base() + "/radio/json/countries");
    const WaitUntil answered([reply] { return reply->done; });
    co_await answered;
    // Get has already logged the failure.
    if (!reply->ok) co_return;
    const std::optional<nlohmann::json> json = ParseReply(reply->body);
    if (!json || !json->is_array()) {
        Debug::LogError("Error: the countries reply is not a JSON array");
        co_return;
    }
    // An unusable element costs only itself. An array without a single usable element still counts
    // as success and leaves `countries` empty.
    for (const nlohmann::json& element : *json) {
        if (!element.is_object()) continue;
        const auto code = Text(element, "iso_3166_1", MaxCodeBytes);
        const auto name = Text(element, "name", MaxNameBytes);
        // A repeated code (or one a second request already added) is skipped.
        if (!code || code->empty() || !name || countries.ContainsKey(*code)) continue;
        countries.Add(*code, *name);
    }
    *ok = true;
}

// Settles the caller's country from the stored value, then from memory, and only then by a
// request. The countries must be loaded before it, as MatchCountry would find nothing in an empty
// list.
Coroutine Radio::CountryByIpRoutine() {
    detectedCountry = PlayerPrefs::GetString(DetectedCountryKey, detectedCountry);
    if (!detectedCountry.empty()) co_return;
    const std::shared_ptr<Reply> reply = Get(Base() + "/ip");
    const WaitUntil answered([reply] { return reply->done; });
    co_await answered;
    // Stays empty after a failed request, an unreadable reply or a missing member, so all three
    // meet in the fallback below.
    std::optional<std::string> code;
    if (reply->ok) {
        const std::optional<nlohmann::json> json = ParseReply(reply->body);
        if (json && json->is_object()) {
            const auto detail = json->find("infoDetail");
            if (detail != json->end() && detail->is_object()) code = Text(*detail, "ISO3166-1", MaxCodeBytes);
        }
        if (!code) Debug::LogError("Error: the address reply names no country");
    }
    if (!code) {
        // Since it is not stored, a later run asks again, while this one keeps the fallback and
        // sends no second request.
        detectedCountry = FallbackCountry;  // in memory only
        co_return;
    }
    detectedCountry = MatchCountry(*code);
    PlayerPrefs::SetString(DetectedCountryKey, detectedCountry);
    // A fresh detection also becomes the selected country. ReinitializeRoutine then reads it back
    // from the store, unless it was given a country itself.
    if (detectedCountry != selectedCountry) {
        selectedCountry = detectedCountry;
        PlayerPrefs::SetString(CountryKey, selectedCountry);
    }
}

Coroutine Radio::TopStationsRoutine(std::shared_ptr<bool> ok) {
    const std::string url =
        Base() + "/radio/json/stations/search?countrycode=" + PercentEncode(selectedCountry) +
        "&codec=mp3&hidebroken=true&order=votes&reverse=true&limit=" + std::to_string(top);
    const std::shared_ptr<Reply> reply = Get(url);
    const WaitUntil answered([reply] { return reply->done; });
    co_await answered;
    // Each early return leaves the previous `stations` untouched.
    if (!reply->ok) co_return;
    const std::optional<nlohmann::json> json = ParseReply(reply->body);
    if (!json || !json->is_array()) {
        Debug::LogError("Error: the stations reply is not a JSON array");
        co_return;
    }
    // Collected aside, so the member is replaced in one step and never holds half a reply.
    std::vector<Station> found;
    for (const nlohmann::json& element : *json) {
        // Counts accepted stations only, so skipped elements do not use up the cap.
        if (found.size() >= MaxStations) break;
        if (!element.is_object()) continue;
        const auto name = Text(element, "name", MaxNameBytes);
        const auto url = Text(element, "url_resolved", MaxUrlBytes);
        const auto favicon = Text(element, "favicon", MaxUrlBytes);
        const auto codec = Text(element, "codec", MaxCodecBytes);
        const auto votes = element.find("votes");
        // Every member is required here, unlike in a stored list, where a missing one gets a
        // default.
        if (!name || !url || !favicon || !codec || votes == element.end() || !votes->is_number_integer())
            continue;
        // Read as 64 bits and then clamped, so 3000000000 votes become 2147483647 and the station
        // is kept.
        const auto count = votes->get<std::int64_t>();
        constexpr std::int64_t Low = std::numeric_limits<std::int32_t>::min();
        constexpr std::int64_t High = std::numeric_limits<std::int32_t>::max();
        found.push_back(
            {*name, *url, *favicon, *codec, static_cast<std::int32_t>(std::clamp(count, Low, High))});
    }
    stations = std::move(found);
    *ok = true;
}

}  // namespace Orvex
