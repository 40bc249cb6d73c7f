/*
 * Writes and reads the preference keys that describe the last connection, the last communication
 * time and how long a departed player is kept. The two integer keys are read through StoredInt,
 * which tells a stored number from a missing or textual value.
 */
#include "multiplayer/transport/SessionPrefs.h"

#include "engine/store/PlayerPrefs.h"

namespace Orvex::MP {

namespace {
// An integer stored under the key; a text (any text) or no value reads as missing.
std::optional<std::int32_t> StoredInt(const char* key) {
    if (!PlayerPrefs::HasKey(key)) return std::nullopt;
    // Two reads with different defaults reveal the stored type: a stored 7 gives 7 and 7, a stored
    // 0 gives 0 and 0, but a text gives 0 and 1 and counts as missing.
    const int a = PlayerPrefs::GetInt(key, 0);
    const int b = PlayerPrefs::GetInt(key, 1);
    if (a != b) return std::nullopt;  // not an integer: each read gave its default
    return a;
}
}  // namespace

void SessionPrefs::StoreLastConnection(const std::string& version, const std::string& host, std::int32_t port,
                                       const std::string& playerHash) {
    PlayerPrefs::SetString(LastConnectionKey,
                           version + "~" + host + "~" + std::to_string(port) + "~" + playerHash);
}

void SessionPrefs::StoreLastCommunicationTime(std::int32_t unixSeconds) {
    PlayerPrefs::SetInt(LastCommunicationTimeKey, unixSeconds);
}

void SessionPrefs::StoreRemovePlayerAfterLeavingSeconds(std::int32_t seconds) {
    PlayerPrefs::SetInt(RemovePlayerAfterLeavingSecondsKey, seconds);
}

void SessionPrefs::ClearLastConnection() {
    PlayerPrefs::SetString(LastConnectionKey, "");
    // Stored as text on purpose of type: StoredInt then reports the time as missing, where an
    // integer 0 would read as a real time.
    PlayerPrefs::SetString(LastCommunicationTimeKey, "");
}

std::string SessionPrefs::LastConnection() {
    return PlayerPrefs::GetString(LastConnectionKey, "");
}

std::optional<std::int32_t> SessionPrefs::LastCommunicationTime() {
    return StoredInt(LastCommunicationTimeKey);
}

std::optional<std::int32_t> SessionPrefs::RemovePlayerAfterLeavingSeconds() {
    return StoredInt(RemovePlayerAfterLeavingSecondsKey);
}

}  // namespace Orvex::MP
