#include "engine/services/Reachability.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Invariant.h"
#include "engine/services/ReachabilitySampler.h"
#include "engine/store/Settings.h"

namespace {

constexpr std::size_t MaxRouteTableBytes = 1u << 20;
constexpr std::array<std::string_view, 4> CarrierPrefixes = {"wwan", "wwp", "ppp", "rmnet"};

// Reads up to maxBytes. Route tables and interface states are a few hundred bytes: the text grows
// with what is read, never sized to the cap up front.
std::string ReadSmallFile(const char* path, std::size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string text;
    std::array<char, 4096> chunk;
    while (text.size() < maxBytes && in) {
        const std::size_t want = std::min(chunk.size(), maxBytes - text.size());
        in.read(chunk.data(), static_cast<std::streamsize>(want));
        text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    }
    return text;
}

bool InterfaceUp(std::string_view name) {
    // Interface names come from the kernel's own table; refuse anything that could leave /sys/class/net.
    if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..") return false;
    // Trim gives a view: the text it views must outlive the comparison below.
    const std::string text =
        ReadSmallFile(("/sys/class/net/" + std::string(name) + "/operstate").c_str(), 64);
    const auto state = Invariant::Trim(text);
    // Tunnels and some virtual links report "unknown" while passing traffic.
    return state == "up" || state == "unknown";
}

std::vector<std::string> Fields(std::string_view line) {
    std::vector<std::string> fields;
    std::istringstream in{std::string(line)};
    for (std::string field; in >> field;) fields.push_back(field);
    return fields;
}

// Route flags: up (RTF_UP) and not a reject route (RTF_REJECT).
bool UsableRouteFlags(const std::string& hex) {
    unsigned long flags = 0;
    const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), flags, 16);
    if (error != std::errc() || end != hex.data() + hex.size()) return false;
    return (flags & 0x0001) != 0 && (flags & 0x0200) == 0;
}

bool IsCarrier(std::string_view name) {
    for (const auto prefix : CarrierPrefixes) {
        if (name.starts_with(prefix)) return true;
    }
    return false;
}

}  // namespace

NetworkReachability Reachability::FromRouteTables(std::string_view ipv4Routes, std::string_view ipv6Routes,
                                                  bool (*interfaceUp)(std::string_view name)) {
    std::vector<std::string> interfaces;
    // /proc/net/route: Iface Destination Gateway Flags ... Mask; a default route has destination and mask 0.
    for (const auto& line : Invariant::Split(ipv4Routes, '\n')) {
        const auto f = Fields(line);
        if (f.size() < 8 || f[0] == "Iface") continue;
        if (f[1] == "00000000" && f[7] == "00000000" && UsableRouteFlags(f[3])) interfaces.push_back(f[0]);
    }
    // /proc/net/ipv6_route: destination, prefix length, ..., interface last; default is ::/0.
    for (const auto& line : Invariant::Split(ipv6Routes, '\n')) {
        const auto f = Fields(line);
        if (f.size() < 10) continue;
        if (f[0] == std::string(32, '0') && f[1] == "00" && UsableRouteFlags(f[8]) && f.back() != "lo")
            interfaces.push_back(f.back());
    }
    bool carrier = false;
    for (const auto& name : interfaces) {
        if (name == "lo" || !interfaceUp(name)) continue;
        if (!IsCarrier(name)) return NetworkReachability::ReachableViaLocalAreaNetwork;
        carrier = true;
    }
    return carrier ? NetworkReachability::ReachableViaCarrierDataNetwork : NetworkReachability::NotReachable;
}

NetworkReachability Reachability::Current() {
    const auto forced = Settings::GetString("services.reachability");
    if (forced == "none") return NetworkReachability::NotReachable;
    if (forced == "carrier") return NetworkReachability::ReachableViaCarrierDataNetwork;
    if (forced == "local") return NetworkReachability::ReachableViaLocalAreaNetwork;
    static ReachabilitySampler machine(
        [] {
            return FromRouteTables(ReadSmallFile("/proc/net/route", MaxRouteTableBytes),
                                   ReadSmallFile("/proc/net/ipv6_route", MaxRouteTableBytes), &InterfaceUp);
        },
        CheckIntervalSeconds);
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return machine.Get(std::chrono::duration<double>(now).count());
}
