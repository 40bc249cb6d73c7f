#include "app/trafficlab/StepSyntax.h"

#include <cmath>
#include <string_view>

#include "app/toolkit/NumberOption.h"
#include "engine/core/Invariant.h"

namespace TrafficLab {
namespace {

// What one word of a step must be.
enum class Word {
    Text,    // any word (a file, a label, a path, a field name or value)
    Vector,  // X,Y,Z
    Real,    // a finite number
    Count,   // a whole number, 0 or more
    NearFar,
    Switch,  // 0 or 1
    OnOff,
    NoSpawn,  // the word "nospawn"
    Destroy,  // the word "destroy"
};

struct Form {
    const char* name;
    std::vector<Word> words;
    int optional;  // how many of the last words may be left out
    const char* help;
};

// Steps in the order the usage lists them. An optional word that must be a given keyword is told
// apart from the next step by that keyword.
const std::vector<Form>& Forms() {
    using enum Word;
    static const std::vector<Form> forms = {
        {"roads", {Text, Vector, Real, NoSpawn}, 3, "roads FILE [X,Y,Z [YAW]] [nospawn]"},
        {"clear-roads", {}, 0, "clear-roads"},
        {"player", {Vector, Real}, 1, "player X,Y,Z [YAW]"},
        {"unmanage", {}, 0, "unmanage"},
        {"drive", {Real}, 0, "drive KMH"},
        {"init", {NearFar}, 0, "init near|far"},
        {"amount", {Real}, 0, "amount N"},
        {"skins", {}, 0, "skins"},
        {"collision", {}, 0, "collision"},
        {"night", {}, 0, "night"},
        {"pause", {Switch}, 0, "pause 0|1"},
        {"set", {Text, Text}, 0, "set FIELD VALUE"},
        {"regenerate", {NearFar}, 0, "regenerate near|far"},
        {"remove-all", {}, 0, "remove-all"},
        {"reset", {}, 0, "reset"},
        {"full-reset", {}, 0, "full-reset"},
        {"reset-radius", {Vector, Real}, 0, "reset-radius X,Y,Z R"},
        {"lod0", {}, 0, "lod0"},
        {"lod-reset", {}, 0, "lod-reset"},
        {"frames", {Count}, 0, "frames N"},
        {"seconds", {Real}, 0, "seconds S"},
        {"camera", {Vector, Vector}, 0, "camera FROM AT"},
        {"state", {}, 0, "state"},
        {"pool", {}, 0, "pool"},
        {"vehicles", {}, 0, "vehicles"},
        {"connections", {}, 0, "connections"},
        {"road-choice", {Text, Count}, 0, "road-choice CATEGORY N"},
        {"events", {}, 0, "events"},
        {"place", {Text, Text, Text, Real, Real}, 0, "place LABEL CATEGORY ROAD DISTANCE LANE"},
        {"vehicle", {Text}, 0, "vehicle LABEL"},
        {"vset", {Text, Text, Text}, 0, "vset LABEL FIELD VALUE"},
        {"obstruct", {Text, OnOff}, 0, "obstruct LABEL on|off"},
        {"intersection", {Text}, 0, "intersection PATH"},
        {"lights", {Text}, 0, "lights PATH"},
        {"watch-lights", {Text, Real}, 0, "watch-lights PATH SECONDS"},
        {"parked", {}, 0, "parked"},
        {"refresh", {Text}, 0, "refresh PATH"},
        {"static", {Text, Destroy}, 1, "static LABEL [destroy]"},
        {"unstatic", {Text}, 0, "unstatic LABEL"},
        {"mod", {Text}, 0, "mod FILE"},
    };
    return forms;
}

const Form* Find(std::string_view name) {
    for (const Form& form : Forms())
        if (name == form.name) return &form;
    return nullptr;
}

// Whether `text` can be the word; the reason when it cannot.
std::string Check(Word word, const std::string& text) {
    switch (word) {
        case Word::Text:
            return {};
        case Word::Vector: {
            const auto value = NumberOption::Vector("X,Y,Z", text);
            return value ? std::string() : value.Error();
        }
        case Word::Real: {
            const auto value = Invariant::ParseFloat(text);
            return value && std::isfinite(*value) ? std::string() : "\"" + text + "\" is not a number";
        }
        case Word::Count: {
            const auto value = NumberOption::Whole("N", text, 0, 100000000);
            return value ? std::string() : value.Error();
        }
        case Word::NearFar:
            return text == "near" || text == "far" ? std::string() : "near or far";
        case Word::Switch:
            return text == "0" || text == "1" ? std::string() : "0 or 1";
        case Word::OnOff:
            return text == "on" || text == "off" ? std::string() : "on or off";
        case Word::NoSpawn:
            return text == "nospawn" ? std::string() : "nospawn";
        case Word::Destroy:
            return text == "destroy" ? std::string() : "destroy";
    }
    return {};
}

// A keyword word is taken only when the text is that keyword; a number or vector only when it
// reads as one, so that an optional word never swallows the next step.
bool Fits(Word word, const std::string& text) {
    if (word == Word::Text) return !StepSyntax::IsStep(text);
    return Check(word, text).empty();
}

}  // namespace

bool StepSyntax::IsStep(const std::string& word) {
    return Find(word) != nullptr;
}

Result<std::vector<std::vector<std::string>>> StepSyntax::Parse(const std::vector<std::string>& words) {
    using Steps = std::vector<std::vector<std::string>>;
    Steps steps;
    std::size_t i = 0;
    while (i < words.size()) {
        const Form* form = Find(words[i]);
        if (form == nullptr) return Result<Steps>::Failure("unknown step \"" + words[i] + "\"");
        std::vector<std::string> step = {words[i++]};
        const std::size_t required = form->words.size() - std::size_t(form->optional);
        for (std::size_t w = 0; w < form->words.size(); ++w) {
            const Word word = form->words[w];
            if (w < required) {
                if (i >= words.size())
                    return Result<Steps>::Failure(std::string("\"") + form->name + "\" takes " + form->help);
                if (const std::string why = Check(word, words[i]); !why.empty())
                    return Result<Steps>::Failure(std::string(form->help) + ": " + why);
                step.push_back(words[i++]);
                continue;
            }
            // Optional words: the position and yaw of "roads" go together with its file.
            if (i < words.size() && Fits(word, words[i])) {
                step.push_back(words[i++]);
            } else if (word != Word::NoSpawn && word != Word::Destroy) {
                // A missing vector or number: the later optional keyword may still follow.
                continue;
            }
        }
        steps.push_back(std::move(step));
    }
    return Result<Steps>::Success(std::move(steps));
}

std::string StepSyntax::Help() {
    std::string text;
    for (const Form& form : Forms()) text += std::string("  ") + form.help + "\n";
    return text;
}

}  // namespace TrafficLab
