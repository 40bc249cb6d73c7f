// worldrun: the world streaming of the game, headless (or in a window), driven step by step by
// a probe truck on the game's real chunks.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ChainSteps.h"
#include "DriveSteps.h"
#include "EngineSteps.h"
#include "GameTypes.h"
#include "RoadsideSteps.h"
#include "RunOptions.h"
#include "SkySteps.h"
#include "StartupCheck.h"
#include "StepTable.h"
#include "ToolText.h"
#include "WorldRun.h"
#include "app/toolkit/NumberOption.h"
#include "app/toolkit/StandardOutput.h"
#include "engine/assets/AssetSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/DesktopBackend.h"
#include "engine/runtime/Engine.h"
#include "engine/store/Folders.h"
#include "game/GameManager.h"
#include "world/SkyTrace.h"

namespace {

constexpr const char* UsageHead =
    "usage: worldrun [--assets DIR] [--data-dir DIR] [--seed N] [--theme NAME] [--duration N]\n"
    "                [--time NAME] [--weather NAME] [--window [--screenshot FILE.png]] [--log] STEP...\n"
    "Stores the run options as the new-game window does (--seed sets world.randomSeed and seeds the\n"
    "shared random draws; themes None, Generic, Mountain, City; duration 0 is an endless route; times\n"
    "Realistic, Day, Night, Dawn, Dusk; weathers Realistic, Clear, Rainy, Foggy, Cloudy, applied at\n"
    "spawn), loads \"World\" as the game does and\n"
    "puts a probe truck at the depot's \"Dealer\"; then runs the steps on 1/60 s frames:\n";
constexpr const char* UsageTail =
    "--window draws each frame in a window (under Xvfb too); --screenshot writes the last one.\n";

// The order of these calls is the order of the usage lines, and it decides which kind is found if
// two groups use one name.
StepTable Steps() {
    StepTable table;
    AddEngineSteps(table);
    AddDriveSteps(table);
    AddChainSteps(table);
    AddSkySteps(table);
    AddRoadsideSteps(table);
    return table;
}

// Exit code 2 stands for a refused command line; a run that started and failed gives 1.
int Refuse(const std::string& reason, const StepTable& table) {
    std::fprintf(stderr, "worldrun: %s\n%s%s%s", reason.c_str(), UsageHead, table.Usage().c_str(), UsageTail);
    return 2;
}

// Reads the whole command line before any engine set-up, so a mistake in a late word is refused
// before a world is loaded. The table stays alive in this function because the parsed steps point
// into it. Returns 0 for help or a complete run, 2 for a refused command line, and 1 for start-up
// problems, a failed run or a screenshot that could not be written.
int RunTool(int argc, char** argv) {
    const StepTable table = Steps();
    std::vector<std::string> words;
    RunOptions options;
    bool log = false;
    bool window = false;
    std::optional<std::filesystem::path> screenshot;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // An option that needs a value but is the last word fails its own branch and ends as an
        // unknown option: "worldrun --seed" reports "unknown option --seed".
        const bool hasValue = i + 1 < argc;
        // Takes effect where it stands, so a bad option before it is refused first.
        if (word == "--help") {
            std::fputs(UsageHead, stdout);
            std::fputs(table.Usage().c_str(), stdout);
            std::fputs(UsageTail, stdout);
            return 0;
        }
        if (word == "--log") {
            log = true;
        } else if (word == "--window") {
            window = true;
        } else if (word == "--screenshot" && hasValue) {
            screenshot = argv[++i];
        } else if ((word == "--assets" || word == "--data-dir") && hasValue) {
            (word == "--assets" ? Folders::SetAssets : Folders::SetPersistentData)(argv[++i]);
        } else if (word == "--seed" && hasValue) {
            // The upper limit is the largest 32-bit int, so the cast for the random generator
            // below keeps the value.
            const auto seed = NumberOption::Whole("--seed", argv[++i], 0, 2147483647);
            if (!seed) return Refuse(seed.Error(), table);
            options.seed = seed.Value();
        } else if (word == "--duration" && hasValue) {
            const auto duration = NumberOption::Whole("--duration", argv[++i], 0, 1000);
            if (!duration) return Refuse(duration.Error(), table);
            options.duration = static_cast<int>(duration.Value());
        } else if (word == "--theme" && hasValue) {
            const auto theme = ToolText::ThemeNamed(argv[++i]);
            if (!theme) return Refuse(std::string("--theme: no theme ") + argv[i], table);
            options.theme = static_cast<int>(*theme);
        } else if ((word == "--time" || word == "--weather") && hasValue) {
            const bool time = word == "--time";
            // Only the chosen side of the conditional runs, so `i` moves on once and argv[i] in
            // the message below is the value just read.
            const auto value = time ? ToolText::TimeNamed(argv[++i]) : ToolText::WeatherNamed(argv[++i]);
            // substr(2) drops the dashes: "--time Noon" gives "--time: no time Noon".
            if (!value) return Refuse(word + ": no " + word.substr(2) + " " + argv[i], table);
            (time ? options.time : options.weather) = *value;
        } else if (word.rfind("--", 0) == 0) {
            // Only two dashes mark an option. A word such as "-5" goes on to the steps, so
            // negative numbers can be arguments.
            return Refuse("unknown option " + word, table);
        } else {
            words.push_back(word);
        }
    }
    // Checked after the loop, so the two options may come in either order.
    if (screenshot && !window) return Refuse("--screenshot needs --window", table);
    std::string error;
    const auto steps = table.Parse(words, error);
    if (!steps) return Refuse(error, table);
    // Warnings and errors always reach stderr, whatever the world's developer switch; --log adds the rest.
    Debug::SetPrintProblemsToConsole(true);
    Debug::SetPrintToConsole(log);
    Orvex::GameManager::SetLogSwitchOverridden(log);
    // Comes after the options, as --assets may have changed the folder. Every problem is printed
    // before the exit, not just the first.
    const auto problems = StartupCheck::Run(Folders::Assets() / "config" / "settings.json");
    for (const auto& problem : problems) std::fprintf(stderr, "worldrun: %s\n", problem.c_str());
    if (!problems.empty()) return 1;
    AssetSystem::Install();
    RegisterGameTypes();
    options.Store();
    // Tests whether a seed was given, not its value, so "--seed 0" seeds too. This comes before
    // the run loads any scene.
    if (options.seed) Random::InitState(static_cast<int>(*options.seed));
    if (window) {
        DesktopBackend::Options backend;
        backend.screenshot = screenshot;
        DesktopBackend::Start(backend);
    }
    bool ok = false;
    {
        // The block ends the run's life, and with it that of its probes, before the backend stops
        // and the engine is reset.
        WorldRun run(stdout);
        ok = run.Run(*steps);
        // Cleared while the run still exists, so no sink set during it is left to be called later.
        Orvex::SkyTrace::SetSink({});
    }
    const std::string screenshotError = DesktopBackend::Stop();
    Engine::Reset();
    // A screenshot that could not be written fails the tool even when all steps ran.
    if (!screenshotError.empty()) {
        std::fprintf(stderr, "worldrun: cannot write the screenshot %s: %s\n", screenshot->c_str(),
                     screenshotError.c_str());
        return 1;
    }
    return ok ? 0 : 1;
}

}  // namespace

// Results that could not be written are a failure of the run.
int main(int argc, char** argv) {
    return StandardOutput::Finish(RunTool(argc, argv), "worldrun");
}
