/*
 * Tracks where a read stands in the document and collects its errors. `Enter` and `At` change the
 * shared path and hand back a `Scope`, whose destructor undoes the change, so `Fail` can stamp
 * each error with the current place. Scopes must end in reverse order of creation, because each
 * one restores the path it found.
 */
#include "engine/scene/ReflectionContext.h"

#include <utility>

namespace {

// JSON pointer escaping: "~" becomes "~0" and "/" becomes "~1".
void AppendEscaped(std::string& out, std::string_view key) {
    for (const char c : key) {
        // One pass per character keeps an inserted "~" from being escaped again: "a/b~c" becomes
        // "a~1b~0c".
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
}

}  // namespace

bool JsonReadContext::Permits(Allow flags) const {
    switch (origin) {
        case InputOrigin::Game:
            return true;
        case InputOrigin::Mod:
            return HasAllow(flags, Allow::Mods);
        case InputOrigin::Network:
            return HasAllow(flags, Allow::Network);
    }
    // Reached only by a value outside the enum, which is denied.
    return false;
}

JsonReadContext::Scope::Scope(JsonReadContext& context, std::size_t previousLength,
                              std::optional<std::string> restore)
    : context(context), previousLength(previousLength), restore(std::move(restore)) {
    ++context.depth;
}

JsonReadContext::Scope::~Scope() {
    if (restore) {
        context.path = std::move(*restore);
    } else {
        // Enter(3) at "/a" gives "/a/3" and cuts back to length 2 here.
        context.path.resize(previousLength);
    }
    --context.depth;
}

JsonReadContext::Scope JsonReadContext::Enter(std::string_view key) {
    const std::size_t previous = path.size();
    path += '/';
    AppendEscaped(path, key);
    return Scope(*this, previous);
}

JsonReadContext::Scope JsonReadContext::Enter(std::size_t index) {
    const std::size_t previous = path.size();
    path += '/';
    path += std::to_string(index);
    return Scope(*this, previous);
}

JsonReadContext::Scope JsonReadContext::At(std::string_view absolutePath) {
    std::string old = std::exchange(path, std::string(absolutePath));
    // The length 0 goes unused, since the saved path takes precedence.
    return Scope(*this, 0, std::move(old));
}

bool JsonReadContext::TooDeep() {
    // Depth 128 still passes; 129 fails.
    if (depth <= MaxDepth) return false;
    Fail("nested more than " + std::to_string(MaxDepth) + " levels deep");
    return true;
}

void JsonReadContext::Fail(std::string message) {
    errors.push_back(ReadError{path.empty() ? std::string("/") : path, std::move(message)});
}

std::string JsonReadContext::ErrorText() const {
    std::string text;
    for (const auto& error : errors) {
        if (!text.empty()) text += '\n';
        text += error.path + ": " + error.message;
    }
    return text;
}
