// The game's start-up checks, run on the real executable: each problem it cannot go on with is
// named on stderr and the game exits 1 before it loads a scene.
#include "SettingRules.h"
#include "engine/store/Settings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare environ.
extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path SourceAssets = fs::path(TRUCKGAME_SOURCE_DIR) / "assets";

// The exit code also stays -1 when the pipe or the spawn fails, so a game that never ran cannot
// pass for one that exited with 0 or 1.
struct Outcome {
    int exitCode = -1;   // -1 when killed by a signal
    std::string output;  // stdout and stderr together
};

// Runs the game with the arguments and extra environment entries ("NAME=value"; a bare "NAME"
// removes that variable).
Outcome RunGame(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {}) {
    // The first argument is also the path given to posix_spawn, which does not search PATH.
    std::vector<std::string> args = {TRUCKGAME_EXE};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<std::string> env, removed;
    for (const std::string& entry : environment)
        (entry.find('=') == std::string::npos ? removed : env).push_back(entry);
    // The test's own entries already stand at the front of env. A name that is also inherited then
    // appears twice, and a lookup that scans from the start finds the test's value.
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (std::find(removed.begin(), removed.end(), name) == removed.end()) env.push_back(text);
    }
    std::vector<char*> argv, envp;
    // argv and envp hold pointers into args and env, so neither vector may change from here until
    // the spawn is done.
    for (auto& a : args) argv.push_back(a.data());
    for (auto& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);

    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both of the child's streams go into one pipe, so a message is found whichever stream it was
    // written to.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t child = 0;
    // posix_spawn returns the error number itself, with 0 for success.
    const int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    Outcome outcome;
    char buffer[4096];
    // The pipe is emptied before waitpid: a child that filled it would block on writing while the
    // parent waited for its exit. The read reports the end once no write end is open, which is why
    // the parent closes its own first; after a failed spawn the loop therefore ends at once.
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        outcome.output.append(buffer, got);
    ::close(pipeFds[0]);
    // Without a child there is nothing to wait for.
    if (spawned != 0) return outcome;
    int status = 0;
    ::waitpid(child, &status, 0);
    // WEXITSTATUS has a meaning only after a normal exit; a child killed by a signal keeps the -1.
    if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
    return outcome;
}

// Gives each test a fresh root folder for the game's data and made-up assets, and removes it when
// the test object is destroyed.
class StartupTest : public ::testing::Test {
protected:
    StartupTest() {
        // mkdtemp replaces the six X's in place, so the string must be writable and end with them,
        // and root is taken from it only after the call.
        std::string pattern = (fs::temp_directory_path() / "truckgame-startup-XXXXXX").string();
        if (::mkdtemp(pattern.data())) root = pattern;
    }
    ~StartupTest() override {
        std::error_code ignored;
        // A test may have taken write permission from this folder; the owner gets it back before
        // the removal. The error_code overloads keep the destructor from throwing, also when a
        // test made no such folder.
        fs::permissions(root / "locked", fs::perms::owner_all, ignored);
        fs::remove_all(root, ignored);
    }
    // An assets folder holding only the given settings text.
    fs::path AssetsWithSettings(const std::string& name, const std::string& settings) const {
        const fs::path assets = root / name;
        fs::create_directories(assets / "config");
        std::ofstream(assets / "config" / "settings.json") << settings;
        return assets;
    }
    fs::path root;
};

