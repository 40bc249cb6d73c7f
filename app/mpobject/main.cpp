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
#include "engine/core/Invariant.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneData.h"
#include "engine/store/Folders.h"

namespace {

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

int Fail(const std::string& why) {
    std::fprintf(stderr, "mpobject: %s\n", why.c_str());
    return 1;
}

bool ParseVector(const std::string& text, Vector3& out) {
    const auto a = text.find(',');
    const auto b = a == std::string::npos ? a : text.find(',', a + 1);
    if (b == std::string::npos) return false;
    const auto x = Invariant::ParseFloat(text.substr(0, a));
    const auto y = Invariant::ParseFloat(text.substr(a + 1, b - a - 1));
    const auto z = Invariant::ParseFloat(text.substr(b + 1));
    if (!x || !y || !z) return false;
    out = Vector3(*x, *y, *z);
    return true;
}

// "state", "set", "describe" and "select" take their words as they stand (a value may begin with "-").
int RunStateCommand(int argc, char** argv) {
    const bool select = std::string(argv[1]) == "select";
    if (select ? argc != 3 : argc < 4) {
        std::fputs(Usage, stderr);
        return 2;
    }
    Debug::AddListener([](const std::string& text, const std::string&, LogType type) {
        if (type != LogType::Log) std::fprintf(stderr, "%s\n", text.c_str());
    });
    RegisterGameTypes();
    Engine::Reset();
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) return Fail(std::string("cannot read ") + argv[2]);
    const nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    if (document.is_discarded()) return Fail(std::string(argv[2]) + " is not JSON");
    const SceneDataResult scene = SceneData::LoadScene(document, argv[2]);
    if (!scene.Ok()) return Fail(scene.ErrorText());
    std::vector<std::string> arguments{argv[1]};
    for (int i = 3; i < argc; ++i) arguments.emplace_back(argv[i]);
    std::ostringstream out;
    const int status = select                       ? Orvex::MP::RunSelectCommand(arguments, out)
                       : arguments[0] == "describe" ? Orvex::MP::RunDescribeCommand(scene, arguments, out)
                                                    : Orvex::MP::RunMemberCommand(scene, arguments, out);
    std::fputs(out.str().c_str(), status == 2 ? stderr : stdout);
    return status;
}

}  // namespace

namespace {

int RunTool(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) == "--help") {
        std::fputs(Usage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    const std::string command = argv[1];
    if (command == "state" || command == "set" || command == "describe" || command == "select")
        return RunStateCommand(argc, argv);
    if (command == "like") {
        std::ostringstream out;
        const int status = Orvex::MP::RunLikeCommand(std::vector<std::string>(argv + 1, argv + argc), out);
        std::fputs(out.str().c_str(), status == 2 ? stderr : stdout);
        return status;
    }
    std::vector<std::string> positional;
    MpObject::StatsOptions stats;
    MpObject::BlendOptions blend;
    bool log = false;
    for (int i = 2; i < argc; ++i) {
        const std::string word = argv[i];
        const bool hasValue = i + 1 < argc;
        Vector3 v;
        if (word == "--log") {
            log = true;
        } else if ((word == "--assets" || word == "--data-dir") && hasValue) {
            (word == "--assets" ? Folders::SetAssets : Folders::SetPersistentData)(argv[++i]);
        } else if (word == "--float") {
            stats.floatForm = true;
        } else if (word == "--no-camera") {
            stats.camera = false;
        } else if (word == "--shift" && hasValue && ParseVector(argv[++i], v)) {
            stats.shifts.push_back(v);
        } else if (word == "--object" && hasValue) {
            const auto id = Invariant::ParseInt(argv[++i]);
            if (!id) return Fail("--object takes a server id");
            stats.objectServerId = *id;
        } else if (word == "--ready" && hasValue) {
            const std::string text = argv[++i];
            const auto equals = text.rfind('=');
            const auto id =
                equals == std::string::npos ? std::nullopt : Invariant::ParseInt(text.substr(equals + 1));
            if (!id || equals == 0) return Fail("--ready takes PATH=SERVERID");
            stats.ready.push_back({text.substr(0, equals), *id});
        } else if (word == "--channel" && hasValue) {
            blend.channel = argv[++i];
        } else if (word == "--mode" && hasValue) {
            blend.mode = argv[++i];
        } else if (word == "--latency" && hasValue) {
            const auto ms = Invariant::ParseInt(argv[++i]);
            if (!ms) return Fail("--latency takes whole milliseconds");
            blend.latencyMs = *ms;
        } else if (word == "--frame-time" && hasValue) {
            const auto s = Invariant::ParseFloat(argv[++i]);
            if (!s || !(*s >= 0.0f)) return Fail("--frame-time takes seconds");
            blend.frameTime = *s;
        } else if (word == "--frames" && hasValue) {
            const auto n = Invariant::ParseInt(argv[++i]);
            if (!n || *n < 0 || *n > 100000) return Fail("--frames takes 0 to 100000");
            blend.frames = *n;
        } else if ((word == "--from" || word == "--to" || word == "--origin") && hasValue &&
                   ParseVector(argv[++i], v)) {
            (word == "--from" ? blend.from : word == "--to" ? blend.to : blend.floatingOrigin) = v;
        } else if (!word.empty() && word[0] != '-') {
            positional.push_back(word);
        } else {
            std::fprintf(stderr, "mpobject: unknown or incomplete option %s\n%s", word.c_str(), Usage);
            return 2;
        }
    }
    Debug::AddListener([log](const std::string& text, const std::string&, LogType type) {
        if (log || type != LogType::Log) std::fprintf(stderr, "%s\n", text.c_str());
    });
    RegisterGameTypes();
    Engine::Reset();

    Result<std::string> output = Result<std::string>::Failure("unknown command \"" + command + "\"");
    if (command == "blend") {
        output = MpObject::Blend(blend);
    } else if (command == "spec" || command == "stats") {
        const std::size_t wanted = command == "spec" ? 2 : 1;
        if (positional.size() != wanted) {
            std::fputs(Usage, stderr);
            return 2;
        }
        std::ifstream in(positional[0], std::ios::binary);
        if (!in) return Fail("cannot read " + positional[0]);
        const nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
        if (scene.is_discarded()) return Fail(positional[0] + " is not JSON");
        output = command == "spec" ? MpObject::Spec(scene, positional[1]) : MpObject::Stats(scene, stats);
    }
    if (!output) return Fail(output.Error());
    std::fputs(output.Value().c_str(), stdout);
    return 0;
}

}  // namespace

// Results that could not be written are a failure of the run.
int main(int argc, char** argv) {
    return StandardOutput::Finish(RunTool(argc, argv), "mpobject");
}
