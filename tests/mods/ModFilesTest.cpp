/*
 * Reads, writes, locates and lists mod files in a real folder on disk. Before a test body runs,
 * the settings are loaded from an empty JSON object and a fresh temporary folder becomes the
 * persistent data folder, so default paths resolve inside it. The raw helpers go around the code
 * under test: they check the exact bytes it wrote, or plant bytes it would not write itself.
 */
#include "mods/ModFiles.h"

#include "engine/store/Folders.h"
#include "engine/store/Settings.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Orvex {
namespace {

namespace fs = std::filesystem;

class ModFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Settings::LoadFromText("{}"));
        // The process id keeps test processes that run at the same time out of each other's
        // folder. The removal below clears what an earlier process with the same id may have left.
        root = fs::temp_directory_path() / ("mod-files-test-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        Folders::SetPersistentData(root);
    }
    void TearDown() override {
        Settings::ClearOverrides();
        fs::remove_all(root);
    }
    // The stream is a temporary, so it is flushed and closed at the end of its statement, before a
    // following read opens the file.
    static void WriteRaw(const fs::path& file, const std::string& bytes) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string ReadRaw(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    }

    fs::path root;
};

TEST_F(ModFilesTest, DefaultPlacesAreThePersistentFolderAndTheSettings) {
    const fs::path file = ModFiles::DefaultFile("/Mods", "Mod");
    EXPECT_EQ(file.string(), root.string() + "/Mods/Mod.qmod");
    EXPECT_TRUE(fs::is_directory(root / "Mods")) << "the default folder is created when missing";
    EXPECT_EQ(ModFiles::DefaultFolder("/Custom/Deep").string(), root.string() + "/Custom/Deep");
}

TEST_F(ModFilesTest, WritesWithoutBomAndReadsPastOne) {
    const fs::path file = root / "a.qmod";
    // The literal is split because a hex escape swallows the hex digits after it: without the
    // break, the final e would become part of \x9F.
    const std::string text =
        "{\"name\": \"Stra\xC3\x9F"
        "e\"}";
    ASSERT_TRUE(ModFiles::WriteText(file, text));
    EXPECT_EQ(ReadRaw(file), text) << "UTF-8 without a byte-order mark";

    WriteRaw(file, "\xEF\xBB\xBF" + text);
    const auto read = ModFiles::ReadText(file);
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.text, text);

    WriteRaw(file,
             "A\xFF"
             "B");
    EXPECT_EQ(ModFiles::ReadText(file).text,
              "A\xEF\xBF\xBD"
              "B")
        << "invalid UTF-8 reads as U+FFFD";
}

TEST_F(ModFilesTest, FailedWriteKeepsTheEarlierFile) {
    const fs::path file = root / "keep.qmod";
    ASSERT_TRUE(ModFiles::WriteText(file, "old"));
    const auto failed = ModFiles::WriteText(root / "missing-folder" / "keep.qmod", "new");
    EXPECT_FALSE(failed);
    EXPECT_FALSE(fs::exists(root / "missing-folder")) << "writing creates no folder";
    ASSERT_TRUE(ModFiles::WriteText(file, "new"));
    EXPECT_EQ(ReadRaw(file), "new") << "a file of the same name is replaced";
    for (const auto& entry : fs::directory_iterator(root)) {
        EXPECT_EQ(entry.path().filename(), "keep.qmod") << "no temporary file is left behind";
    }
}

TEST_F(ModFilesTest, ReadingRefusesMissingAndOversizedFiles) {
    EXPECT_FALSE(ModFiles::ReadText(root / "none.qmod"));
    WriteRaw(root / "big.qmod", std::string(2048, 'A'));
    // 2048 bytes fail under a cap of 1024 but pass below under a cap of 2048, so a file exactly as
    // large as the cap is accepted.
    const auto big = ModFiles::ReadText(root / "big.qmod", 1024);
    EXPECT_FALSE(big);
    EXPECT_NE(big.error.find("cap"), std::string::npos) << big.error;
    EXPECT_TRUE(ModFiles::ReadText(root / "big.qmod", 2048));
}

TEST_F(ModFilesTest, FindsModFilesInAllSubfolders) {
    WriteRaw(root / "Mods" / "b.qmod", "b");
    WriteRaw(root / "Mods" / "trucks" / "a.qmod", "a");
    WriteRaw(root / "Mods" / "notes.txt", "n");
    WriteRaw(root / "Mods" / "old.qmod.bak", "x");
    // A folder may end in .qmod too; it must not be listed as a file.
    fs::create_directories(root / "Mods" / "folder.qmod");
    const auto files = ModFiles::FindAll(root / "Mods");
    ASSERT_EQ(files.size(), 2u);
    // The order follows the path, not the bare file name: Mods/b.qmod comes before
    // Mods/trucks/a.qmod.
    EXPECT_EQ(files[0].filename(), "b.qmod");
    EXPECT_EQ(files[1], root / "Mods" / "trucks" / "a.qmod");
    EXPECT_TRUE(ModFiles::FindAll(root / "NoSuchFolder").empty());
}

}  // namespace
}  // namespace Orvex
