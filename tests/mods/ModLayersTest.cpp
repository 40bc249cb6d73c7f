/*
 * Covers the layers between a mod's JSON text and the text kept in its file: gzip compression and
 * AES encryption, each switched by an option. Packing compresses first and encrypts second;
 * unpacking goes the other way, and reading a mod then parses the JSON. A failure names the layer
 * it arose in, which tells a wrong key from bad gzip data or bad JSON. Data made by other tools
 * catches mistakes that a round trip would hide, because there both directions could be wrong in
 * the same way.
 */
#include "mods/ModLayers.h"

#include "mods/CompressionExtension.h"
#include "mods/EncryptionExtension.h"
#include "mods/GameKey.h"
#include "mods/ModJson.h"

#include "engine/crypto/Base64.h"
#include "engine/crypto/Gzip.h"
#include "engine/store/Settings.h"

#include <gtest/gtest.h>

#include <string>

namespace Orvex {
namespace {

// The default number of GameKey::Bexmoor. Expected ciphertexts below were made with the openssl
// command-line tool: key = iv = MD5("37104") = 38e20f41eb947ee499f8cf2f9d960c28.
constexpr const char* BexmoorKeyText = "37104";
// 22 characters but 26 bytes in UTF-8, so code that counted characters as bytes would cut the text
// short. Encryption pads the 26 bytes to 32.
constexpr const char* NonAsciiText =
    "Fahrer J\xC3\xBCrgen \xE2\x80\x94 Stra\xC3\x9F"
    "e";

// With an empty settings object loaded, key numbers and the output cap come from the defaults in
// code. Overrides are shared through static calls, so they are cleared after a test to keep them
// from reaching the next one.
class ModLayersTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Settings::LoadFromText("{}")); }
    void TearDown() override { Settings::ClearOverrides(); }
};

