/*
 * Checks which addresses the opener accepts and what it does with them. The fixture turns
 * launching off, so accepted addresses land in a static list that is cleared before each test. One
 * test turns launching on and puts its own xdg-open script first on the search path, to see
 * exactly which arguments a launched program receives.
 */
#include "engine/services/UrlOpener.h"

#include <cstdlib>
#include <fstream>
#include <optional>

#include "tests/engine/services/ServicesTestSupport.h"

class UrlOpenerTest : public ServicesTest {
protected:
    UrlOpenerTest() {
        Settings::SetOverride("services.urlOpener.launch", "false");
        UrlOpener::ClearRecorded();
    }
};

TEST_F(UrlOpenerTest, RefusesEverythingButHttpAndHttpsAddresses) {
    // Covers other schemes in either case, http and https without a host, blanks and line breaks
    // inside an address, text that a command would take for an option, and no text at all.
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
    // The scheme is matched without regard to case, yet the address is recorded as it was written.
    EXPECT_EQ(UrlOpener::Open("HTTP://example.com"), UrlOpenResult::Recorded);
    EXPECT_EQ(UrlOpener::Recorded(),
              (std::vector<std::string>{"https://example.com/store?id=1&x=2", "HTTP://example.com"}));
}

namespace {

// Sets an environment variable for the length of a scope.
class ScopedEnvironment {
public:
    // Stores the pointer to the name, not a copy, so the name must outlive the object; the callers
    // pass literals.
    ScopedEnvironment(const char* name, const std::string& value) : name(name) {
        // Copied into a string before setenv, which may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv(name)) previous = old;
        ::setenv(name, value.c_str(), 1);
    }
    // A variable that was unset is removed again rather than left as an empty value.
    ~ScopedEnvironment() {
        if (previous) {
            ::setenv(name, previous->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

}  // namespace

TEST_F(UrlOpenerTest, LaunchPassesTheAddressAsOneArgumentWithoutAShell) {
    // A stand-in xdg-open first on the search path writes down the arguments it was given.
    const auto bin = root / "bin";
    const auto out = root / "arguments.txt";
    std::filesystem::create_directories(bin);
    // The script writes the argument count and the first argument to a temporary name and then
    // renames it, so the awaited file appears complete and is never read half written.
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string()
                                    << ".tmp'\nmv '" << out.string() << ".tmp' '" << out.string() << "'\n";
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    // The system folders stay on the path because the script itself needs `mv`.
    ScopedEnvironment path("PATH", bin.string() + ":/usr/bin:/bin");
    ScopedEnvironment display("DISPLAY", ":99");
    Settings::SetOverride("services.urlOpener.launch", "true");

    // A shell would split this at the semicolon and run both `id` substitutions. Getting it back
    // unchanged as the single argument shows that none took part.
    const std::string url = "https://example.com/a;b?q=$(id)&r=`id`";
    ASSERT_EQ(UrlOpener::Open(url), UrlOpenResult::Opened);
    ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(out); }));
    std::ifstream in(out);
    std::string count, argument;
    std::getline(in, count);
    std::getline(in, argument);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, url);
    EXPECT_TRUE(UrlOpener::Recorded().empty());
}