TEST_F(StartupTest, ProblemsItCannotGoOnWithAreNamedAndExitOne) {
    std::ofstream(root / "a-file") << "not a folder";
    fs::create_directories(root / "locked");
    // Read and execute without write: the folder can be entered and listed, but no file can be
    // created in it.
    fs::permissions(root / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const std::string data = (root / "data").string();
    const std::string assets = SourceAssets.string();
    struct Case {
        const char* why;
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
        std::string message;
    };
    // The assets folders are written while this list is built, so they exist before the first run.
    // A message is a fragment of the output: "setting timeSource.port (in " stops just before the
    // path, which differs from run to run. /proc/self is a folder that exists but takes no new
    // files, even from root. The settings "{}" are valid JSON, so that run gets as far as the
    // missing scene.
    std::vector<Case> cases = {
        {"data folder is a file", {"--data-dir", (root / "a-file").string()}, {}, "is not a folder"},
        {"data folder under a file",
         {"--data-dir", (root / "a-file" / "d").string()},
         {},
         "cannot be created"},
        {"data folder not writable", {"--data-dir", "/proc/self"}, {}, "cannot be written"},
        {"mistyped environment value",
         {"--data-dir", data},
         {"TRUCKGAME_GAME_FRAMERATE=fast"},
         "setting game.frameRate (the environment variable TRUCKGAME_GAME_FRAMERATE) must be a whole number"},
        {"out-of-range file value",
         {"--data-dir", data, "--assets",
          AssetsWithSettings("port", R"({"timeSource": {"port": 70000}})").string()},
         {},
         "setting timeSource.port (in "},
        {"mistyped file value",
         {"--data-dir", data, "--assets",
          AssetsWithSettings("salt", R"({"profileStore": {"salt": ["a"]}})").string()},
         {},
         "setting profileStore.salt (in "},
        {"settings file that is not JSON",
         {"--data-dir", data, "--assets", AssetsWithSettings("broken", "{\"game\": ").string()},
         {},
         "cannot be used"},
        {"scene Start missing",
         {"--data-dir", data, "--assets", AssetsWithSettings("no-scenes", "{}").string()},
         {},
         "the scene \"Start\" did not load"},
    };
    // Root is not held back by permission bits, so the locked folder would be writable and the
    // case would fail.
    if (::geteuid() != 0) {
        cases.push_back(
            {"data folder locked", {"--data-dir", (root / "locked").string()}, {}, "cannot be written"});
    }
    for (auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Bounds the run: if a check let its problem through, the game would end after two frames
        // and the exit code would show it, instead of running on.
        c.arguments.insert(c.arguments.begin(), {"--frames", "2"});
        // Cases that bring their own assets keep them; the others run on the shipped ones, so that
        // the problem under test is the only one.
        if (std::find(c.arguments.begin(), c.arguments.end(), "--assets") == c.arguments.end()) {
            c.arguments.insert(c.arguments.end(), {"--assets", assets});
        }
        const Outcome outcome = RunGame(c.arguments, c.environment);
        EXPECT_EQ(outcome.exitCode, 1) << outcome.output;
        EXPECT_NE(outcome.output.find(c.message), std::string::npos) << outcome.output;
    }
    // The counter-check: with the same frames, assets and data folder but no problem added, the
    // game must exit 0, so the exits above come from the cases themselves.
    EXPECT_EQ(RunGame({"--frames", "2", "--assets", assets, "--data-dir", data}).exitCode, 0)
        << "the shipped settings start";
}

TEST_F(StartupTest, WithoutADisplayItSaysSoAndHowManyFramesRanHeadless) {
    const std::string data = (root / "data").string();
    const std::vector<std::string> base = {"--frames",   "3", "--assets", SourceAssets.string(),
                                           "--data-dir", data};
    // Both variables are removed, since either could lead the game to a display on the machine
    // that runs the tests.
    const Outcome windowless = RunGame(base, {"DISPLAY", "WAYLAND_DISPLAY"});
    EXPECT_EQ(windowless.exitCode, 0) << windowless.output;
    EXPECT_NE(windowless.output.find("truckgame: no display was found"), std::string::npos)
        << windowless.output;
    EXPECT_NE(windowless.output.find("the game ran headless for 3 frames"), std::string::npos)
        << windowless.output;
    // The same run with headless mode requested: it must succeed too, but without the explanation.
    std::vector<std::string> asked = base;
    asked.push_back("--headless");
    const Outcome headless = RunGame(asked, {"DISPLAY", "WAYLAND_DISPLAY"});
    EXPECT_EQ(headless.exitCode, 0);
    EXPECT_EQ(headless.output.find("ran headless"), std::string::npos) << "asked for: nothing to explain";
}

// A preferences file that exists but cannot be read is no damaged save: the start stops naming the
// file and the reason, and the file stays where it is, for the player to fix.
TEST_F(StartupTest, APreferencesFileThatCannotBeReadStopsTheStartAndStaysInPlace) {
    const fs::path data = root / "data";
    // Creating the inner folder also makes the data folder and prefs.json, the latter as a folder
    // that is not empty.
    fs::create_directories(data / "prefs.json" / "inside");  // a folder in the file's place
    // The order matters: the folder case uses what was just set up, and the permission case then
    // replaces that folder with a file.
    std::vector<std::pair<std::string, std::string>> cases = {
        {"a folder in its place", "not a regular file"}};
    if (::geteuid() != 0) cases.emplace_back("no permission to read it", "Permission denied");
    for (const auto& [why, reason] : cases) {
        SCOPED_TRACE(why);
        // The reason also selects the set-up. The file's text is well-formed JSON, so its
        // permissions are what stands in the way of reading it.
        if (reason == "Permission denied") {
            fs::remove_all(data / "prefs.json");
            std::ofstream(data / "prefs.json") << R"({"format": 1, "ints": {"Money": 1500}})";
            fs::permissions(data / "prefs.json", fs::perms::none);
        }
        const Outcome outcome =
            RunGame({"--frames", "2", "--assets", SourceAssets.string(), "--data-dir", data.string()});
        EXPECT_EQ(outcome.exitCode, 1) << outcome.output;
        EXPECT_NE(outcome.output.find((data / "prefs.json").string()), std::string::npos) << outcome.output;
        EXPECT_NE(outcome.output.find(reason), std::string::npos) << outcome.output;
        EXPECT_TRUE(fs::exists(data / "prefs.json"));
        // Looks through the data folder for a file name containing "damaged", the sign that the
        // preferences had been set aside as a broken save.
        for (const auto& entry : fs::directory_iterator(data))
            EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos)
                << "nothing is moved";
    }
}

