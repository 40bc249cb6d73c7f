#pragma once
#include <string>
#include <utility>

namespace Orvex {

// The outcome of a mod text step that can fail on its input: the text, or why there is none.
struct ModTextResult {
    std::string text;   // empty unless ok
    std::string error;  // empty when ok; never holds key material

    bool ok = false;
    explicit operator bool() const { return ok; }

    static ModTextResult Success(std::string value) { return ModTextResult{std::move(value), {}, true}; }
    static ModTextResult Failure(std::string why) { return ModTextResult{{}, std::move(why), false}; }
};

}  // namespace Orvex
