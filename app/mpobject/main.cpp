// mpobject: a networked object's synchronisation views, headless on a scene file.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "app/toolkit/StandardOutput.h"

#include "DescribeCommand.h"
#include "GameTypes.h"
#include "LikeCommand.h"
#include "MemberCommands.h"
#include "ObjectTool.h"
#include "SelectCommand.h"
#include "app/toolkit/InputFile.h"
#include "app/toolkit/NumberOption.h"
#include "engine/core/Invariant.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneData.h"
#include "engine/store/Folders.h"

namespace {

// Goes to stdout for --help and to stderr for a wrong command line. The options marked as common
// belong to the loop in RunTool, which the word-for-word commands and like never reach, so a new
// option needs both a branch there and a line here.
constexpr const char* Usage =
    "usage: mpobject spec SCENE.json PATH\n"
    "       mpobject stats SCENE.json [--shift X,Y,Z]... [--float] [--no-camera] [--object ID]\n"
    "                [--ready PATH=ID]...\n"
    "       mpobject blend [--channel position|rotation|scale] [--latency MS] [--frame-time S]\n"
    "                [--frames N] [--mode NAME] [--from X,Y,Z] [--to X,Y,Z] [--origin X,Y,Z]\n"
    "       mpobject state SCENE.json OBJECT\n"
    "       mpobject set SCENE.json OBJECT COMPONENT MEMBER VALUE [TYPE]\n"
    "       mpobject describe SCENE.json PATH [--rename NAME] [--parent PATH|--root] [--origin X,Y,Z]\n"
    "       mpobject like PATTERN TEXT\n"
    "       mpobject select SCENE.json\n"
    "       common options (not for state, set, describe, like and select): [--assets DIR] [--data-dir DIR]\n"
    "                [--log]\n"
    "spec prints the effective synchronisation settings of the object at PATH in copy order.\n"
    "stats marks the named objects as known to the server (owned by the local player, server id\n"
    "1), applies the floating-origin shifts in order and prints the \"Stats\" record and its object\n"
    "id. blend runs one channel of a received value frame by frame and prints t, the divider and\n"
    "the transform. state prints the object's rigid-body and spline-follower documents with their\n"
    "hashes and every member's hash in table order; set changes one member by name as a peer's\n"
    "command would, showing a refusal with its reason. describe prints the object's \"GameObject-New\"\n"
    "value and, after an edit, the \"GameObject-Change\" values it causes. like prints whether TEXT\n"
    "matches the selector pattern PATTERN. select runs one scene pass with the scene's object\n"
    "selectors in hierarchy-path order and prints, per selector, the objects it gives a networked\n"
    "object (add) and takes one from (remove), then the registered objects in registration order.\n";

// Gives back the exit status, so a caller can write "return Fail(...)". Status 1 stands for input
// that could not be used or a run that failed, a malformed option value included; a command line
// of the wrong shape gives 2 together with the usage text.
int Fail(const std::string& why) {
    std::fprintf(stderr, "mpobject: %s\n", why.c_str());
    return 1;
}

// The scene file as JSON, or why it cannot be had (a folder, a missing file, not JSON).
Result<nlohmann::json> ReadSceneFile(const std::string& path) {
    const auto text = InputFile::Read(path);
    if (!text) return Result<nlohmann::json>::Failure(text.Error());
    // With exceptions turned off, the parser hands back a discarded value for bad text, which the
    // next line turns into an error naming the path.
    nlohmann::json document = nlohmann::json::parse(text.Value(), nullptr, false);
    if (document.is_discarded()) return Result<nlohmann::json>::Failure(path + " is not JSON");
    return Result<nlohmann::json>::Success(std::move(document));
}

// "state", "set", "describe" and "select" take their words as they stand (a value may begin with "-").
int RunStateCommand(int argc, char** argv) {
    // Reading argv[1] relies on RunTool having checked that a command word exists.
    const bool select = std::string(argv[1]) == "select";
    // The counts include the program name. "mpobject select S.json" is exactly 3 words, while the
    // other three commands need at least an object or path after the scene, as in "mpobject state
    // S.json Door" with 4. Any further limits are left to the command itself.
    if (select ? argc != 3 : argc < 4) {
        std::fputs(Usage, stderr);
        return 2;
    }
    // Added before the scene loads, so warnings and errors raised while loading are shown too.
    // They go to stderr, which keeps stdout for the command's result.
    Debug::AddListener([](const std::string& text, const std::string&, LogType type) {
        if (type != LogType::Log) std::fprintf(stderr, "%s\n", text.c_str());
    });
    // The game types are registered and the engine is reset before LoadScene, so the scene comes
    // into a fresh engine that already knows its component types.
    RegisterGameTypes();
    Engine::Reset();
    const auto document = ReadSceneFile(argv[2]);
    if (!document) return Fail(document.Error());
    const SceneDataResult scene = SceneData::LoadScene(document.Value(), argv[2]);
    if (!scene.Ok()) return Fail(scene.ErrorText());
    // The command word stays in front and the scene path is dropped: "mpobject set S.json Door
    // Body mass 5" passes on {"set", "Door", "Body", "mass", "5"}.
    std::vector<std::string> arguments{argv[1]};
    for (int i = 3; i < argc; ++i) arguments.emplace_back(argv[i]);
    std::ostringstream out;
    // The output is collected first because the stream depends on the status. select is not handed
    // the scene result, since it works on the loaded scenes.
    const int status = select                       ? Orvex::MP::RunSelectCommand(arguments, out)
                       : arguments[0] == "describe" ? Orvex::MP::RunDescribeCommand(scene, arguments, out)
                                                    : Orvex::MP::RunMemberCommand(scene, arguments, out);
    // Only a usage error moves the text to stderr; a command that ends with 1 still has its text
    // printed on stdout.
    std::fputs(out.str().c_str(), status == 2 ? stderr : stdout);
    return status;
}

}  // namespace