// Every key of the shipped settings file, dotted.
void CollectKeys(const nlohmann::json& node, const std::string& prefix, std::set<std::string>& keys) {
    for (const auto& [name, value] : node.items()) {
        // With prefix "game" and name "frameRate" the key is "game.frameRate"; at the top level
        // there is no leading dot.
        const std::string key = prefix.empty() ? name : prefix + "." + name;
        // Only objects are descended into. An array counts as one value under its own key, and an
        // empty object adds no key.
        if (value.is_object()) {
            CollectKeys(value, key, keys);
        } else {
            keys.insert(key);
        }
    }
}

TEST(SettingRules, EveryShippedKeyHasARuleAndPassesIt) {
    std::ifstream in(SourceAssets / "config" / "settings.json");
    // With exceptions turned off, a missing or malformed file gives a discarded value, which the
    // is_object check below reports as a plain test failure.
    const auto json = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(json.is_object());
    std::set<std::string> keys;
    CollectKeys(json, "", keys);
    // What remains after the erasing is shipped without a rule. A rule whose key is not in the
    // file goes unnoticed here, as erasing an absent key does nothing.
    for (const auto& rule : SettingRules::Game()) keys.erase(rule.key);
    // The text after << is evaluated only when the check fails, so begin() is not read from an
    // empty set.
    EXPECT_TRUE(keys.empty()) << "a setting without a rule: " << *keys.begin();

    // Check is given nothing but the rules, so the settings it judges have to be loaded first.
    ASSERT_TRUE(Settings::Load(SourceAssets / "config" / "settings.json"));
    const auto problems = Settings::Check(SettingRules::Game());
    EXPECT_TRUE(problems.empty()) << problems.front();
}

}  // namespace
