// truckdigest: builds a truck template as the game does and prints a canonical digest of it.
#include <cstdio>
#include <string>
#include "app/toolkit/StandardOutput.h"
#include "app/toolkit/ToolLog.h"

#include "GameTypes.h"
#include "TruckDigest.h"
#include "app/toolkit/InputFile.h"
#include "app/toolkit/NumberOption.h"
#include "engine/assets/AssetSystem.h"
#include "engine/core/Invariant.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/store/Folders.h"

namespace {

constexpr const char* Usage =
    "usage: truckdigest TEMPLATE [--scene NAME] [--seed N] [--bars] [--set FIELD=TEXT|@FILE]...\n"
    "                   [--data-dir DIR] [--assets DIR] [--log]\n"
    "Instantiates the truck template (a resource path or catalogue GUID) in a scene of that name\n"
    "(default \"World\") beside the reflection probe anchors, sets the given LoadVehicle fields\n"
    "(@FILE reads the text from a file), runs Load (and LoadBars with --bars), runs frames until the\n"
    "shadow casters are made and prints, one line each: every object (path, active flag, layer,\n"
    "local position, components) with its renderer slots, the vehicle settings, the driving layer\n"
    "and what went to the interior and the audio. --seed N seeds the random draws (default 1).\n";

}  // namespace

namespace {

// Returns 2 for a malformed command line, and 1 when a file given with --set cannot be read or the
// build fails. All words are read before the engine is touched, so the order of options and
// template does not matter.
int RunTool(int argc, char** argv) {
    TruckDigest::Options options;
    bool log = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // False for the last word. An option that lacks its value then reaches the "--" test near
        // the end of the chain and is reported as unexpected.
        const bool hasValue = i + 1 < argc;
        if (word == "--help") {
            std::fputs(Usage, stdout);
            return 0;
        } else if (word == "--log") {
            log = true;
        } else if (word == "--bars") {
            options.bars = true;
        } else if (word == "--scene" && hasValue) {
            options.scene = argv[++i];
        } else if (word == "--seed" && hasValue) {
            // Takes the whole int range, negative seeds included, so the cast below cannot change
            // the value.
            const auto seed = NumberOption::Whole(word, argv[++i], INT32_MIN, INT32_MAX);
            if (!seed) {
                std::fprintf(stderr, "truckdigest: %s\n%s", seed.Error().c_str(), Usage);
                return 2;
            }
            options.seed = static_cast<int>(seed.Value());
        } else if (word == "--set" && hasValue) {
            const std::string assignment = argv[++i];
            // Splits at the first equals sign, so the text may hold more of them: "brand=a=b" sets
            // field "brand" to "a=b". An empty name is refused, but "brand=" is accepted and sets
            // an empty text.
            const auto equals = assignment.find('=');
            if (equals == std::string::npos || equals == 0) {
                std::fprintf(stderr, "truckdigest: --set takes FIELD=TEXT or FIELD=@FILE\n%s", Usage);
                return 2;
            }
            std::string text = assignment.substr(equals + 1);
            // A leading "@" names a file whose whole content becomes the text. The content is not
            // looked at again, so a text that itself begins with "@" can be given through a file.
            if (!text.empty() && text[0] == '@') {
                auto read = InputFile::Read(text.substr(1));
                if (!read) {
                    std::fprintf(stderr, "truckdigest: %s\n", read.Error().c_str());
                    return 1;
                }
                text = std::move(read).Value();
            }
            // Kept in command-line order, which is the order Run applies them in; when a field is
            // named twice, the later text is set last.
            options.fields.emplace_back(assignment.substr(0, equals), text);
        } else if ((word == "--data-dir" || word == "--assets") && hasValue) {
            (word == "--assets" ? Folders::SetAssets : Folders::SetPersistentData)(argv[++i]);
        } else if (word.rfind("--", 0) == 0 || !options.templatePath.empty()) {
            std::fprintf(stderr, "truckdigest: unexpected %s\n%s", word.c_str(), Usage);
            return 2;
        } else {
            options.templatePath = word;
        }
    }
    if (options.templatePath.empty()) {
        std::fputs(Usage, stderr);
        return 2;
    }
    PrintLogToStderr(log);
    // Both calls come before Run, which instantiates the template and looks up the loader's fields
    // in the type registry. The folder options have been applied by then.
    AssetSystem::Install();
    RegisterGameTypes();
    // The digest comes back as one finished text, so a failed build prints nothing on stdout and
    // only its reason on stderr.
    const auto digest = TruckDigest::Run(options);
    if (!digest) {
        std::fprintf(stderr, "truckdigest: %s\n", digest.Error().c_str());
        return 1;
    }
    std::fputs(digest.Value().c_str(), stdout);
    return 0;
}

}  // namespace

// Results that could not be written are a failure of the run. The scene is torn down before the
// process exits, while the engine's own tables still stand (a truck's cab joint needs its bodies).
int main(int argc, char** argv) {
    // The exit code is kept in a variable so that the teardown can run between the tool and the
    // final output check. It runs after early returns too.
    const int code = RunTool(argc, argv);
    Engine::Reset();
    return StandardOutput::Finish(code, "truckdigest");
}
