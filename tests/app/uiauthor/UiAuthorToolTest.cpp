/*
 * Checks what the UI authoring commands do to a scene: marking layouts as views, gathering a
 * window's references into a table, copying them from one layout to the other, validating the
 * table and repairing a pasted source. Each test gets its own temporary scene, runs commands
 * through RunUiAuthor and reads the file back as JSON, so a later command in a test works on what
 * the earlier ones wrote. Exit codes and printed text are checked as well.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/uiauthor/UiAuthorTool.h"
#include "engine/scene/ReflectionContext.h"

namespace {

// A consent window with two layouts: MenuP holds Header/Title and an ItemP; MenuL holds only a
// Header (no Title) and a Button.
const char* const Fixture = R"({"objects": [
 {"name": "UI", "components": [{"type": "UIManager"}], "children": [
  {"name": "Menu", "components": [
    {"type": "ConsentWindow", "fields": {
      "windowName": "Menu",
      "onWindowOpened": [{"target": {"$ref": "UI/Menu", "$component": "ConsentWindow"}, "method": "ToggleWindow"}],
      "acceptButton": {"$ref": "UI/Menu/MenuP/Button", "$component": "Button"},
      "declineButton": {"$ref": "UI/Menu/MenuP/Header/Title", "$component": "Button"}}},
    {"type": "Orvex.CommonReferenceData"}],
   "children": [
    {"name": "MenuP", "children": [
      {"name": "Header", "children": [{"name": "Title"}]},
      {"name": "Button"},
      {"name": "ItemP"}]},
    {"name": "MenuL", "children": [{"name": "Header"}, {"name": "Button"}]}]}]}
]})";

// Holds the scene file of one test and the output of the last command. Object and Table find their
// way by position, so they depend on the order of objects and components in Fixture.
class UiAuthorTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = std::filesystem::temp_directory_path() /
               ("uiauthor-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
        std::ofstream(file) << Fixture;
    }
    void TearDown() override { std::filesystem::remove(file); }

    // The command name has to be the first argument, since the file's path is inserted behind it.
    int Run(std::vector<std::string> args) {
        args.insert(args.begin() + 1, file.string());
        out.str("");
        err.str("");
        return RunUiAuthor(args, out, err);
    }
    Json Read() {
        std::ifstream stream(file);
        return Json::parse(stream);
    }
    // Follows child positions down from UI: {} is UI itself, {0} Menu, {0, 0} MenuP, {0, 1} MenuL
    // and {0, 0, 2} ItemP. The result refers into doc, so a change made through it lands there,
    // but reaches the file only when doc is written back.
    static Json& Object(Json& doc, std::initializer_list<int> childPath) {
        Json* at = &doc["objects"][0];
        for (int i : childPath) at = &(*at)["children"][std::size_t(i)];
        return *at;
    }
    // The fields of Menu's second component, the reference table, as a copy, because the document
    // they come from is local to this call.
    Json Table() {
        Json doc = Read();
        return Object(doc, {0})["components"][1]["fields"];
    }

    std::filesystem::path file;
    std::ostringstream out, err;
};

}  // namespace

TEST_F(UiAuthorTest, ARewrittenFileKeepsItsMode) {
    // Not even the owner may write, so for a user other than root the command has to succeed
    // without opening this file for writing, and still carry the mode over.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    ASSERT_EQ(Run({"add-views", "UI"}), 0) << err.str();
    EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::group_read |
                                                               std::filesystem::perms::others_read)
        << "a read-only scene stays read-only";
    // The file is also readable and whole afterwards, not just present with the right mode.
    EXPECT_TRUE(Read()["objects"].is_array());
}

TEST_F(UiAuthorTest, AddViewsMarksOnlyTheDirectChildrenOfWindows) {
    ASSERT_EQ(Run({"add-views", "UI"}), 0) << err.str();
    Json doc = Read();
    const Json views = Object(doc, {0})["components"][0]["fields"]["views"];
    EXPECT_EQ(views, Json::parse(R"([{"$ref": "UI/Menu/MenuP", "$component": "UIWindowView"},
                                     {"$ref": "UI/Menu/MenuL", "$component": "UIWindowView"}])"));
    // The layouts had no components in the fixture, so the first one is the view just added.
    EXPECT_EQ(Object(doc, {0, 0})["components"][0]["fields"]["orientation"], "Portrait");
    EXPECT_EQ(Object(doc, {0, 1})["components"][0]["fields"]["orientation"], "Landscape");
    // Asks with contains because indexing a missing key on a non-const document would create it.
    EXPECT_FALSE(Object(doc, {0, 0, 2}).contains("components")) << "ItemP's parent carries no window";
    ASSERT_EQ(Run({"add-views", "UI"}), 0);
    // A second run finds both layouts marked already and must not list them twice, so the count
    // stays at 2.
    EXPECT_EQ(Object(doc = Read(), {0})["components"][0]["fields"]["views"].size(), 2u)
        << "marked views are kept";

    ASSERT_EQ(Run({"remove-views", "UI"}), 0);
    doc = Read();
    // Removal empties the lists but keeps them: the window still has a "views" array, and MenuP a
    // "components" array it did not have at the start.
    EXPECT_EQ(Object(doc, {0})["components"][0]["fields"]["views"], Json::array());
    EXPECT_TRUE(Object(doc, {0, 0})["components"].empty());
}

TEST_F(UiAuthorTest, GatherCopyAndValidateBuildBothSides) {
    ASSERT_EQ(Run({"gather", "UI/Menu"}), 0) << err.str();
    Json entries = Table()["references"]["dictionaryList"];
    // The two button references are taken; the window's name and its onWindowOpened event make no
    // entries.
    ASSERT_EQ(entries.size(), 2u) << out.str();
    EXPECT_EQ(entries[0]["Key"], "accept_button");
    EXPECT_EQ(entries[1]["Key"], "decline_button");
    EXPECT_TRUE(entries[0]["Value"]["landscapeReference"].is_null());
    // Entries with a side missing make validate exit 1, although the command itself ran.
    EXPECT_EQ(Run({"validate", "UI/Menu"}), 1) << "only portrait sides after gathering";

    ASSERT_EQ(Run({"copy-right", "UI/Menu", "1"}), 0) << err.str();
    entries = Table()["references"]["dictionaryList"];
    // The path below the layout is kept and the layout exchanged: UI/Menu/MenuP/Button becomes
    // UI/Menu/MenuL/Button. The object must exist there, but it carries no Button component in
    // this fixture and the reference names one all the same.
    EXPECT_EQ(entries[0]["Value"]["landscapeReference"],
              Json::parse(R"({"$ref": "UI/Menu/MenuL/Button", "$component": "Button"})"));
    // Nothing matches Header/Title in MenuL, so this side stays null, and the output says which
    // path was not found.
    EXPECT_TRUE(entries[1]["Value"]["landscapeReference"].is_null()) << "MenuL/Header/Title is missing";
    EXPECT_NE(out.str().find("Header/Title -> not found"), std::string::npos) << out.str();
    // One entry is complete now, but a single missing side is enough to fail, and the output names
    // the entry and the side.
    EXPECT_EQ(Run({"validate", "UI/Menu"}), 1);
    EXPECT_NE(out.str().find("decline_button: no landscapeReference"), std::string::npos);
}

TEST_F(UiAuthorTest, AssetReferencesAreCopiedUnchangedAndListsDoNotCountForValidity) {
    Json doc = Read();
    // Replaces the empty table by hand with one asset entry, which has no layout in its path to
    // exchange, and one list whose sides are empty or hold a null.
    Object(doc, {0})["components"][1]["fields"] = Json::parse(R"({
      "references": {"dictionaryList": [{"Key": "icon", "Value": {
        "portraitReference": {"$asset": "Sprites/Icon"}, "landscapeReference": null}, "index": 0, "isKeyDuplicated": false}]},
      "listReferences": {"dictionaryList": [{"Key": "slots", "Value": {
        "portraitReference": [], "landscapeReference": [null]}, "index": 0, "isKeyDuplicated": false}]}})");
    // Opening the stream truncates the old scene, and the unnamed stream is closed before the
    // command reads the file.
    std::ofstream(file) << doc.dump();
    ASSERT_EQ(Run({"copy-right", "UI/Menu", "1"}), 0) << err.str();
    EXPECT_EQ(Table()["references"]["dictionaryList"][0]["Value"]["landscapeReference"],
              Json::parse(R"({"$asset": "Sprites/Icon"})"));
    // The single entry has both sides after the copy; the list with its null would fail the check
    // if lists were counted.
    EXPECT_EQ(Run({"validate", "UI/Menu"}), 0) << out.str();
}

TEST_F(UiAuthorTest, RefreshTablesAndCommandLineErrors) {
    ASSERT_EQ(Run({"refresh-tables", "UI"}), 0) << err.str();
    Json doc = Read();
    // The empty path means UI itself, whose manager now lists the one table found below it.
    EXPECT_EQ(Object(doc, {})["components"][0]["fields"]["commonReferenceDatas"],
              Json::parse(R"([{"$ref": "UI/Menu", "$component": "Orvex.CommonReferenceData"}])"));
    ASSERT_EQ(Run({"list-components", "UI/Menu"}), 0);
    // One type per line, in the order the components have in the scene.
    EXPECT_EQ(out.str(), "ConsentWindow\nOrvex.CommonReferenceData\n");
    // Exit code 2 stands for a command line that makes no sense, such as the direction "7" or the
    // unknown command "launch"; a proper command whose object does not exist gives 1.
    EXPECT_EQ(Run({"copy-right", "UI/Menu", "7"}), 2);
    EXPECT_EQ(Run({"gather", "UI/Nobody"}), 1);
    EXPECT_EQ(Run({"launch", "UI"}), 2);
    // No temporary file may be left beside the scene after these runs.
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
}

TEST_F(UiAuthorTest, PasteFixPointsAPastedSourceAtItsOwnLayout) {
    Json doc = Read();
    // Builds the state after a paste: the source sits on MenuP while its references still point
    // into MenuL. The entries cover an object both layouts have, an asset, an object neither has,
    // and a list.
    Object(doc, {0, 0})["components"] = Json::parse(R"([{"type": "Orvex.UIReferenceSource", "fields": {
      "_referenceData": {"dictionaryList": [
        {"Key": "title", "Value": {"$ref": "UI/Menu/MenuL/Button", "$component": "Button"}, "index": 0, "isKeyDuplicated": false},
        {"Key": "icon", "Value": {"$asset": "Sprites/Icon"}, "index": 1, "isKeyDuplicated": false},
        {"Key": "gone", "Value": {"$ref": "UI/Menu/MenuL/Footer"}, "index": 2, "isKeyDuplicated": false}]},
      "_listReferenceData": {"dictionaryList": [
        {"Key": "rows", "Value": [{"$ref": "UI/Menu/MenuL/Header"}], "index": 0, "isKeyDuplicated": false}]}}}])");
    std::ofstream(file) << doc.dump();
    ASSERT_EQ(Run({"paste-fix", "UI/Menu/MenuP"}), 0) << err.str();
    doc = Read();
    const Json fields = Object(doc, {0, 0})["components"][0]["fields"];
    const Json& singles = fields["_referenceData"]["dictionaryList"];
    // UI/Menu/MenuL/Button is looked up by its path below the layout, giving UI/Menu/MenuP/Button,
    // and the component name stays.
    EXPECT_EQ(singles[0]["Value"],
              Json::parse(R"({"$ref": "UI/Menu/MenuP/Button", "$component": "Button"})"));
    EXPECT_EQ(singles[1]["Value"], Json::parse(R"({"$asset": "Sprites/Icon"})")) << "assets stay";
    // The entry itself is kept with an empty value, so its key is not lost.
    EXPECT_TRUE(singles[2]["Value"].is_null()) << "no Footer in this layout";
    // List elements are moved over one by one in the same way, and a reference without a component
    // name does not gain one.
    EXPECT_EQ(fields["_listReferenceData"]["dictionaryList"][0]["Value"][0],
              Json::parse(R"({"$ref": "UI/Menu/MenuP/Header"})"));
}