TEST_F(ModLayersTest, AesMatchesAnIndependentImplementation) {
    struct Case {
        std::string plain;
        const char* cipher;
        const char* why;
    };
    // Padding adds 1 to 16 bytes: 0 bytes become 16 and 16 become 32. In Base64 that is 24 and 44
    // characters, the lengths of the first two ciphertexts.
    const Case cases[] = {
        {"", "7PHp/gLtd6OL69F94sxQcQ==", "empty text is one block of padding, 24 characters"},
        {"Sixteen chars ok",
         "zAGhgHoHlS3DbsbJlCiMs7JK3OjTVHjx3ISEvY73Rwk=", "a whole block gets a whole block of padding"},
        {NonAsciiText, "BbVA0060zw8R6DrmthIEMMvDTC2PvcsuO1pAeJu8lpM=", "text enters as UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto encrypted = EncryptionExtension::AESEncryption(c.plain, BexmoorKeyText);
        ASSERT_TRUE(encrypted) << encrypted.error;
        // A fixed ciphertext can be expected because key and IV both come from the key text, so
        // the same input gives the same output.
        EXPECT_EQ(encrypted.text, c.cipher);
        const auto decrypted = EncryptionExtension::AESDecryption(c.cipher, BexmoorKeyText);
        ASSERT_TRUE(decrypted) << decrypted.error;
        EXPECT_EQ(decrypted.text, c.plain);
    }
}

TEST_F(ModLayersTest, AesRefusesWhatItCannotDecrypt) {
    struct Case {
        std::string input;
        const char* key;
        const char* why;
    };
    // The first ciphertext is the valid one from the test above, so the key is the only
    // difference. Twenty letters A are valid Base64 for 15 bytes, one short of a block.
    const Case cases[] = {
        {"zAGhgHoHlS3DbsbJlCiMs7JK3OjTVHjx3ISEvY73Rwk=", "52871", "the other game's key"},
        {"not base64 at all", BexmoorKeyText, "not Base64"},
        {"AAAAAAAAAAAAAAAAAAAA", BexmoorKeyText, "15 bytes: not whole blocks"},
        {"", BexmoorKeyText, "no ciphertext"},
        {"{\"name\": \"plain\"}", BexmoorKeyText, "an unencrypted file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto decrypted = EncryptionExtension::AESDecryption(c.input, c.key);
        EXPECT_FALSE(decrypted);
        EXPECT_FALSE(decrypted.error.empty());
        // A failure must not hand out partly decrypted text beside its error.
        EXPECT_TRUE(decrypted.text.empty());
    }
}

TEST_F(ModLayersTest, GzipOfAnotherToolDecodes) {
    // "gzip -9 -N" of a file named greeting.txt: the header carries a name and a time stamp.
    const auto member = Base64::Decode(
        "H4sICFkSMWsCA2dyZWV0aW5nLnR4dADzSM3JyVdIK8rPVUjMyy/JSC1SSK/KLFAoL8osSS2yUji8J+/"
        "w+uTD21IOr+QCAANrC40sAAAA");
    ASSERT_TRUE(member);
    // The decoder has to step over the optional file name in the header. If it assumed the fixed
    // ten-byte header, it would take the name for compressed data.
    const auto text = CompressionExtension::DecompressToString(member.bytes);
    ASSERT_TRUE(text) << text.error;
    EXPECT_EQ(text.text,
              "Hello from another gzip writer: \xC3\xBCn\xC3\xAF"
              "c\xC3\xB6"
              "d\xC3\xA9\n");
}

// Fixes the order of the steps from outside: the gzip bytes become Base64 text before encryption,
// and the ciphertext becomes Base64 again. With both layers on there are thus two Base64 steps,
// and dropping the inner one would make such files unreadable.
TEST_F(ModLayersTest, FileMadeByOtherToolsUnpacks) {
    // gzip -n | base64 | openssl enc -aes-128-cbc | base64, with the Bexmoor key.
    const char* file =
        "9qiK2F+J6sFb9CbWEkfZeD3u6uwakIinCg0PcRclhwUamSxGD2S6CCM/qRXuHmfrI897uHNCHZ/1C27wtW9TBh3h6zsT/"
        "aMbnz8tM7EPb/p0apAyBEuayguekw4YyT/I";
    // The options stand in the order compression, encryption, key text; the first two are both
    // bool, so swapping them would still compile.
    const auto read = ModLayers::ReadMod(file, {true, true, GameKeyText(GameKey::Bexmoor)});
    ASSERT_TRUE(read) << read.error << " / " << read.detail;
    EXPECT_EQ(read.root->name, "Cli \xC3\xA9");
    EXPECT_EQ(read.root->modType, "Map");
}

TEST_F(ModLayersTest, EveryLayerCombinationRoundTrips) {
    ModMain root;
    root.name = NonAsciiText;
    root.modType = "Vehicle";
    for (int i = 0; i < 40; ++i) {
        ModObject object;
        object.uniqueId = "id-" + std::to_string(i);
        object.name = std::string("Teil \xC3\xA4 ") + std::to_string(i);
        root.objects.push_back(object);
    }
    const std::string json = ModJson::Write(root);
    ASSERT_GT(json.size(), 1024u) << "the text must span several decompression chunks";

    for (const bool compression : {false, true}) {
        for (const bool encryption : {false, true}) {
            SCOPED_TRACE(std::string("compression ") + (compression ? "on" : "off") + ", encryption " +
                         (encryption ? "on" : "off"));
            const ModLayers::Options options{compression, encryption, GameKeyText(GameKey::Caldrith)};
            const auto packed = ModLayers::Pack(json, options);
            ASSERT_TRUE(packed) << packed.error;
            if (compression || encryption) {
                // Indented JSON contains line breaks, braces and spaces, and Base64 has none of
                // them. Finding none shows that the text was encoded and not wrapped into lines.
                EXPECT_EQ(packed.text.find_first_of("\n{ "), std::string::npos) << "one line of Base64";
            } else {
                EXPECT_EQ(packed.text, json) << "without layers the file is the indented JSON itself";
            }
            // Unpacking takes the layers from the options, so both directions need the same ones;
            // a later test shows what a mismatch does.
            const auto unpacked = ModLayers::Unpack(packed.text, options);
            ASSERT_TRUE(unpacked) << unpacked.error << " / " << unpacked.detail;
            EXPECT_EQ(unpacked.text, json);
            // Packing twice must give identical text, so the gzip header can't carry a time stamp
            // that changes between calls.
            EXPECT_EQ(ModLayers::Pack(json, options).text, packed.text) << "same text and key, same file";
        }
    }
}

// Empty text does not stay empty inside the layers: gzip still writes a header and a trailer, and
// encryption a block of padding. Zero bytes of output must therefore count as success when
// reading.
TEST_F(ModLayersTest, EmptyTextSurvivesBothLayers) {
    const auto compressed = CompressionExtension::Compress("");
    ASSERT_TRUE(compressed);
    const auto back = CompressionExtension::DecompressToString(compressed.bytes);
    ASSERT_TRUE(back) << back.error;
    EXPECT_EQ(back.text, "");
    const ModLayers::Options options{true, true, BexmoorKeyText};
    const auto unpacked = ModLayers::Unpack(ModLayers::Pack("", options).text, options);
    ASSERT_TRUE(unpacked);
    EXPECT_EQ(unpacked.text, "");
}

TEST_F(ModLayersTest, ReadingWithOtherSettingsFailsInTheRightLayer) {
    const std::string json = ModJson::Write(ModMain{"Mod", "Map", {}, {}, {}, {}, {}});
    const ModLayers::Options bexmoor{true, true, GameKeyText(GameKey::Bexmoor)};
    const std::string file = ModLayers::Pack(json, bexmoor).text;
    const std::string plainGzip = ModLayers::Pack(json, {true, false, ""}).text;

    struct Case {
        std::string file;
        ModLayers::Options reader;
        ModLayer layer;
        const char* error;
        const char* why;
    };
    // The failing layer follows from the order of reading. With both layers on, plain JSON already
    // fails at decryption. An encrypted file read with compression alone gets through Base64, but
    // the bytes are not gzip. With no layers on, gzip text goes straight to the parser. A null
    // error means that the layer is checked and the message is not.
    const Case cases[] = {
        {file,
         {true, true, GameKeyText(GameKey::Caldrith)},
         ModLayer::Encryption,
         "Decryption failed!",
         "another game number"},
        {json, bexmoor, ModLayer::Encryption, "Decryption failed!", "an unencrypted file"},
        {file, {true, false, ""}, ModLayer::Compression, nullptr, "encrypted file read without encryption"},
        {json, {true, false, ""}, ModLayer::Compression, nullptr, "text written without the gzip layer"},
        {"SGVsbG8=", {true, false, ""}, ModLayer::Compression, nullptr, "Base64 that is not gzip"},
        {plainGzip, {false, false, ""}, ModLayer::Json, nullptr, "gzip read as JSON"},
        {"{\"objects\": 3}", {false, false, ""}, ModLayer::Json, nullptr, "JSON that is no mod record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto read = ModLayers::ReadMod(c.file, c.reader);
        EXPECT_FALSE(read);
        EXPECT_FALSE(read.root.has_value()) << "nothing is built from a failed file";
        EXPECT_EQ(read.failedLayer, c.layer) << ModLayerName(read.failedLayer) << ": " << read.detail;
        if (c.error) {
            EXPECT_EQ(read.error, c.error);
        }
        EXPECT_FALSE(read.detail.empty());
    }
}

TEST_F(ModLayersTest, GzipBombIsRefusedAtTheCap) {
    Settings::SetOverride("mods.gzipOutputCapBytes", "1048576");
    // 4194304 characters, four times the cap of 1048576 set above.
    const std::string zeros(4 * 1024 * 1024, '0');
    const ModLayers::Options options{true, false, ""};
    const auto bomb = ModLayers::Pack(zeros, options);
    ASSERT_TRUE(bomb);
    // The packed text has to be far below the cap itself, so that the refusal can come only from
    // counting the output while decompressing.
    ASSERT_LT(bomb.text.size(), 16u * 1024u) << "four megabytes of zeros pack small";

    const auto read = ModLayers::Unpack(bomb.text, options);
    EXPECT_FALSE(read);
    EXPECT_EQ(read.failedLayer, ModLayer::Compression);
    EXPECT_NE(read.detail.find("cap"), std::string::npos) << read.detail;

    // The cap is looked up when it is needed, so clearing the override in the middle of the test
    // already affects the next call.
    Settings::ClearOverrides();
    EXPECT_EQ(CompressionExtension::OutputCapBytes(), 64u * 1024u * 1024u);
    EXPECT_TRUE(ModLayers::Unpack(bomb.text, options)) << "under the default cap the same text unpacks";
}

TEST_F(ModLayersTest, GameKeyNumbersComeFromTheSettings) {
    EXPECT_EQ(GameKeyText(GameKey::Bexmoor), "37104");
    EXPECT_EQ(GameKeyText(GameKey::Caldrith), "52871");
    // An override is given as text and wins over the default.
    Settings::SetOverride("mods.gameKeys.Caldrith", "7");
    EXPECT_EQ(GameKeyText(GameKey::Caldrith), "7");
    EXPECT_EQ(ParseGameKey("Caldrith"), GameKey::Caldrith);
    EXPECT_FALSE(ParseGameKey("caldrith").has_value());
}

// Loads the real settings file. Together with the tests that run on empty settings, this keeps the
// numbers in the file equal to the defaults in code; 67108864 is 64 * 1024 * 1024.
TEST_F(ModLayersTest, ShippedSettingsHoldTheDefaults) {
    ASSERT_TRUE(Settings::Load(std::string(TRUCKGAME_SOURCE_DIR) + "/assets/config/settings.json"));
    EXPECT_EQ(Settings::GetInt("mods.gameKeys.Bexmoor"), 37104);
    EXPECT_EQ(Settings::GetInt("mods.gameKeys.Caldrith"), 52871);
    EXPECT_EQ(Settings::GetInt("mods.gzipOutputCapBytes"), 67108864);
}

}  // namespace
// Runs the three option sets that produce Base64. The set without layers is left out, as its file
// is the JSON text itself.
TEST_F(ModLayersTest, WhiteSpaceAroundTheBase64TextIsIgnored) {
    const std::string json = "{\"name\": \"Edited\"}";
    for (const ModLayers::Options& options :
         {ModLayers::Options{true, true, "37104"}, ModLayers::Options{true, false, ""},
          ModLayers::Options{false, true, "37104"}}) {
        const auto packed = ModLayers::Pack(json, options);
        ASSERT_TRUE(packed);
        for (const std::string& saved :
             {packed.text + "\n", packed.text + "\r\n", "\n " + packed.text + " \t\n"}) {
            const auto read = ModLayers::Unpack(saved, options);
            ASSERT_TRUE(read) << read.error;
            EXPECT_EQ(read.text, json);
        }
    }
}

}  // namespace Orvex
