/*
 * Signs in against an account file in the data folder and checks what the service then exposes.
 * The order matters: Activate has to come before Authenticate, and the answer arrives through a
 * callback in a later frame. Activation and the signed-in player are static state, so the fixture
 * resets them around each test.
 */
#include "engine/services/GamesSignIn.h"

#include <fstream>

#include "tests/engine/services/ServicesTestSupport.h"

class GamesSignInTest : public ServicesTest {
protected:
    // The last test expects a refusal before Activate, which holds only if no activation is left
    // from an earlier test.
    GamesSignInTest() { GamesSignIn::Reset(); }
    ~GamesSignInTest() override { GamesSignIn::Reset(); }

    void WriteAccount(const std::string& json) {
        // An output stream creates the file but not its folder.
        std::filesystem::create_directories(Data());
        std::ofstream(Data() / GamesSignIn::FileName) << json;
    }
    // Gives true or false as answered, and an empty value if no answer came. The callers compare
    // with a filled optional, so a timeout fails even where false is expected.
    std::optional<bool> Authenticate() {
        std::optional<bool> answer;
        GamesSignIn::Authenticate([&](bool success) { answer = success; });
        EXPECT_FALSE(answer.has_value()) << "the answer must come in a later frame";
        PumpUntil([&] { return answer.has_value(); });
        return answer;
    }
};

TEST_F(GamesSignInTest, SignsInWithTheLocalAccount) {
    WriteAccount(R"({"id": "g123", "userName": "Driver", "imageUrl": "https://example.com/a.png"})");
    GamesSignIn::Activate();
    EXPECT_EQ(Authenticate(), std::optional<bool>(true));
    EXPECT_TRUE(GamesSignIn::IsAuthenticated());
    EXPECT_EQ(GamesSignIn::PlayerId(), "g123");
    EXPECT_EQ(GamesSignIn::UserName(), "Driver");
    EXPECT_EQ(GamesSignIn::ImageUrl(), "https://example.com/a.png");
}

TEST_F(GamesSignInTest, FailsCleanlyWithoutAUsableAccount) {
    // A null text stands for having no file at all. The other rows go from text that doesn't parse
    // to valid JSON of the wrong shape.
    const std::pair<const char*, const char*> cases[] = {
        {nullptr, "no account file"},
        {"{\"id\": \"g1\"", "broken JSON"},
        {R"({"id": "", "userName": "Driver"})", "empty id"},
        {R"({"id": 5, "userName": "Driver"})", "id of the wrong type"},
        {R"(["g1", "Driver"])", "not an object"},
    };
    GamesSignIn::Activate();
    for (const auto& [json, why] : cases) {
        SCOPED_TRACE(why);
        // Clears the previous row's account. On the first pass there may be nothing to remove,
        // which is not an error.
        std::filesystem::remove(Data() / GamesSignIn::FileName);
        if (json) WriteAccount(json);
        EXPECT_EQ(Authenticate(), std::optional<bool>(false));
        EXPECT_FALSE(GamesSignIn::IsAuthenticated());
        EXPECT_EQ(GamesSignIn::PlayerId(), "");
        // Two of the rejected accounts do carry the name "Driver"; a failed sign-in must not
        // expose it.
        EXPECT_EQ(GamesSignIn::UserName(), "");
    }
}

TEST_F(GamesSignInTest, AuthenticateBeforeActivateFailsAndUnsafePictureAddressesAreDropped) {
    WriteAccount(R"({"id": "g1", "userName": "Driver", "imageUrl": "file:///etc/passwd"})");
    // The account itself is usable, as the second attempt shows, so this failure is due to the
    // missing Activate. It must not stick once Activate has been called.
    EXPECT_EQ(Authenticate(), std::optional<bool>(false));
    GamesSignIn::Activate();
    EXPECT_EQ(Authenticate(), std::optional<bool>(true));
    // Only the picture address is dropped for its file scheme; the sign-in itself still succeeds.
    EXPECT_EQ(GamesSignIn::ImageUrl(), "");
}
