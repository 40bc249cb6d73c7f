/*
 * Checks the HttpUrl text helpers against fixed pairs of input and output: form encoding,
 * splitting an address into its parts, taking out the host and making the form meant for the log.
 */
#include "engine/net/HttpUrl.h"

#include <gtest/gtest.h>

TEST(HttpUrl, FormEncodingKeepsValuesIntactOnTheWire) {
    struct Case {
        const char* text;
        const char* encoded;
    };
    const Case cases[] = {
        {"Night Haul", "Night+Haul"}, {"a&b=c", "a%26b%3Dc"},   {"50%/100+", "50%25%2F100%2B"},
        {"Zürich", "Z%C3%BCrich"},    {"safe-._*", "safe-._*"}, {"", ""},
    };
    // A space becomes +, so a real + has to become %2B to stay distinct; ü goes out as its two
    // UTF-8 bytes, C3 and BC.
    for (const auto& c : cases) EXPECT_EQ(HttpUrl::FormEncode(c.text), c.encoded) << c.text;
}

TEST(HttpUrl, ReadsHttpAndHttpsAddressesOnly) {
    const auto parts = HttpUrl::Parse("https://Games.Example:8443/sessionList?search=a+b");
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->scheme, "https");
    EXPECT_EQ(parts->port, 8443);
    EXPECT_EQ(parts->path, "/sessionList");
    // The query comes back without its question mark but still encoded: the + is not turned into a
    // space.
    EXPECT_EQ(parts->query, "search=a+b");
    EXPECT_EQ(HttpUrl::Parse("http://example.com")->port, 80);
    EXPECT_EQ(HttpUrl::Parse("http://example.com")->path, "/");
    for (const char* refused :
         {"file:///etc/passwd", "ftp://example.com/", "example.com/status", "", "https://"})
        EXPECT_FALSE(HttpUrl::Parse(refused).has_value()) << refused;
}

TEST(HttpUrl, TheHostOfAnAddressHasNoSchemePortOrPath) {
    EXPECT_EQ(HttpUrl::HostOf("https://games.example:8443/status?game=x"), "games.example");
    EXPECT_EQ(HttpUrl::HostOf("https://[::1]:8443/"), "::1");
    EXPECT_EQ(HttpUrl::HostOf("not an address"), "");
}

TEST(HttpUrl, TheLogFormDropsQueryAndCredentials) {
    EXPECT_EQ(HttpUrl::ForLog("https://games.example/sessionFind?password=secret"),
              "https://games.example/sessionFind");
    EXPECT_EQ(HttpUrl::ForLog("http://user:pw@games.example:8080/a?b"), "http://games.example:8080/a");
    // An address with another scheme is cut down to the scheme name, so its query stays out of the
    // log too.
    EXPECT_EQ(HttpUrl::ForLog("ftp://host/file?x=secret"), "ftp: address");
}
