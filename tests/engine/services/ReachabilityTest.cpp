/*
 * Checks how the kind of network is derived from the text of the system's route tables, how a
 * setting replaces that reading, and how a sampler limits the number of readings. The route tests
 * build table rows by hand and pass in a probe for the interface state, and the sampler test
 * supplies both clock and reading, so neither depends on the machine's network or on real time.
 */
#include "engine/services/Reachability.h"
#include "engine/services/ReachabilitySampler.h"

#include "tests/engine/services/ServicesTestSupport.h"

namespace {

bool AllUp(std::string_view) {
    return true;
}
bool NoneUp(std::string_view) {
    return false;
}

// Column titles of the kernel's IPv4 route table. The parser is given them in each case, so a
// table holding nothing else must count as having no routes.
constexpr const char* Header =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// One tab-separated row in the column order of Header. A destination and mask of all zeros make it
// a default route; flags are hexadecimal, so 0203 is the plain gateway route 0003 with the reject
// bit 0200 added.
std::string Route(const std::string& iface, const char* destination, const char* flags, const char* mask) {
    return iface + "\t" + destination + "\t010200C0\t" + flags + "\t0\t0\t0\t" + mask + "\t0\t0\t0\n";
}

// The IPv6 table has no title row, separates its columns by spaces and names the interface last.
// Destination and prefix length are zero here, which makes the row a default route.
std::string Ipv6Default(const std::string& iface, const char* flags) {
    return "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
           "fd000000000000000000000000000001 00000400 00000002 00000000 " +
           std::string(flags) + "     " + iface + "\n";
}

}  // namespace

TEST(Reachability, KindFollowsTheDefaultRouteAndItsInterface) {
    using R = NetworkReachability;
    struct Case {
        std::string ipv4;
        std::string ipv6;
        // A plain function pointer, so a probe cannot capture anything; AllUp and NoneUp cover
        // both answers.
        bool (*up)(std::string_view);
        R expected;
        const char* why;
    };
    const std::string header = Header;
    // In the case with two default routes the modem is listed first, so the local network cannot
    // win by row order alone.
    const Case cases[] = {
        {header, "", AllUp, R::NotReachable, "no routes at all"},
        {header + Route("eth0", "000200C0", "0001", "00FFFFFF"), "", AllUp, R::NotReachable,
         "local subnet only"},
        {header + Route("eth0", "00000000", "0003", "00000000"), "", AllUp, R::ReachableViaLocalAreaNetwork,
         "wired default route"},
        {header + Route("wlan0", "00000000", "0003", "00000000"), "", NoneUp, R::NotReachable,
         "interface down"},
        {header + Route("eth0", "00000000", "0203", "00000000"), "", AllUp, R::NotReachable, "reject route"},
        {header + Route("wwan0", "00000000", "0003", "00000000"), "", AllUp,
         R::ReachableViaCarrierDataNetwork, "modem"},
        {header + Route("wwan0", "00000000", "0003", "00000000") +
             Route("wlan0", "00000000", "0003", "00000000"),
         "", AllUp, R::ReachableViaLocalAreaNetwork, "a local network wins over the modem"},
        {header, Ipv6Default("eth0", "00000003"), AllUp, R::ReachableViaLocalAreaNetwork,
         "IPv6-only default"},
        {header, Ipv6Default("lo", "00200200"), AllUp, R::NotReachable, "loopback reject default"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Reachability::FromRouteTables(c.ipv4, c.ipv6, c.up), c.expected);
    }
}

TEST(Reachability, SettingOverridesTheMachine) {
    const std::pair<const char*, NetworkReachability> cases[] = {
        {"none", NetworkReachability::NotReachable},
        {"carrier", NetworkReachability::ReachableViaCarrierDataNetwork},
        {"local", NetworkReachability::ReachableViaLocalAreaNetwork},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        Settings::SetOverride("services.reachability", value);
        EXPECT_EQ(Reachability::Current(), expected);
    }
    // This test has no fixture to clean up after it; without this line "local" would stay in force
    // for later tests in the process.
    Settings::ClearOverrides();
}

TEST(ReachabilitySampler, ReadsAtMostOncePerIntervalAndHandsOutTheLastReading) {
    int reads = 0;
    NetworkReachability machine = NetworkReachability::ReachableViaLocalAreaNetwork;
    // The lambda captures by reference, so the later change of `machine` is what the next reading
    // returns.
    ReachabilitySampler sampler(
        [&] {
            ++reads;
            return machine;
        },
        1.0);
    // The last frame falls at 100 + 89/90, about 100.989, just short of the one-second interval
    // that began with the reading at 100.0.
    for (int frame = 0; frame < 90; ++frame) {
        EXPECT_EQ(sampler.Get(100.0 + frame / 90.0), NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    EXPECT_EQ(reads, 1) << "a second of frames reads the machine once";

    machine = NetworkReachability::NotReachable;
    EXPECT_EQ(sampler.Get(100.99), NetworkReachability::ReachableViaLocalAreaNetwork)
        << "inside the interval";
    // Exactly one interval after the reading at 100.0 is already late enough for a new one.
    EXPECT_EQ(sampler.Get(101.0), NetworkReachability::NotReachable) << "a change shows within a second";
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(sampler.Get(50.0), NetworkReachability::NotReachable);
    EXPECT_EQ(reads, 3) << "a clock that went back reads again instead of waiting";
}
