/*
 * Runs the pack and unpack commands of ModPackTool on small files in a temporary folder of each
 * test and checks the exit status, the messages and the bytes written. Status 0 means done, 1
 * means that the data or a file failed, and 2 means a mistake in the command line. SetUp writes
 * one sample, mod.json, and Run turns the two arguments after the command into paths in that
 * folder. Unpacking with the options used for packing has to give the sample back byte for byte.
 */
#include "app/modpack/ModPackTool.h"

#include "engine/store/Settings.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace Orvex {
namespace {

namespace fs = std::filesystem;

class ModPackToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts from an empty settings object, so that no value loaded by an earlier test takes
        // part. A fatal failure here keeps the test body from running.
        ASSERT_TRUE(Settings::LoadFromText("{}"));
        folder =
            fs::temp_directory_path() / ("modpack-test-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        Write("mod.json", Json);
    }
    void TearDown() override { fs::remove_all(folder); }

    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the tool opens the file. Binary mode keeps the bytes exactly as given.
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    std::string ReadBack(const std::string& name) {
        std::ifstream in(folder / name, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    }
    int Run(std::vector<std::string> arguments) {
        // Only indexes 1 and 2 become paths: 0 is the command and options start at 3. Tests must
        // therefore put both file names before any option, and the size check lets shorter, faulty
        // command lines through unchanged.
        for (size_t i = 1; i < arguments.size() && i < 3; ++i)
            arguments[i] = (folder / arguments[i]).string();
        out.str("");
        err.str("");
        return ModPackTool::Run(arguments, out, err);
    }

    // The name holds a non-ASCII character in UTF-8 and the text has its own spacing, so a round
    // trip that re-encodes or reformats the JSON fails the comparison.
    static constexpr const char* Json =
        "{\n  \"name\": \"Hauler \xC3\xA9\",\n  \"modType\": \"Vehicle\",\n  \"objects\": []\n}";
    fs::path folder;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(ModPackToolTest, PacksAndUnpacksWithEveryLayerChoice) {
    // The empty list is the default, with both layers on. The next two switch off one layer each,
    // and the last two select a game by name and by number.
    const std::vector<std::vector<std::string>> choices = {
        {}, {"--no-compression"}, {"--no-encryption"}, {"--game", "Caldrith"}, {"--game", "123456"}};
    for (const auto& options : choices) {
        std::vector<std::string> pack = {"pack", "mod.json", "mod.qmod"};
        pack.insert(pack.end(), options.begin(), options.end());
        ASSERT_EQ(Run(pack), 0) << err.str();
        EXPECT_NE(ReadBack("mod.qmod"), Json);

        std::vector<std::string> unpack = {"unpack", "mod.qmod", "back.json"};
        unpack.insert(unpack.end(), options.begin(), options.end());
        ASSERT_EQ(Run(unpack), 0) << err.str();
        EXPECT_EQ(ReadBack("back.json"), Json);
    }
    ASSERT_EQ(Run({"pack", "mod.json", "plain.qmod", "--no-compression", "--no-encryption"}), 0);
    EXPECT_EQ(ReadBack("plain.qmod"), Json) << "without layers the file is the JSON";
}

TEST_F(ModPackToolTest, NamesTheLayerThatFailed) {
    ASSERT_EQ(Run({"pack", "mod.json", "mod.qmod"}), 0) << err.str();
    struct Case {
        std::vector<std::string> arguments;
        const char* report;
    };
    // Each case stops at a different point: another game's key fails to decrypt, skipping
    // decryption hands encrypted bytes or bare JSON to the decompressor, skipping both layers
    // hands packed bytes to the JSON parser, and a missing file fails before any layer.
    const Case cases[] = {
        {{"unpack", "mod.qmod", "out.json", "--game", "Caldrith"},
         "the encryption layer failed: Decryption failed!"},
        {{"unpack", "mod.qmod", "out.json", "--no-encryption"}, "the compression layer failed"},
        {{"unpack", "mod.json", "out.json", "--no-encryption"}, "the compression layer failed"},
        {{"unpack", "mod.qmod", "out.json", "--no-encryption", "--no-compression"}, "the json layer failed"},
        {{"unpack", "missing.qmod", "out.json"}, "the file layer failed"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.arguments), 1);
        EXPECT_NE(err.str().find(c.report), std::string::npos) << err.str();
        EXPECT_FALSE(fs::exists(folder / "out.json")) << "a failed unpack writes nothing";
    }
}

TEST_F(ModPackToolTest, WritesThroughALinkAndNeverReplacesADevice) {
    ASSERT_EQ(Run({"pack", "mod.json", "mod.qmod"}), 0) << err.str();
    // A link to /dev/null: a writer that renamed over what it was given would replace the link only.
    fs::create_symlink("/dev/null", folder / "discard.json");
    EXPECT_EQ(Run({"unpack", "mod.qmod", "discard.json"}), 0) << err.str();
    EXPECT_TRUE(fs::is_symlink(folder / "discard.json"));
    // Covers the opposite mistake: a writer that followed the link and then renamed a new file
    // over its target would replace the device itself, given the rights.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    fs::create_directories(folder / "real");
    // The relative target is resolved from the link's own folder, not the working directory. It
    // does not exist yet, so unpack has to create it through the link.
    fs::create_symlink("real/mod.json", folder / "linked.json");
    EXPECT_EQ(Run({"unpack", "mod.qmod", "linked.json"}), 0) << err.str();
    EXPECT_TRUE(fs::is_symlink(folder / "linked.json"));
    EXPECT_EQ(ReadBack("real/mod.json"), Json);

    fs::create_directories(folder / "a-folder");
    EXPECT_EQ(Run({"unpack", "mod.qmod", "a-folder"}), 1);
    EXPECT_NE(err.str().find("is a folder"), std::string::npos) << err.str();
}

TEST_F(ModPackToolTest, RefusesBadInputAndUsage) {
    // This is valid JSON of the wrong shape, so the refusal has to come from checking the records
    // and not from the parser.
    Write("broken.json", "{\"objects\": 5}");
    EXPECT_EQ(Run({"pack", "broken.json", "broken.qmod"}), 1);
    EXPECT_NE(err.str().find("objects: expected an array of records"), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(folder / "broken.qmod"));

    EXPECT_EQ(Run({"pack", "mod.json"}), 2);
    EXPECT_NE(err.str().find("usage: modpack"), std::string::npos) << "a usage error shows the usage";
    for (const char* help : {"--help", "-h"}) {
        EXPECT_EQ(ModPackTool::Run({help}, out, err), 0) << help;
        EXPECT_NE(out.str().find("usage: modpack"), std::string::npos) << "help goes to standard output";
    }
    EXPECT_EQ(Run({"squash", "mod.json", "mod.qmod"}), 2);
    EXPECT_EQ(Run({"pack", "mod.json", "mod.qmod", "--fast"}), 2);
    EXPECT_EQ(Run({"pack", "mod.json", "mod.qmod", "--game", "Nowhere"}), 2);
    // All digits, like the accepted 123456, but more than 32 bits can hold (4294967295).
    EXPECT_EQ(Run({"pack", "mod.json", "mod.qmod", "--game", "99999999999"}), 2);
    EXPECT_FALSE(fs::exists(folder / "mod.qmod"));
}

}  // namespace
}  // namespace Orvex
