/*
 * Pins down the exact results of the network helpers: MD5 texts, the byte-list text, the address
 * check and host lookup. Most cases are tables of input and expected output, so a new edge case is
 * one more row. The lookup test is the exception, as it depends on the machine's resolver.
 */
#include "multiplayer/transport/NetUtils.h"

#include <gtest/gtest.h>

#include <vector>

using Orvex::MP::NetUtils;

TEST(NetUtils, Md5IsLowerCaseHexOfTheUtf8Bytes) {
    EXPECT_EQ(NetUtils::Md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(NetUtils::Md5("The quick brown fox jumps over the lazy dog"),
              "9e107d9d372bb6826bd81d3542a419d6");
    // The literal is split before the last letter because "e" is a hex digit and would otherwise
    // be read as part of the \x9F escape.
    const std::string text =
        "Gr\xC3\xBC\xC3\x9F"
        "e";
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    EXPECT_EQ(NetUtils::Md5(text), NetUtils::Md5(std::span<const std::uint8_t>(bytes)));
}

// The first value follows a space but the closing brace does not, and an empty list has no space
// at all. Hex values are upper case without a leading zero, so 10 is written as A.
TEST(NetUtils, ByteArray2StringWritesTheListWithItsOddEnd) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        bool hex;
        const char* expected;
    };
    const Case cases[] = {
        {{1, 2}, false, "new byte[] { 1, 2}"},
        {{}, false, "new byte[] {}"},
        {{}, true, "new byte[] {}"},
        {{255}, false, "new byte[] { 255}"},
        {{0, 10, 171, 255}, true, "new byte[] { 0, A, AB, FF}"},
        {{0, 10, 171, 255}, false, "new byte[] { 0, 10, 171, 255}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NetUtils::ByteArray2String(c.bytes, c.hex), c.expected);
    }
}

TEST(NetUtils, ValidateIPAcceptsAddressTextsOnly) {
    struct Case {
        const char* text;
        bool valid;
    };
    // The refused rows include a part above 255, too few parts, surrounding spaces, brackets and a
    // port: the whole text must be the bare address.
    const Case cases[] = {
        {"127.0.0.1", true},
        {"255.255.255.255", true},
        {"::1", true},
        {"2001:db8::ff00:42:8329", true},
        {"::ffff:192.0.2.1", true},
        {"256.0.0.1", false},
        {"1.2.3", false},
        {"", false},
        {"example.com", false},
        {" 127.0.0.1", false},
        {"127.0.0.1 ", false},
        {"[::1]", false},
        {"1.2.3.4:80", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NetUtils::ValidateIP(c.text), c.valid) << '"' << c.text << '"';
    }
}

TEST(NetUtils, GetHostByNameReturnsAddressTextsUnchanged) {
    for (const char* address : {"192.0.2.7", "2001:db8::1"}) {
        const auto result = NetUtils::GetHostByName(address);
        ASSERT_TRUE(result.Ok()) << address;
        EXPECT_EQ(result.Value(), address);
    }
    const auto local = NetUtils::GetHostByName("localhost");
    ASSERT_TRUE(local.Ok());
    // The machine may answer with an IPv4 or an IPv6 address, so only the form is checked.
    EXPECT_TRUE(NetUtils::ValidateIP(local.Value())) << local.Value();
    // The name contains spaces and ends in the reserved "invalid" domain, so no lookup should find
    // it.
    EXPECT_FALSE(NetUtils::GetHostByName("no such host.invalid").Ok());
}
