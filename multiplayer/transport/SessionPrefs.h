#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace Orvex::MP {

// The three plain preference keys through which a later start of the game can offer to rejoin the
// last session.
//
// - "MultiPlayer-LastConnection": version "~" host "~" port "~" player hash; the empty text after an
//   ordinary disconnect.
// - "MultiPlayer-LastCommunicationTime": Unix seconds of the last data, an integer; the empty text
//   after an ordinary disconnect, which reads as missing.
// - "MultiPlayer-RemovePlayerAfterLeavingSeconds": how long the server keeps a player who left.
class SessionPrefs {
public:
    static constexpr const char* LastConnectionKey = "MultiPlayer-LastConnection";
    static constexpr const char* LastCommunicationTimeKey = "MultiPlayer-LastCommunicationTime";
    static constexpr const char* RemovePlayerAfterLeavingSecondsKey =
        "MultiPlayer-RemovePlayerAfterLeavingSeconds";

    static void StoreLastConnection(const std::string& version, const std::string& host, std::int32_t port,
                                    const std::string& playerHash);
    static void StoreLastCommunicationTime(std::int32_t unixSeconds);
    static void StoreRemovePlayerAfterLeavingSeconds(std::int32_t seconds);
    // An ordinary disconnect: both resume keys become the empty text.
    static void ClearLastConnection();

    static std::string LastConnection();
    // Missing when the key is absent or holds a text (the empty text of a cleared key included).
    static std::optional<std::int32_t> LastCommunicationTime();
    static std::optional<std::int32_t> RemovePlayerAfterLeavingSeconds();
};

}  // namespace Orvex::MP
