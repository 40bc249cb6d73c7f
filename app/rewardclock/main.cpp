// rewardclock: drives the menu's daily reward calendar and spin wheel headless, on any UTC date.
#include <cstdio>
#include <string>
#include <vector>
#include "app/toolkit/StandardOutput.h"
#include "app/toolkit/ToolLog.h"

#include "DaytimeStandIn.h"
#include "GameTypes.h"
#include "RewardClock.h"
#include "StartupCheck.h"
#include "app/toolkit/NumberOption.h"
#include "engine/assets/AssetSystem.h"
#include "engine/core/Invariant.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/store/Folders.h"
#include "engine/store/Settings.h"

namespace {

constexpr const char* Usage =
    "usage: rewardclock [--assets DIR] [--data-dir DIR] [--seed N] [--log] STEP...\n"
    "Loads \"Start\" headless (a loopback Daytime stand-in answers the game's time queries) and runs\n"
    "the steps on 1/60 s frames, clicking the real buttons:\n"
    "  at UTC           the network clock reads UTC (e.g. 2031-03-10T09:00:00; 2000 to 2099, the\n"
    "                   years the time service can name); waits for the answer;\n"
    "                   a first step \"at\" is also what the game finds when it starts\n"
    "  seconds S        run S seconds (the calendar notices a new date at its next minute)\n"
    "  open-calendar    press the menu's daily reward button\n"
    "  day N            press day N of the calendar\n"
    "  paid-advert ID   claim the day of reward ID, as the reward layer does after an advert\n"
    "  open-wheel       press the menu's spin wheel button\n"
    "  spin             press SPIN and wait for the award\n"
    "  advert-spin      press the advert spin button (granted at once) and wait for the award\n"
    "  paid-spin        the advert spin as the reward layer starts it, and wait for the award\n"
    "  back             press the back key\n"
    "  state            each day's state, stored keys, spin text, flags, notifications, and the\n"
    "                   snackbars and reward events since the last state\n"
    "--seed N seeds the calendar's order and the wheel's spin times. A step that cannot run exits 1.\n";

}  // namespace

namespace {

int RunTool(int argc, char** argv) {
    std::vector<std::string> words;
    bool log = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--help") {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (word == "--log") {
            log = true;
        } else if ((word == "--assets" || word == "--data-dir") && i + 1 < argc) {
            (word == "--assets" ? Folders::SetAssets : Folders::SetPersistentData)(argv[++i]);
        } else if (word == "--seed" && i + 1 < argc) {
            const std::string seed = argv[++i];
            // The value must fit a signed 32-bit integer, so negative seeds are accepted. Text
            // that is no whole number and a plain 0 get the same message.
            const auto value = NumberOption::Whole(word, seed, INT32_MIN, INT32_MAX);
            if (!value || value.Value() == 0) {
                std::fprintf(stderr, "rewardclock: --seed takes a whole number other than 0\n%s", Usage);
                return 2;
            }
            // Takes effect while the options are still being read, well before the scene and its
            // reward systems exist.
            Settings::SetOverride("rewards.randomSeed", std::to_string(value.Value()));
        } else if (word.rfind("--", 0) == 0) {
            std::fprintf(stderr, "rewardclock: unknown option %s\n%s", word.c_str(), Usage);
            return 2;
        } else {
            // Words without a leading "--" keep their order, and options may stand between them:
            // "open-wheel --log spin" gives the steps "open-wheel" and "spin".
            words.push_back(word);
        }
    }
    std::string error;
    const auto steps = RewardClock::Parse(words, error);
    if (!steps) {
        std::fprintf(stderr, "rewardclock: %s\n%s", error.c_str(), Usage);
        return 2;
    }
    PrintLogToStderr(log);
    // Uses the assets folder as the options left it. All problems are printed before the run is
    // given up, so they can be dealt with together.
    const auto problems = StartupCheck::Run(Folders::Assets() / "config" / "settings.json");
    for (const auto& problem : problems) std::fprintf(stderr, "rewardclock: %s\n", problem.c_str());
    if (!problems.empty()) return 1;
    // Declared before `runner` and therefore destroyed after it, which keeps the runner's
    // reference valid.
    DaytimeStandIn clock;
    if (clock.Port() == 0) {
        std::fputs("rewardclock: no loopback port for the time stand-in\n", stderr);
        return 1;
    }
    AssetSystem::Install();
    RegisterGameTypes();
    RewardClock runner(stdout, clock);
    const bool ok = runner.Run(*steps);
    // Must stay inside this scope: the listeners that Run attached point to `runner`, so the
    // engine is reset while it still exists.
    Engine::Reset();
    return ok ? 0 : 1;
}

}  // namespace

// Results that could not be written are a failure of the run.
int main(int argc, char** argv) {
    return StandardOutput::Finish(RunTool(argc, argv), "rewardclock");
}