namespace {

// Picks the command and returns the exit status. Commands that take their words as they stand
// leave before the option loop; spec, stats and blend share that loop and the engine set-up after
// it.
int RunTool(int argc, char** argv) {
    // The count is tested first, so argv[1] is not read when it is missing. Asking for help is a
    // success with status 0, while giving no command is a usage error with status 2.
    if (argc < 2 || std::string(argv[1]) == "--help") {
        std::fputs(Usage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    const std::string command = argv[1];
    // Must come before the option loop, which would refuse a value such as "-5" as an unknown
    // option.
    if (command == "state" || command == "set" || command == "describe" || command == "select")
        return RunStateCommand(argc, argv);
    if (command == "like") {
        std::ostringstream out;
        // The range starts at argv + 1, so the command word is the first argument here as well. No
        // scene is loaded and the engine is not reset for a pattern match.
        const int status = Orvex::MP::RunLikeCommand(std::vector<std::string>(argv + 1, argv + argc), out);
        std::fputs(out.str().c_str(), status == 2 ? stderr : stdout);
        return status;
    }
    // Checked before the options are read, so a mistyped command is reported as such and not as a
    // bad option.
    if (command != "spec" && command != "stats" && command != "blend") {
        std::fprintf(stderr, "mpobject: unknown command \"%s\"\n%s", command.c_str(), Usage);
        return 2;
    }
    std::vector<std::string> positional;
    MpObject::StatsOptions stats;
    MpObject::BlendOptions blend;
    bool log = false;
    for (int i = 2; i < argc; ++i) {
        const std::string word = argv[i];
        // A valued option as the last word fails its own branch and drops to the final else, which
        // reports it as incomplete. Otherwise the next word is taken whatever it looks like, so
        // "--shift -1,0,0" works.
        const bool hasValue = i + 1 < argc;
        if (word == "--log") {
            log = true;
        } else if ((word == "--assets" || word == "--data-dir") && hasValue) {
            (word == "--assets" ? Folders::SetAssets : Folders::SetPersistentData)(argv[++i]);
        } else if (word == "--float") {
            stats.floatForm = true;
        } else if (word == "--no-camera") {
            stats.camera = false;
        } else if (word == "--shift" && hasValue) {
            const auto shift = NumberOption::Vector(word, argv[++i]);
            if (!shift) return Fail(shift.Error());
            // The option may be repeated, and the shifts keep their command-line order.
            stats.shifts.push_back(shift.Value());
        } else if (word == "--object" && hasValue) {
            const auto id = NumberOption::Whole(word, argv[++i], INT32_MIN, INT32_MAX);
            if (!id) return Fail(id.Error());
            stats.objectServerId = static_cast<std::int32_t>(id.Value());
        } else if (word == "--ready" && hasValue) {
            const std::string text = argv[++i];
            // Splits at the last "=", so a path may contain one itself: "Door=A=3" gives the path
            // "Door=A" and the id 3. A missing "=" and an empty path are both refused.
            const auto equals = text.rfind('=');
            if (equals == std::string::npos || equals == 0) return Fail("--ready takes PATH=SERVERID");
            const auto id =
                NumberOption::Whole("--ready's SERVERID", text.substr(equals + 1), INT32_MIN, INT32_MAX);
            if (!id) return Fail(id.Error());
            stats.ready.push_back({text.substr(0, equals), static_cast<std::int32_t>(id.Value())});
        } else if (word == "--channel" && hasValue) {
            blend.channel = argv[++i];
        } else if (word == "--mode" && hasValue) {
            blend.mode = argv[++i];
        } else if (word == "--latency" && hasValue) {
            const auto ms = NumberOption::Whole(word, argv[++i], 0, 60000);
            if (!ms) return Fail(ms.Error());
            blend.latencyMs = static_cast<int>(ms.Value());
        } else if (word == "--frame-time" && hasValue) {
            const auto seconds = NumberOption::Real(word, argv[++i], 0.0, 1.0);
            if (!seconds) return Fail(seconds.Error());
            blend.frameTime = static_cast<float>(seconds.Value());
        } else if (word == "--frames" && hasValue) {
            const auto n = NumberOption::Whole(word, argv[++i], 0, 100000);
            if (!n) return Fail(n.Error());
            blend.frames = static_cast<int>(n.Value());
        } else if ((word == "--from" || word == "--to" || word == "--origin") && hasValue) {
            const auto v = NumberOption::Vector(word, argv[++i]);
            if (!v) return Fail(v.Error());
            (word == "--from" ? blend.from : word == "--to" ? blend.to : blend.floatingOrigin) = v.Value();
        } else if (!word.empty() && word[0] != '-') {
            positional.push_back(word);
        } else {
            // Reached by an unknown option, by a valued option without its value and by an empty
            // word.
            std::fprintf(stderr, "mpobject: unknown or incomplete option %s\n%s", word.c_str(), Usage);
            return 2;
        }
    }
    // Added after the loop because the listener copies the final value of log. Plain log lines
    // need --log; other types are shown regardless.
    Debug::AddListener([log](const std::string& text, const std::string&, LogType type) {
        if (log || type != LogType::Log) std::fprintf(stderr, "%s\n", text.c_str());
    });
    RegisterGameTypes();
    Engine::Reset();

    // A starting value that gets replaced: the command check above lets through just the three
    // commands handled below.
    Result<std::string> output = Result<std::string>::Failure("");
    if (command == "blend") {
        output = MpObject::Blend(blend);
    } else if (command == "spec" || command == "stats") {
        // spec needs the scene and an object path, stats the scene alone.
        const std::size_t wanted = command == "spec" ? 2 : 1;
        if (positional.size() != wanted) {
            std::fputs(Usage, stderr);
            return 2;
        }
        const auto scene = ReadSceneFile(positional[0]);
        if (!scene) return Fail(scene.Error());
        output = command == "spec" ? MpObject::Spec(scene.Value(), positional[1])
                                   : MpObject::Stats(scene.Value(), stats);
    }
    // A failed result prints its reason on stderr and leaves stdout empty.
    if (!output) return Fail(output.Error());
    std::fputs(output.Value().c_str(), stdout);
    return 0;
}

}  // namespace

// Results that could not be written are a failure of the run.
int main(int argc, char** argv) {
    return StandardOutput::Finish(RunTool(argc, argv), "mpobject");
}
