#include "engine/services/UrlOpener.h"

#include "tests/engine/services/ServicesTestSupport.h"

class UrlOpenerTest : public ServicesTest {
protected:
    UrlOpenerTest() {
        Settings::SetOverride("services.urlOpener.launch", "false");
        UrlOpener::ClearRecorded();
    }
};

TEST_F(UrlOpenerTest, RefusesEverythingButHttpAndHttpsAddresses) {
    const char* refused[] = {
        "file:///etc/passwd",
        "javascript:alert(1)",
        "JavaScript:alert(1)",
        "mailto:someone@example.com",
        "ftp://example.com/file",
        "http://",
        "https:///path-without-host",
        "https://example.com/a b",
        "https://example.com/\n--new-window",
        "--help",
        "",
    };
    for (const char* url : refused) {
        SCOPED_TRACE(url);
        EXPECT_EQ(UrlOpener::Open(url), UrlOpenResult::Refused);
    }
    EXPECT_TRUE(UrlOpener::Recorded().empty()) << "a refused address must never reach the opener";
    EXPECT_TRUE(Logged("only http and https"));
}

TEST_F(UrlOpenerTest, HeadlessRunsRecordWebAddressesInsteadOfLaunching) {
    EXPECT_EQ(UrlOpener::Open("https://example.com/store?id=1&x=2"), UrlOpenResult::Recorded);
    EXPECT_EQ(UrlOpener::Open("HTTP://example.com"), UrlOpenResult::Recorded);
    EXPECT_EQ(UrlOpener::Recorded(),
              (std::vector<std::string>{"https://example.com/store?id=1&x=2", "HTTP://example.com"}));
}
