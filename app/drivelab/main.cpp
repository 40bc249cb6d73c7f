// drivelab: drives a truck template in the "World" scene on a test course and prints what happens.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>

#include "GameTypes.h"
#include "app/drivelab/DriveLab.h"
#include "app/toolkit/NumberOption.h"
#include "app/toolkit/StandardOutput.h"
#include "app/toolkit/ToolLog.h"
#include "engine/assets/AssetSystem.h"
#include "engine/core/Invariant.h"
#include "engine/core/Log.h"
#include "engine/store/Folders.h"

namespace {

// Printed to stdout for --help, and to stderr after the reason for a bad command line. The option
// names and limits have to be kept in step with the parsing in RunTool.
constexpr const char* Usage =
    "usage: drivelab TEMPLATE [--course flat|ramp] [--at X,Y,Z] [--heading DEG] [--trailer-kg M]\n"
    "                [--parked X,Y,Z]... [--room check|nocheck] [--pref KEY=VALUE]... [--key-reset KEY]\n"
    "                [--seed N] [--csv FILE [--every N]] [--window [--screenshot FILE.png]]\n"
    "                [--assets DIR] [--data-dir DIR] [--log] STEP...\n"
    "Loads \"World\" on 1/60 s frames, adds the course, spawns the truck template (a resource path or\n"
    "catalogue GUID) as the game spawns its player and runs the steps in order:\n"
    "  frames N | seconds S | engine | throttle X | brake X | steer X | handbrake X | gear D|R|N\n"
    "  power on|off | lift | recover | key NAME | place X,Y,Z YAW [notrailer] | shift X,Y,Z\n"
    "  weather rainy I|clear | couple | uncouple | respawn | until NAME>=V|<=V|=V MAX_S | state\n"
    "  camera | mode NAME | next-camera | orbit-drag DX,DY | scroll N | lock X,Y,Z P,Y,R | spot NAME\n"
    "  push-view [N] | trailer couple|uncouple\n"
    "  panel OP [ARG] | controls OP [ARG] | click PATH | press PATH | release PATH\n"
    "  pad AXIS VALUE | pad-button N down|up | tilt X,Y,Z\n"
    "--trailer-kg couples a three-axle trailer of M kg; --room adds a multiplayer room whose sync\n"
    "layer passes (check) or fails (nocheck) the origin-shift check. --window draws each frame in a\n"
    "window (headless without a display); --screenshot writes the last frame.\n"
    "`until` names: kph, rpm, gear, x, y, z, metres, hill, wrongway.count. Events print as they\n"
    "happen (\"event t=S ...\"); --csv writes one line per N frames. Exit 0 when every step ran, 1\n"
    "when a step failed (the reason on stderr), 2 for a bad command line.\n";

// Reads three comma-separated numbers; a missing comma or a part that does not parse gives an
// empty result.
std::optional<Vector3> Vector(const std::string& text) {
    float v[3];
    std::size_t from = 0;
    for (int i = 0; i < 3; ++i) {
        // The last part runs to the end of the text. For "1,2,3" the parts start at 0, 2 and 4 and
        // end at 1, 3 and 5.
        const std::size_t comma = i < 2 ? text.find(',', from) : text.size();
        if (comma == std::string::npos) return std::nullopt;
        const auto value = Invariant::ParseFloat(std::string_view(text).substr(from, comma - from));
        if (!value) return std::nullopt;
        v[i] = *value;
        from = comma + 1;
    }
    return Vector3(v[0], v[1], v[2]);
}

// Parses the whole command line before it sets anything up for the run, so a bad option ends with
// 2 before the asset system is installed. The result is the exit code.
int RunTool(int argc, char** argv) {
    DriveLab::LabOptions options;
    bool log = false;
    // Returns the exit code as well as printing, so that a failed check can leave with a single
    // return statement.
    const auto usage = [](const std::string& why) {
        std::fprintf(stderr, "drivelab: %s\n%s", why.c_str(), Usage);
        return 2;
    };
    // Declared outside the loop because its final value marks where the steps begin.
    int i = 1;
    for (; i < argc; ++i) {
        const std::string word = argv[i];
        // An option that needs a value but stands last matches none of the branches for it and
        // ends as unexpected, so argv[++i] stays within the arguments.
        const bool hasValue = i + 1 < argc;
        if (word == "--help") {
            std::fputs(Usage, stdout);
            return 0;
        } else if (word == "--log") {
            log = true;
        } else if (word == "--course" && hasValue) {
            options.course = argv[++i];
            if (options.course != "flat" && options.course != "ramp")
                return usage("--course is flat or ramp");
        } else if ((word == "--at" || word == "--parked") && hasValue) {
            const auto at = Vector(argv[++i]);
            if (!at) return usage(word + " takes X,Y,Z");
            // A repeated --at replaces the earlier one, while each --parked adds another truck.
            if (word == "--at")
                options.at = *at;
            else
                options.parked.push_back(*at);
        } else if (word == "--heading" && hasValue) {
            const auto heading = Invariant::ParseFloat(argv[++i]);
            if (!heading) return usage("--heading takes degrees");
            options.heading = *heading;
        } else if (word == "--pref" && hasValue) {
            const std::string pair = argv[++i];
            // Split at the first equals sign, so the value may contain more of them: "a=b=c"
            // stores "b=c" under "a". An empty value is accepted, an empty key is not.
            const auto equals = pair.find('=');
            if (equals == std::string::npos || equals == 0) return usage("--pref takes KEY=VALUE");
            options.prefs.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
        } else if (word == "--trailer-kg" && hasValue) {
            const auto kg = Invariant::ParseFloat(argv[++i]);
            // The negated comparison also refuses NaN, which compares false with everything.
            // Infinity passes it and is caught by isfinite.
            if (!kg || !(*kg > 0.0f) || !std::isfinite(*kg))
                return usage("--trailer-kg takes a mass in kg above 0");
            options.trailerKg = *kg;
        } else if (word == "--room" && hasValue) {
            const std::string room = argv[++i];
            if (room != "check" && room != "nocheck") return usage("--room is check or nocheck");
            // Without --room the option stays empty, which is different from the false stored for
            // nocheck.
            options.roomCheck = room == "check";
        } else if (word == "--window") {
            options.window = true;
        } else if (word == "--screenshot" && hasValue) {
            options.screenshot = argv[++i];
        } else if (word == "--key-reset" && hasValue) {
            options.keyReset = argv[++i];
        } else if ((word == "--seed" || word == "--every") && hasValue) {
            // The interval starts at 1 because it counts frames, while a seed may be negative.
            // Both ranges lie within 32 bits, so the cast to int below loses nothing.
            const auto n = NumberOption::Whole(word, argv[++i], word == "--every" ? 1 : INT32_MIN, INT32_MAX);
            if (!n) return usage(n.Error());
            (word == "--seed" ? options.seed : options.every) = static_cast<int>(n.Value());
        } else if (word == "--csv" && hasValue) {
            options.csv = argv[++i];
        } else if ((word == "--data-dir" || word == "--assets") && hasValue) {
            (word == "--assets" ? Folders::SetAssets : Folders::SetPersistentData)(argv[++i]);
        } else if (word.rfind("--", 0) == 0) {
            // Placed after the known options and before the template, so a mistyped option is
            // reported instead of being taken as a template name.
            return usage("unexpected " + word);
        } else if (options.templatePath.empty()) {
            options.templatePath = word;
        } else {
            // The second plain word starts the steps and ends option parsing. In "truck --seed 3
            // engine state" the loop stops at "engine", and anything after it goes to the steps
            // unread.
            break;
        }
    }
    if (options.templatePath.empty()) return usage("no template");
    // Checked after the loop, since --window may come after --screenshot on the command line.
    if (!options.screenshot.empty() && !options.window) return usage("--screenshot needs --window");
    // With no steps given, i equals argc and the list is empty.
    options.steps.assign(argv + i, argv + argc);
    PrintLogToStderr(log);
    // The asset system and the game's types have to be in place before Run, which loads the scene
    // and spawns the truck from them.
    AssetSystem::Install();
    RegisterGameTypes();
    const Result<void> run = DriveLab::Run(options, std::cout);
    // Flushed before the reason goes to stderr, so that the events come out ahead of it when both
    // streams share a terminal.
    std::cout.flush();
    if (!run) {
        std::fprintf(stderr, "drivelab: %s\n", run.Error().c_str());
        return 1;
    }
    return 0;
}

}  // namespace

// Results that could not be written are a failure of the run.
int main(int argc, char** argv) {
    return StandardOutput::Finish(RunTool(argc, argv), "drivelab");
}
