/*
 * Drives ModPackTool::Run inside the test process through exporting a scene to a mod, importing it
 * into another scene, unloading it and the ways these steps fail. Each test works in its own
 * temporary folder and checks the exit status, the text captured in out and err, and often the
 * files left behind. Run clears both streams first, so the checks after it see only the latest
 * command's output. The engine and the settings are global state shared by the tests of one
 * process, so TearDown resets both before it deletes the folder.
 */
#include "app/modpack/ModPackTool.h"

#include "engine/runtime/Engine.h"
#include "engine/store/Folders.h"
#include "engine/store/Settings.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Orvex {
namespace {

namespace fs = std::filesystem;

class ModPackSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel runs apart and the test name keeps the tests of one run
        // apart. Since ids can be reused, the folder is removed first in case an earlier run left
        // one behind.
        folder =
            fs::temp_directory_path() / ("modpack-scene-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        example = fs::path(TRUCKGAME_SOURCE_DIR) / "app" / "modpack" / "example";
        assets = (fs::path(TRUCKGAME_SOURCE_DIR) / "assets").string();
    }
    void TearDown() override {
        Engine::Reset();
        Settings::ClearOverrides();
        fs::remove_all(folder);
    }
    int Run(std::vector<std::string> arguments) {
        // Both options go after the caller's arguments, each followed by its value. The third
        // character tells them apart: it is 'a' in --assets, which gets the source tree's assets,
        // and 'd' in --data-dir, which gets the temporary folder.
        for (const char* option : {"--assets", "--data-dir"})
            arguments.push_back(option), arguments.push_back(option[2] == 'a' ? assets : folder.string());
        out.str({});
        err.str({});
        return ModPackTool::Run(arguments, out, err);
    }
    std::string Path(const char* name) const { return (folder / name).string(); }

    fs::path folder, example;
    std::string assets;
    std::ostringstream out, err;
};

TEST_F(ModPackSceneTest, AModdersFlowExportImportCheckUnload) {
    ASSERT_EQ(
        Run({"export", (example / "ExportScene.json").string(), Path("truck.qmod"), "--name", "Tipper"}), 0)
        << err.str();
    EXPECT_NE(out.str().find("Mod exported successfully"), std::string::npos);

    ASSERT_EQ(Run({"import", Path("truck.qmod"), (example / "ImportScene.json").string(), "--times", "2",
                   "--save", Path("two.json")}),
              0)
        << err.str();
    // The summary adds up both rounds of --times 2, so one import of this mod accounts for 2
    // objects and 5 components.
    EXPECT_NE(out.str().find("objects 4, components 10"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("<color"), std::string::npos) << "the lines are plain text: " << out.str();
    std::ifstream saved(Path("two.json"));
    std::stringstream text;
    text << saved.rdbuf();
    EXPECT_NE(text.str().find("\"Cab\""), std::string::npos);
    EXPECT_NE(text.str().find("7500"), std::string::npos) << "the rigid body's mass came back";
    // The chassis is exported where the scene puts it: no physics step runs before the export.
    const nlohmann::json scene = nlohmann::json::parse(text.str());
    // The indexes follow the saved order: first root object, its first child, that child's first
    // child. The name is asserted before the position is read, so a changed tree stops the test
    // here instead of comparing another object's field.
    const nlohmann::json& chassis = scene["objects"][0]["children"][0]["children"][0];
    ASSERT_EQ(chassis["name"], "Chassis") << chassis.dump();
    EXPECT_EQ(chassis["components"][0]["fields"]["localPosition"]["y"], 0.5) << chassis.dump();

    ASSERT_EQ(Run({"import", Path("truck.qmod"), (example / "ImportScene.json").string(), "--unload",
                   "--save", Path("none.json")}),
              0)
        << err.str();
    std::ifstream after(Path("none.json"));
    std::stringstream afterText;
    afterText << after.rdbuf();
    EXPECT_EQ(afterText.str().find("\"Cab\""), std::string::npos) << "unloading removed the imported tree";
}

// A folder with no mod file in it is a failure with the reason, not an import of nothing.
TEST_F(ModPackSceneTest, AFolderWithoutAModFileExitsOne) {
    fs::create_directories(folder / "empty");
    // The folder holds a file, only not a mod, so the tool has to look at what kind of files are
    // there and not just whether the folder is empty.
    std::ofstream(folder / "empty" / "notes.txt") << "no mod here\n";
    EXPECT_EQ(Run({"import", Path("empty"), (example / "ImportScene.json").string()}), 1);
    EXPECT_NE(err.str().find("modpack: no mod file found in " + Path("empty")), std::string::npos)
        << err.str();
    EXPECT_EQ(out.str().find("objects 0"), std::string::npos) << out.str();
}

// A folder of mods: the summary counts what every file made, not only the last file's records.
TEST_F(ModPackSceneTest, AFolderImportCountsEveryFile) {
    ASSERT_EQ(
        Run({"export", (example / "ExportScene.json").string(), Path("truck.qmod"), "--name", "Tipper"}), 0)
        << err.str();
    fs::create_directories(folder / "mods");
    fs::copy_file(Path("truck.qmod"), folder / "mods" / "first.qmod");
    fs::copy_file(Path("truck.qmod"), folder / "mods" / "second.qmod");
    ASSERT_EQ(
        Run({"import", Path("mods"), (example / "ImportScene.json").string(), "--save", Path("s.json")}), 0)
        << err.str();
    // Two copies of one mod give 2 + 2 objects and 5 + 5 components; counting the last file alone
    // would print 2 and 5.
    EXPECT_NE(out.str().find("objects 4, components 10"), std::string::npos) << out.str();
    // These are the leading digits of 2^64 - 1, which is how a count that drops just below zero
    // prints when it is held in an unsigned 64-bit number.
    EXPECT_EQ(out.str().find("18446744073709"), std::string::npos) << "no reused count below zero";
}

TEST_F(ModPackSceneTest, ABadFileExitsOneWithTheReason) {
    std::ofstream(Path("bad.qmod")) << "this is no mod\n";
    EXPECT_EQ(
        Run({"import", Path("bad.qmod"), (example / "ImportScene.json").string(), "--save", Path("s.json")}),
        1);
    EXPECT_NE(err.str().find("Decryption failed!"), std::string::npos) << err.str();
    // --save was given, so the absent file shows that a failed import ends before anything is
    // saved.
    EXPECT_FALSE(fs::exists(Path("s.json")));
}

TEST_F(ModPackSceneTest, AGzipFailureNamesItsReasonOnce) {
    std::ofstream(Path("plain.qmod")) << "AAECAwQ=\n";  // Base64 of bytes that are no gzip
    EXPECT_EQ(Run({"unpack", Path("plain.qmod"), Path("out.json"), "--no-encryption"}), 1);
    const std::string text = err.str();
    const auto first = text.find("gzip layer failed: ");
    ASSERT_NE(first, std::string::npos) << text;
    // The label is 19 characters long, so the reason starts at first + 19 and runs up to the next
    // bracket or line end. With the label at index 9, it starts at 28. If neither delimiter
    // follows, substr stops at the end of the text.
    const std::string reason = text.substr(first + 19, text.find_first_of("(\n", first) - first - 19);
    ASSERT_FALSE(reason.empty());
    EXPECT_EQ(text.find(reason, first + 19 + reason.size()), std::string::npos) << text;
}

}  // namespace
}  // namespace Orvex
