/*
 * Checks that the UI authoring commands change a scene file only where they have something to
 * write and leave the rest of its text alone. Each test starts from a small scene in a temporary
 * file, runs commands on it through RunUiAuthor, and then compares either the parsed JSON or the
 * raw text. The last test does the same with a copy of the game's own Start scene, so the shipped
 * file is not written to.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/uiauthor/UiAuthorTool.h"
#include "engine/scene/ReflectionContext.h"

namespace {

// A window whose portrait view carries a reference source, written in the compact style of the
// game's scene files (one object per line, keys in authoring order).
const char* const Fixture = R"({
  "objects": [
    {"name": "UI", "components": [{"type": "UIManager"}], "children": [
      {"name": "Menu", "components": [{"type": "ConsentWindow", "fields": {"windowName": "Menu",
        "acceptButton": {"$ref": "UI/Menu/MenuP/Button", "$component": "Button"},
        "declineButton": {"$ref": "UI/Menu/MenuP/Header", "$component": "Button"}}}],
       "children": [
        {"name": "MenuP", "components": [{"type": "Orvex.UIReferenceSource", "fields": {"_listReferenceData": {"dictionaryList": [
           {"Key": "rows", "Value": [{"$ref": "UI/Menu/MenuP/Button"}, {"$ref": "UI/Menu/MenuP/Header"}, {"$asset": "Sprites/Icon"}], "index": 0, "isKeyDuplicated": false}]}}}],
         "children": [
          {"name": "Header", "components": [{"type": "RectTransform"}]},
          {"name": "Button", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}]}]}]},
    {"name": "Other",   "layer": "UI",   "components": [{"type": "Transform"}]}
  ]
}
)";

// Binary mode keeps line ends as they are, which the byte comparisons need. A file that cannot be
// opened reads as an empty string.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Owns one scene file per test, its name made from the process id and the test's name so that
// parallel runs do not meet, and the two streams the commands write to.
class UiAuthorFormatTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = std::filesystem::temp_directory_path() /
               ("uiauthor-format-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
        std::ofstream(file) << Fixture;
    }
    void TearDown() override { std::filesystem::remove(file); }

    // Puts the scene's path right after the command name, so {"gather-source", "UI/Menu"} becomes
    // command, file, object. args must therefore not be empty. Both streams are emptied first and
    // afterwards hold the text of this command alone.
    int Run(std::vector<std::string> args) {
        args.insert(args.begin() + 1, file.string());
        out.str("");
        err.str("");
        return RunUiAuthor(args, out, err);
    }
    // Reads the file anew on each call and returns the fields of MenuP's first component, found by
    // position: UI, Menu, MenuP. It works only while the file has the shape of Fixture.
    Json Source() {
        const Json doc = Json::parse(ReadText(file));
        return doc["objects"][0]["children"][0]["children"][0]["components"][0]["fields"];
    }

    std::filesystem::path file;
    std::ostringstream out, err;
};

}  // namespace

TEST_F(UiAuthorFormatTest, GatherSourceFillsTheViewsSourceFromTheWindowOnItsParent) {
    ASSERT_EQ(Run({"gather-source", "UI/Menu/MenuP"}), 0) << err.str();
    // The window has three fields, but windowName is plain text; the two references become
    // entries, with acceptButton turned into the key accept_button.
    const Json singles = Source()["_referenceData"]["dictionaryList"];
    ASSERT_EQ(singles.size(), 2u) << out.str();
    EXPECT_EQ(singles[0]["Key"], "accept_button");
    EXPECT_EQ(singles[0]["Value"],
              Json::parse(R"({"$ref": "UI/Menu/MenuP/Button", "$component": "Button"})"));
    EXPECT_EQ(singles[1]["Key"], "decline_button");
    // The scene came with a "rows" list, so gathering replaces what the source held and does not
    // add to it.
    EXPECT_TRUE(Source()["_listReferenceData"]["dictionaryList"].empty()) << "the window has no lists";

    const std::string before = ReadText(file);
    EXPECT_EQ(Run({"gather-source", "UI/Menu"}), 1) << "the menu's parent carries no window";
    // A command that fails must not have touched the file.
    EXPECT_EQ(ReadText(file), before);
}

TEST_F(UiAuthorFormatTest, ListGetComponentsTurnsEachListedObjectIntoItsComponent) {
    ASSERT_EQ(Run({"list-get-components", "UI/Menu/MenuP", "rows", "Button"}), 0) << err.str();
    const Json rows = Source()["_listReferenceData"]["dictionaryList"][0]["Value"];
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], Json::parse(R"({"$ref": "UI/Menu/MenuP/Button", "$component": "Button"})"));
    // An object without the component leaves a null in its place, so the list keeps its length and
    // the other rows their positions.
    EXPECT_TRUE(rows[1].is_null()) << "the header has no button: " << out.str();
    EXPECT_EQ(rows[2], Json::parse(R"({"$asset": "Sprites/Icon"})")) << "assets stay";

    EXPECT_EQ(Run({"list-get-components", "UI/Menu/MenuP", "columns", "Button"}), 1) << "no such list";
    EXPECT_EQ(Run({"list-get-components", "UI/Menu/MenuP", "rows", "Nothing"}), 1) << "no such type";
    // A missing argument gives 2, while a command that is complete but cannot be carried out gives
    // 1.
    EXPECT_EQ(Run({"list-get-components", "UI/Menu/MenuP", "rows"}), 2);
}

TEST_F(UiAuthorFormatTest, ValuesACommandLeavesKeepTheFilesText) {
    ASSERT_EQ(Run({"gather-source", "UI/Menu/MenuP"}), 0) << err.str();
    const std::string text = ReadText(file);
    // Untouched objects keep their lines byte for byte, odd spacing and key order included.
    for (
        const char* line :
        {R"(    {"name": "Other",   "layer": "UI",   "components": [{"type": "Transform"}]})",
         R"(          {"name": "Header", "components": [{"type": "RectTransform"}]},)",
         R"(      {"name": "Menu", "components": [{"type": "ConsentWindow", "fields": {"windowName": "Menu",)"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n---\n" << text;
    // The first 16 characters run from the opening brace over the line break to the bracket after
    // "objects".
    EXPECT_EQ(text.substr(0, 16), std::string(Fixture).substr(0, 16));
    EXPECT_EQ(text.back(), '\n');
    // New text follows the compact style too: on one line, with a space after the colon.
    EXPECT_NE(text.find(R"("_listReferenceData": {"dictionaryList": []})"), std::string::npos)
        << "emptied list";

    // A command that changes nothing leaves the file as it was.
    ASSERT_EQ(Run({"remove-views", "Other"}), 0) << err.str();
    // Other has no views to remove, so the command succeeds and the text must be identical, not
    // merely equal as JSON.
    EXPECT_EQ(ReadText(file), text);
}

TEST_F(UiAuthorFormatTest, TheGamesStartSceneChangesOnlyWhereTheCommandWrites) {
    const std::filesystem::path scene = std::string(TRUCKGAME_SOURCE_DIR) + "/assets/scenes/Start.json";
    const std::string original = ReadText(scene);
    // Overwrites the fixture's scene, so that Run works on the copy.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << original;
    ASSERT_EQ(Run({"refresh-tables", "UIManager"}), 0) << err.str();
    const std::string text = ReadText(file);
    // This offset is found in the original but also holds in the new text, as everything before it
    // has to be equal.
    const std::size_t manager = original.find(R"({"name": "UIManager")");
    ASSERT_NE(manager, std::string::npos);
    EXPECT_EQ(text.substr(0, manager), original.substr(0, manager)) << "every object before it is as it was";
    // The text between the two markers may grow or shrink, so the part after it is compared from
    // the end of the file. This relies on OrientationHandler coming after UIManager in the scene.
    const std::size_t after = original.find(R"({"name": "OrientationHandler")");
    ASSERT_NE(after, std::string::npos);
    const std::string tail = original.substr(after);
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << "and every object after it";
    EXPECT_NE(text.find(R"("commonReferenceDatas": [])"), std::string::npos) << text.substr(manager, 800);
}
