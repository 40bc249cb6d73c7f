// trafficlab: runs the traffic of the "World" scene step by step and prints what it holds.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "app/toolkit/NumberOption.h"
#include "app/toolkit/StandardOutput.h"
#include "app/toolkit/ToolLog.h"
#include "app/trafficlab/StepSyntax.h"
#include "app/trafficlab/TrafficLab.h"
#include "engine/assets/AssetSystem.h"
#include "engine/core/Log.h"
#include "engine/store/Folders.h"
#include "game/GameManager.h"

namespace {

constexpr const char* Usage =
    "usage: trafficlab [--assets DIR] [--data-dir DIR] [--seed N] [--frame-time S] [--window]\n"
    "                  [--screenshot FILE] [--log] STEP...\n"
    "Loads \"World\" headless on a virtual clock (1/60 s frames unless --frame-time), lets the scene's\n"
    "run reach the base, then runs the steps in order and prints key=value lines:\n";

constexpr const char* UsageEnd =
    "--seed seeds the engine's random and the shared generator. --window draws each frame in a window\n"
    "(headless without a display); --screenshot writes the last frame. Exit 0 when every step ran, 1\n"
    "when a step could not run (the reason on stderr), 2 for a bad command line.\n";

void PrintUsage(std::FILE* to) {
    std::fputs(Usage, to);
    std::fputs(TrafficLab::StepSyntax::Help().c_str(), to);
    std::fputs(UsageEnd, to);
}

// Reads the options, sets up the engine's tables and runs the lab. A bad command line returns 2
// before the asset system is installed; a run that fails returns 1 with its reason on stderr.
int RunTool(int argc, char** argv) {
    TrafficLab::LabOptions options;
    bool log = false;
    // Prints the reason ahead of the full usage and hands back exit code 2, so that a caller can
    // report and leave in one return statement.
    const auto usage = [](const std::string& why) {
        std::fprintf(stderr, "trafficlab: %s\n", why.c_str());
        PrintUsage(stderr);
        return 2;
    };
    int i = 1;
    for (; i < argc; ++i) {
        const std::string word = argv[i];
        // An option that needs a value but stands last matches none of the value branches. It
        // falls through to the "--" branch, so a closing "--seed" is reported as "unexpected
        // --seed".
        const bool hasValue = i + 1 < argc;
        if (word == "--help") {
            PrintUsage(stdout);
            return 0;
        } else if (word == "--log") {
            log = true;
        } else if (word == "--window") {
            options.window = true;
        } else if (word == "--screenshot" && hasValue) {
            options.screenshot = argv[++i];
        } else if (word == "--seed" && hasValue) {
            // The upper bound keeps the value within an int, so the cast below loses nothing.
            const auto seed = NumberOption::Whole(word, argv[++i], 0, INT32_MAX);
            if (!seed) return usage(seed.Error());
            options.seed = int(seed.Value());
        } else if (word == "--frame-time" && hasValue) {
            const auto seconds = NumberOption::Real(word, argv[++i], 0.001, 1.0);
            if (!seconds) return usage(seconds.Error());
            options.frameSeconds = float(seconds.Value());
        } else if ((word == "--data-dir" || word == "--assets") && hasValue) {
            (word == "--assets" ? Folders::SetAssets : Folders::SetPersistentData)(argv[++i]);
        } else if (word.rfind("--", 0) == 0) {
            return usage("unexpected " + word);
        } else {
            // The first word that is not an option ends the options and i stays on it. With
            // "--seed 7 A B", i stops at 3 and the steps are A and B; a "--" word after that point
            // goes to the step parser.
            break;
        }
    }
    // Checked after the loop so that the two options may come in either order.
    if (!options.screenshot.empty() && !options.window) return usage("--screenshot needs --window");
    const auto steps = TrafficLab::StepSyntax::Parse(std::vector<std::string>(argv + i, argv + argc));
    if (!steps) return usage(steps.Error());
    if (steps.Value().empty()) return usage("no step");
    options.steps = steps.Value();
    PrintLogToStderr(log);
    // The lab's warnings and errors always show (the scene would switch the log off outside its
    // developer mode); --log adds the plain lines.
    Orvex::GameManager::SetLogSwitchOverridden(true);
    // Assets and types must be in place before Run loads the scene, and the folder options have
    // been applied by now.
    AssetSystem::Install();
    RegisterGameTypes();
    const Result<void> run = TrafficLab::Lab::Run(options, std::cout);
    // Pushes out the results printed so far before a failure's reason goes to stderr.
    std::cout.flush();
    if (!run) {
        std::fprintf(stderr, "trafficlab: %s\n", run.Error().c_str());
        return 1;
    }
    return 0;
}

}  // namespace

// Results that could not be written are a failure of the run.
int main(int argc, char** argv) {
    return StandardOutput::Finish(RunTool(argc, argv), "trafficlab");
}
