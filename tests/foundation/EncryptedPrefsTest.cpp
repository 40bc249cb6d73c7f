/*
 * Checks a preference store that enciphers both the key names and the values before handing them
 * to the plain store underneath. A stored text is the Base64 form of a 16-byte IV followed by
 * AES-256-CBC ciphertext, with the salt serving as the IV. Most tests put a recording store below,
 * so they can look at the raw entries or plant broken ones. The password and salt, the derived
 * keys and the settings are shared by the whole process, so tests close and initialise the store
 * again whenever they need another pair.
 */
#include "foundation/EncryptedPrefs.h"

#include "engine/crypto/Base64.h"
#include "engine/store/Folders.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/Settings.h"
#include "tests/foundation/RecordingPreferenceStore.h"
#include "tests/support/LogRecorder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <unistd.h>

namespace Orvex {
namespace {

// The test pair: 20 printable characters and 16.
constexpr std::string_view Password = "TestPassword-20chars";
constexpr std::string_view Salt = "TestSalt16Bytes!";

// Known answers made outside this code, for the pair above:
//   KEY=$(python3 -c "import hashlib; print(hashlib.pbkdf2_hmac('sha1', b'TestPassword-20chars',
//         b'TestSalt16Bytes!', 555, 32).hex())")      # 3200e2fc...2f74fc
//   IV=$(printf 'TestSalt16Bytes!' | xxd -p)
//   CT=$(printf '%s' "$TEXT" | openssl enc -aes-256-cbc -K $KEY -iv $IV | xxd -p | tr -d '\n')
//   printf '%s%s' "$IV" "$CT" | xxd -r -p | base64 -w0
struct KnownAnswer {
    std::string_view text;
    std::string_view stored;
};
// Tests pick answers by position: 0 is the key name, 1 the value 5 and 5 the text that gets cut,
// so new rows belong at the end. Each text is shorter than 16 bytes and fills one padded block,
// giving 16 + 16 = 32 bytes or 44 Base64 characters. The empty text still gets a whole block of
// padding.
constexpr KnownAnswer KnownAnswers[] = {
    {"Money", "VGVzdFNhbHQxNkJ5dGVzIXIFboJZgQPQQ67+RcOplBQ="},
    {"5", "VGVzdFNhbHQxNkJ5dGVzId8QglmdxJqIJhtp1TUxlDM="},
    {"-12", "VGVzdFNhbHQxNkJ5dGVzIRhqvSSPINU0D30kh/FtYEQ="},
    {"Jos\xC3\xA9", "VGVzdFNhbHQxNkJ5dGVzIYcjdhYiABOfDJJkQUqT9rY="},
    {"", "VGVzdFNhbHQxNkJ5dGVzIYbaHHRk3apFD+rIMiGa0io="},
    {"Energy Time", "VGVzdFNhbHQxNkJ5dGVzIZuS02E5ubjZ/geGF6EF34M="},
};
// "5" under the same password with the salt "OtherSalt16Byte!", made the same way.
constexpr std::string_view FiveUnderOtherSalt = "T3RoZXJTYWx0MTZCeXRlIZkAafNu3mSYzAtjFwla/lM=";
// "Money" under the pair shipped in assets/config/settings.json, made the same way.
constexpr std::string_view MoneyUnderShippedPair = "czRMdC1Ucjljay1HNG1lITbRYpljgxS0xfy2J2QeA+w=";

class EncryptedPrefsTest : public ::testing::Test {
protected:
    // The recording store goes in first, so nothing the test writes reaches the player's real
    // preferences. Closing drops the pair left by an earlier test before this one is set.
    void SetUp() override {
        store = std::make_shared<RecordingPreferenceStore>();
        PlayerPrefs::SetStore(store);
        EncryptedPrefs::CloseForTests();
        EncryptedPrefs::Initialize(Password, Salt);
    }
    void TearDown() override {
        PlayerPrefs::Reopen();
        EncryptedPrefs::CloseForTests();
    }
    // The fallback is not a valid stored form, so a failed encipherment cannot match an expected
    // entry by chance.
    std::string Stored(std::string_view text) { return EncryptedPrefs::Encipher(text).value_or("<none>"); }

