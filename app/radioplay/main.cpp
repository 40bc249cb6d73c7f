// radioplay: runs the internet radio of "World" headless on the real clock and measures the mix.
#include <cstdio>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "RadioPlay.h"
#include "StartupCheck.h"
#include "app/toolkit/StandardOutput.h"
#include "app/toolkit/ToolLog.h"
#include "engine/assets/AssetSystem.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/store/Folders.h"

namespace {

// Turns the command line into an exit code: options and step words are told apart first, the steps
// are parsed as a whole, and only then is anything of the game set up. Bad usage ends with 2 and
// prints the usage text; a settings problem or a step that cannot run ends with 1. The asset
// system and the game types are installed before the runner, because its Run loads a scene.
constexpr const char* Usage =
    "usage: radioplay [--assets DIR] [--data-dir DIR] [--log] STEP...\n"
    "Loads \"World\" headless, on the game's settings, and runs the steps on frames of the real clock\n"
    "(streams flow in real time) while the mix is rendered:\n"
    "  start            frames until the radio is initialised (at most 10 s)\n"
    "  play, stop, next, previous\n"
    "                   the radio's buttons; play, next and previous wait for the opening\n"
    "  volume V         the volume slider\n"
    "  country CODE     picks that country in the drop-down, as the player does\n"
    "  mode default|custom\n"
    "                   the directory's stations or the player's own\n"
    "  add NAME URL     adds a custom station; remove NAME removes the first of that name\n"
    "  seconds S        runs S seconds\n"
    "  state            mode, countries, the station list, index and station, the flags, the stored\n"
    "                   and applied volume, and the events since the last state\n"
    "  level            the last second of the mix: RMS in dBFS and the strongest frequency\n"
    "The directory is the game-services server (setting multiplayer.serverMainUrl). A step that cannot\n"
    "run exits 1.\n";

int RunTool(int argc, char** argv) {
    std::vector<std::string> words;
    bool log = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--help") {
            std::fputs(Usage, stdout);
            return 0;
        }
        // Both folder options share the next branch: the conditional picks the setter and `++i`
        // consumes the folder. As the last word, `--assets` has no value, misses that branch and
        // is reported as an unknown option.
        if (word == "--log") {
            log = true;
        } else if ((word == "--assets" || word == "--data-dir") && i + 1 < argc) {
            (word == "--assets" ? Folders::SetAssets : Folders::SetPersistentData)(argv[++i]);
        } else if (word.rfind("--", 0) == 0) {
            std::fprintf(stderr, "radioplay: unknown option %s\n%s", word.c_str(), Usage);
            return 2;
        } else {
            words.push_back(word);
        }
    }
    std::string error;
    const auto steps = RadioPlay::Parse(words, error);
    if (!steps) {
        std::fprintf(stderr, "radioplay: %s\n%s", error.c_str(), Usage);
        return 2;
    }
    PrintLogToStderr(log);
    // Has to come after the option loop, since --assets decides which folder the settings are read
    // from.
    const auto problems = StartupCheck::Run(Folders::Assets() / "config" / "settings.json");
    for (const auto& problem : problems) std::fprintf(stderr, "radioplay: %s\n", problem.c_str());
    if (!problems.empty()) return 1;
    AssetSystem::Install();
    RegisterGameTypes();
    RadioPlay runner(stdout);
    const bool ok = runner.Run(*steps);
    // The engine is reset after a failed run too, and while `runner` still exists.
    Engine::Reset();
    return ok ? 0 : 1;
}

}  // namespace

// Results that could not be written are a failure of the run.
int main(int argc, char** argv) {
    return StandardOutput::Finish(RunTool(argc, argv), "radioplay");
}
