/*
 * Builds the limits for one transfer from the settings store, starting from the struct's defaults
 * and replacing a number only when the stored one passes its check. Nothing is cached here, so
 * each Read asks the store again.
 */
#include "engine/net/HttpSettings.h"

#include <cmath>

#include "engine/store/Settings.h"

namespace {

float Seconds(const char* key, float fallback) {
    // A zero, negative or non-finite value gives the fallback, but one above a day is cut to a
    // day: 100000 reads as 86400.
    const double value = Settings::GetDouble(key, fallback);
    if (!std::isfinite(value) || value <= 0.0) return fallback;
    return static_cast<float>(std::fmin(value, 24.0 * 3600.0));
}

// Blanks around entries are trimmed and empty entries dropped: "a, ,b," gives "a" and "b", and an
// empty text gives none.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::size_t end = comma == std::string::npos ? text.size() : comma;
        std::string entry = text.substr(start, end - start);
        const auto first = entry.find_first_not_of(" \t");
        const auto last = entry.find_last_not_of(" \t");
        if (first != std::string::npos) entries.push_back(entry.substr(first, last - first + 1));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return entries;
}

}  // namespace

HttpSettings HttpSettings::Read() {
    HttpSettings settings;
    settings.connectTimeoutSeconds =
        Seconds("net.http.connectTimeoutSeconds", settings.connectTimeoutSeconds);
    settings.stallSeconds = Seconds("net.http.stallSeconds", settings.stallSeconds);
    const long long maxBytes = Settings::GetInt("net.http.maxResponseBytes", 64ll << 20);
    if (maxBytes > 0) settings.maxResponseBytes = static_cast<std::size_t>(maxBytes);
    const long long redirects = Settings::GetInt("net.http.maxRedirects", settings.maxRedirects);
    // 0 is valid and refuses the first redirect; 60 is out of range and keeps the default of 5.
    if (redirects >= 0 && redirects <= 50) settings.maxRedirects = static_cast<int>(redirects);
    const long long transfers = Settings::GetInt("net.http.maxTransfers", settings.maxTransfers);
    if (transfers > 0 && transfers <= 1024) settings.maxTransfers = static_cast<int>(transfers);
    settings.caFile = Settings::GetString("net.tls.caFile");
    settings.resolve = SplitList(Settings::GetString("net.http.resolve"));
    return settings;
}