    std::shared_ptr<RecordingPreferenceStore> store;
};

TEST_F(EncryptedPrefsTest, EnciphersToTheKnownStoredForm) {
    for (const KnownAnswer& answer : KnownAnswers) {
        SCOPED_TRACE(answer.text);
        EXPECT_EQ(EncryptedPrefs::Encipher(answer.text), std::string(answer.stored));
        EXPECT_EQ(EncryptedPrefs::Decipher(answer.stored), std::string(answer.text));
    }
    EXPECT_EQ(EncryptedPrefs::Decipher(""), "") << "empty stored text is empty text";
}

TEST_F(EncryptedPrefsTest, OpensItselfFromTheShippedSettingsWhenNoOneInitialised) {
    ASSERT_TRUE(Settings::Load(std::filesystem::path(TRUCKGAME_SOURCE_DIR) / "assets/config/settings.json"));
    // Drops the pair that SetUp opened. Without this the next call would go on using it and would
    // not consult the settings.
    EncryptedPrefs::CloseForTests();
    LogRecorder log;
    EXPECT_TRUE(EncryptedPrefs::SetInt("Money", 250));
    EXPECT_TRUE(EncryptedPrefs::IsOpen());
    EXPECT_EQ(EncryptedPrefs::GetInt("Money", 0), 250);
    // The raw entry name proves which pair was used. The value read back above would be right
    // under another pair too.
    EXPECT_EQ(store->entries.count(std::string(MoneyUnderShippedPair)), 1u);
    EXPECT_TRUE(log.warnings.empty()) << "the settings set both, so there is nothing to warn about";
    EXPECT_FALSE(log.AnyContains("Qm7#")) << "the password is never logged";

    // An explicit opener still replaces the pair.
    EncryptedPrefs::Initialize(Password, Salt);
    EXPECT_EQ(Stored("Money"), KnownAnswers[0].stored);
}

TEST_F(EncryptedPrefsTest, WarnsOnceWhenTheSettingsLackThePasswordOrSalt) {
    // One case lacks both values, one lacks the password and one has an empty salt, which counts
    // as missing.
    const char* settings[] = {
        R"({})",
        R"({"profileStore": {"salt": "TestSalt16Bytes!"}})",
        R"({"profileStore": {"password": "TestPassword-20chars", "salt": ""}})",
    };
    for (const char* text : settings) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(Settings::LoadFromText(text));
        // Each case needs a closed store, because the settings are consulted only when the store
        // opens itself. The two reads below then open it once and warn once.
        EncryptedPrefs::CloseForTests();
        LogRecorder log;
        EncryptedPrefs::GetInt("Money", 0);
        EncryptedPrefs::GetInt("Money", 0);
        ASSERT_EQ(log.warnings.size(), 1u);
        EXPECT_NE(log.warnings[0].find("Set Your Own Password & Salt!!!"), std::string::npos);
    }
    // The settings are global and TearDown leaves them alone, so the shipped ones are loaded again
    // for later tests.
    ASSERT_TRUE(Settings::Load(std::filesystem::path(TRUCKGAME_SOURCE_DIR) / "assets/config/settings.json"));
}

TEST_F(EncryptedPrefsTest, OneEntryPerKeyWithKeyAndValueEnciphered) {
    EXPECT_TRUE(EncryptedPrefs::SetInt("Money", 5));
    EXPECT_EQ(EncryptedPrefs::GetInt("Money", 0), 5);
    ASSERT_EQ(store->entries.size(), 1u);
    const auto& [key, value] = *store->entries.begin();
    // Key names are found again only because the same name enciphers to the same text under one
    // pair. A random IV would create a new entry on each write.
    EXPECT_EQ(key, KnownAnswers[0].stored);
    EXPECT_EQ(std::get<std::string>(value), KnownAnswers[1].stored);
    for (const std::string& stored : {key, std::get<std::string>(value)}) {
        const CryptoResult bytes = Base64::Decode(stored);
        ASSERT_TRUE(bytes);
        EXPECT_GE(bytes.bytes.size(), 32u) << "16 IV bytes and at least one block";
        // CBC output comes in whole 16-byte blocks and the IV has 16 bytes too, so the total is a
        // multiple of 16.
        EXPECT_EQ(bytes.bytes.size() % 16, 0u);
    }

    EXPECT_TRUE(EncryptedPrefs::SetInt("Money", 7));
    EXPECT_EQ(store->entries.size(), 1u) << "the same key name enciphers to the same entry";
    EXPECT_EQ(EncryptedPrefs::GetInt("Money"), 7);
}

TEST_F(EncryptedPrefsTest, RoundTripsTextsIntegersAndFloats) {
    // The lengths probe the padding: 16 characters fill a block exactly and need a second one for
    // padding, and 1000 characters take 63 blocks. An empty text must come back as empty, not as
    // the default.
    const std::string texts[] = {"",
                                 "a",
                                 "0123456789abcdef",
                                 "Jos\xC3\xA9 \xF0\x9F\x9A\x9A",
                                 std::string(1000, 'x'),
                                 "12/27/2026 13:45:00"};
    for (const std::string& text : texts) {
        EXPECT_TRUE(EncryptedPrefs::SetString("text", text));
        EXPECT_EQ(EncryptedPrefs::GetString("text", "default"), text);
    }
    // 42 is not among the numbers, so getting the default back would show as a failure.
    for (const int number : {0, 1, -1, 1000000, INT_MAX, INT_MIN}) {
        EXPECT_TRUE(EncryptedPrefs::SetInt("number", number));
        EXPECT_EQ(EncryptedPrefs::GetInt("number", 42), number);
    }
    // The comparison is exact, so the stored text must carry enough digits to restore the same
    // float, 0.1f included.
    for (const float number : {0.0f, 0.1f, -2.5f, 1.0e20f}) {
        EXPECT_TRUE(EncryptedPrefs::SetFloat("real", number));
        EXPECT_EQ(EncryptedPrefs::GetFloat("real", 42.0f), number);
    }
}

TEST_F(EncryptedPrefsTest, MissingKeysGiveTheDefaults) {
    EXPECT_EQ(EncryptedPrefs::GetInt("Energy", 3), 3);
    EXPECT_EQ(EncryptedPrefs::GetInt("Energy"), 0);
    EXPECT_EQ(EncryptedPrefs::GetString("PlayerId"), "");
    EXPECT_EQ(EncryptedPrefs::GetString("PlayerId", "none"), "none");
    EXPECT_FALSE(EncryptedPrefs::HasKey("Energy"));
    // Asking for a key with a default must not create an entry for it.
    EXPECT_TRUE(store->entries.empty()) << "reads write nothing";
}

TEST_F(EncryptedPrefsTest, IntegersParseLikeTheInvariantIntegerParser) {
    struct Case {
        const char* text;
        int expected;
    };
    // Spaces around the number and one sign are accepted. Fractions, trailing letters, hex, a
    // double sign and numbers beyond the int range fall back to the default as a whole, so 12abc
    // does not read as 12. No accepted case equals -1, which keeps the default recognisable.
    const Case cases[] = {
        {"42", 42}, {" 42 ", 42},  {"+7", 7},           {"-7", -7},  {"4.5", -1},
        {"", -1},   {"12abc", -1}, {"99999999999", -1}, {"+-3", -1}, {"0x10", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EncryptedPrefs::SetString("Money", c.text);
        EXPECT_EQ(EncryptedPrefs::GetInt("Money", -1), c.expected);
    }
}

TEST_F(EncryptedPrefsTest, AValueThatDoesNotDecipherReadsAsTheDefaultWithOneError) {
    // Taken while the test pair is active, because the name depends on the password and salt.
    // After the switch below it would be a different entry.
    const std::string key = Stored("Money");
    struct Case {
        const char* why;
        std::string stored;
    };
    // This changes the pair for the whole process, so the test pair must be set again before the
    // cases run.
    const std::string otherPassword = [] {
        EncryptedPrefs::Initialize("AnotherPassword-20ch", Salt);
        return EncryptedPrefs::Encipher("5").value_or("");
    }();
    EncryptedPrefs::Initialize(Password, Salt);
    // 32 bytes less 8 leaves the IV and half a block, which is still valid Base64 but not a whole
    // number of blocks.
    Bytes cut = Base64::Decode(KnownAnswers[5].stored).bytes;
    cut.resize(cut.size() - 8);
    const std::string cutShort = Base64::Encode(cut);
    const Case cases[] = {
        {"not Base64", "plain text!"},
        {"only an IV", Base64::Encode(AsBytes(Salt))},
        {"another password", otherPassword},
        {"ciphertext cut short", cutShort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Written straight into the recording store, past the encipherment, under the name that
        // GetString and GetInt will look up.
        store->entries[key] = c.stored;
        LogRecorder log;
        EXPECT_EQ(EncryptedPrefs::GetString("Money", "fallback"), "fallback");
        EXPECT_EQ(EncryptedPrefs::GetInt("Money", 9), 9);
        EXPECT_EQ(log.errors.size(), 2u) << "one error per read";
        EXPECT_TRUE(log.AnyContains("Decrypt Exception: "));
        EXPECT_TRUE(EncryptedPrefs::HasKey("Money")) << "the entry itself is left alone";
    }
}

TEST_F(EncryptedPrefsTest, DecipheringTakesTheIvFromTheStoredText) {
    // The first 16 bytes of the stored text serve both as the IV and as the salt for deriving the
    // key. Reading a value therefore needs the current password but not the salt it was written
    // under.
    EXPECT_EQ(EncryptedPrefs::Decipher(FiveUnderOtherSalt), "5") << "same password, other salt";
    // An entry written under the other salt is not found by name: key names use the current salt.
    EncryptedPrefs::Initialize(Password, "OtherSalt16Byte!");
    EncryptedPrefs::SetInt("Money", 5);
    EncryptedPrefs::Initialize(Password, Salt);
    EXPECT_FALSE(EncryptedPrefs::HasKey("Money"));
}

TEST_F(EncryptedPrefsTest, DeleteKeyRemovesTheEncipheredEntry) {
    EncryptedPrefs::SetString("RoomId", "abc");
    EncryptedPrefs::SetString("PlayerId", "p-1");
    // The plain store knows the entry only by its enciphered name, so deleting has to encipher the
    // name as well. PlayerId stays until DeleteAll.
    EXPECT_TRUE(EncryptedPrefs::DeleteKey("RoomId"));
    EXPECT_FALSE(EncryptedPrefs::HasKey("RoomId"));
    EXPECT_EQ(store->entries.count(Stored("RoomId")), 0u);
    EXPECT_TRUE(EncryptedPrefs::HasKey("PlayerId"));
    EXPECT_TRUE(EncryptedPrefs::DeleteAll());
    EXPECT_TRUE(store->entries.empty());
}

TEST_F(EncryptedPrefsTest, ASaltThatIsNotSixteenBytesWritesNothing) {
    // Recording starts before Initialize, so an error logged while the pair is set would be
    // counted as well.
    LogRecorder log;
    EncryptedPrefs::Initialize(Password, "short salt");
    // AES takes an IV of exactly 16 bytes, so no key name or value can be enciphered with this
    // salt. Writes return false and the read below gives its default, with one error for all three
    // calls.
    EXPECT_FALSE(EncryptedPrefs::SetInt("Money", 5));
    EXPECT_FALSE(EncryptedPrefs::SetInt("Energy", 5));
    EXPECT_TRUE(store->entries.empty()) << "nothing is written in the clear";
    EXPECT_EQ(EncryptedPrefs::GetInt("Money", 3), 3);
    EXPECT_EQ(log.errors.size(), 1u) << "logged once per pair";
    EXPECT_TRUE(log.AnyContains("Encrypt Exception: "));
    EXPECT_FALSE(log.AnyContains("short salt"));
}

TEST(EncryptedPrefsRestart, ValuesSurviveARestartOfTheProcess) {
    // The process id keeps runs going on at the same time out of each other's folder. This test
    // uses the real file store, not the recording one.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("truckgame-encrypted-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    // The folder must be set before Reopen, so that the plain store opens its file there.
    Folders::SetPersistentData(folder);
    PlayerPrefs::Reopen();
    EncryptedPrefs::CloseForTests();
    EncryptedPrefs::Initialize(Password, Salt);
    EXPECT_TRUE(EncryptedPrefs::SetInt("Money", 1500));
    EXPECT_TRUE(EncryptedPrefs::SetString("PlayerId", "d0c5"));

    // A new process: the plain store reopens its file, the encrypted store its pair and key cache.
    PlayerPrefs::Reopen();
    EncryptedPrefs::CloseForTests();
    EncryptedPrefs::Initialize(Password, Salt);
    EXPECT_EQ(EncryptedPrefs::GetInt("Money"), 1500);
    EXPECT_EQ(EncryptedPrefs::GetString("PlayerId"), "d0c5");

    PlayerPrefs::Reopen();
    EncryptedPrefs::CloseForTests();
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace Orvex
