#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace Orvex::MP {

// The local player's identity, sent in the handshake and the services requests.
struct ThisPlayerInfo {
    std::int32_t playerServerId = 0;
    std::string platform;
    std::string source;
    std::string deviceType;
    std::string deviceInfo;
    std::string avatar;
    std::string location;  // "lat,lon" of the last location fix
    std::string language;
    std::map<std::string, std::string> social;

    // Absent until the game sets them; a set stores only a text that differs.
    const std::optional<std::string>& id() const { return _id; }
    void SetId(std::optional<std::string> value);
    const std::optional<std::string>& name() const { return _name; }
    void SetName(std::optional<std::string> value);

private:
    std::optional<std::string> _id;
    std::optional<std::string> _name;
};

}  // namespace Orvex::MP
