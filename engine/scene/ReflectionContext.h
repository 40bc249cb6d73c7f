#pragma once
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

class Object;

using Json = nlohmann::json;

// Where a value being read comes from. Game data (scenes, templates, resources) may set every
// registered member; mod files and network input only what is marked for them.
enum class InputOrigin : std::uint8_t { Game, Mod, Network };

// Allow flags of a type (creatable) or member (writable) for outside input. Default deny.
enum class Allow : std::uint8_t { None = 0, Mods = 1, Network = 2, ModsAndNetwork = 3 };

constexpr Allow operator|(Allow a, Allow b) {
    return static_cast<Allow>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool HasAllow(Allow set, Allow flag) {
    return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(flag)) != 0;
}

// One problem found while reading: the JSON pointer-like place ("/objects/0/components/1/speed")
// and what is wrong there.
struct ReadError {
    std::string path;
    std::string message;
};

// What a reference field asks the resolver for: the C++ type of the handle's target and its
// registered name (empty when the target type is not registered).
struct ReferenceRequest {
    std::type_index type;
    std::string typeName;
    bool wantsGameObject = false;
    bool (*matches)(Object&) = nullptr;  // true when an object can be held by the handle
};

// Turns stored references ({"$ref": "A/B"}, {"$asset": "..."}) back into engine objects.
class ReferenceResolver {
public:
    virtual ~ReferenceResolver() = default;
    // Sets `found` (null for a reference that legitimately reads as empty, such as an outside
    // object destroyed since) and returns true, or returns false after reporting why.
    virtual bool Resolve(const Json& stored, const ReferenceRequest& request, class JsonReadContext& context,
                         Object*& found) = 0;
};

// Turns engine objects into stored references when saving.
class ReferenceWriter {
public:
    virtual ~ReferenceWriter() = default;
    // Returns the stored form, or null for an object that cannot be referenced from here.
    virtual Json Write(const Object& target) = 0;
};

// State of one read: origin and allow checks, the current place in the document, the errors
// found so far, a nesting cap, and the reference resolver of the tree being built.
class JsonReadContext {
public:
    static constexpr int MaxDepth = 128;

    explicit JsonReadContext(InputOrigin origin = InputOrigin::Game) : origin(origin) {}

    InputOrigin Origin() const { return origin; }
    // True when input of this origin may create or write what carries these flags.
    bool Permits(Allow flags) const;

    // Enters a key or index of the document for the lifetime of the returned scope.
    class Scope {
    public:
        Scope(JsonReadContext& context, std::size_t previousLength, std::optional<std::string> restore = {});
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope();

    private:
        JsonReadContext& context;
        std::size_t previousLength;
        std::optional<std::string> restore;
    };
    [[nodiscard]] Scope Enter(std::string_view key);
    [[nodiscard]] Scope Enter(std::size_t index);
    // Moves to an absolute place ("/objects/2/components/0") for the scope's lifetime.
    [[nodiscard]] Scope At(std::string_view absolutePath);

    const std::string& Path() const { return path; }
    int Depth() const { return depth; }
    // True (after recording an error once) when the document nests deeper than MaxDepth.
    bool TooDeep();

    // Records an error at the current place.
    void Fail(std::string message);
    const std::vector<ReadError>& Errors() const { return errors; }
    bool Ok() const { return errors.empty(); }
    // "path: message" lines, one per error.
    std::string ErrorText() const;

    ReferenceResolver* references = nullptr;

private:
    InputOrigin origin;
    std::string path;
    int depth = 0;
    std::vector<ReadError> errors;
};

// State of one write: the reference writer of the tree being saved and the float form.
class JsonWriteContext {
public:
    ReferenceWriter* references = nullptr;
    // Floats are written through their shortest text (0.1f as 0.1) for files people read; an
    // in-process copy skips that work (the exact double reads back to the same float).
    bool shortestFloats = true;
};
