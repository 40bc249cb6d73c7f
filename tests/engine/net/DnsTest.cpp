/*
 * Checks that numeric addresses of both families resolve to themselves and that unusable hosts or
 * ports give an empty list with InvalidArgument.
 */
#include "engine/net/Dns.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

TEST(Dns, ResolvesNumericAddressesOfBothFamilies) {
    NetResult result;
    const auto v4 = Dns::Resolve("127.0.0.1", 13, &result);
    ASSERT_TRUE(result.Ok()) << result.message;
    ASSERT_EQ(v4.size(), 1u);
    EXPECT_EQ(v4[0].Family(), AF_INET);
    EXPECT_EQ(v4[0].AddressText(), "127.0.0.1");
    EXPECT_EQ(v4[0].Port(), 13);

    // Brackets, as a URL puts them around an IPv6 address, are accepted and do not appear in the
    // result.
    const auto v6 = Dns::GetHostAddresses("[::1]", &result);
    ASSERT_TRUE(result.Ok()) << result.message;
    EXPECT_EQ(v6, std::vector<std::string>{"::1"});
}

TEST(Dns, RefusesUnusableHostsAndPortsWithoutAskingTheResolver) {
    struct Case {
        std::string host;
        int port;
        const char* why;
    };
    // Each case spoils one argument and keeps the other usable. 254 is one past the longest host
    // name of 253 characters, and 65536 is one past the largest 16-bit port.
    const Case cases[] = {
        {"", 13, "empty host"},
        {"time server", 13, "white space in the host"},
        {"host\nname", 13, "control character"},
        {std::string(254, 'a'), 13, "longer than a host name may be"},
        {"127.0.0.1", 0, "port zero"},
        {"127.0.0.1", 65536, "port past 65535"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        NetResult result;
        EXPECT_TRUE(Dns::Resolve(c.host, c.port, &result).empty());
        EXPECT_EQ(result.status, NetStatus::InvalidArgument);
    }
}
