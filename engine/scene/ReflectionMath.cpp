/*
 * Turns JSON or text into a fixed number of doubles, and doubles back into text, for values made
 * of numeric parts. The functions know nothing of the value types: the caller passes the count,
 * the key names and a buffer of at least that many doubles. A JSON string takes the same route as
 * plain text. A failure is reported through the context and returns false, possibly with part of
 * the buffer already overwritten, so callers should pass scratch storage.
 */
#include "engine/scene/ReflectionMath.h"

namespace ReflectionMathDetail {

bool ReadComponents(const Json& json, const char* const* keys, std::size_t count, double* out,
                    const std::string& typeName, JsonReadContext& context) {
    if (json.is_array()) {
        if (json.size() != count) {
            context.Fail("expected " + std::to_string(count) + " numbers for " + typeName + ", found " +
                         std::to_string(json.size()));
            return false;
        }
        for (std::size_t i = 0; i < count; ++i) {
            const auto number = ReflectionText::JsonDouble(json[i]);
            if (!number) {
                context.Fail("expected a number in " + typeName + ", found " + DescribeJson(json[i]));
                return false;
            }
            out[i] = *number;
        }
        return true;
    }
    if (json.is_string())
        return ParseComponents(json.get_ref<const std::string&>(), count, out, typeName, context);
    if (!json.is_object()) {
        context.Fail("expected " + typeName + ", found " + DescribeJson(json));
        return false;
    }
    // Works on a copy so that a bad member leaves `out` untouched; the copy starts from `out`
    // because absent keys keep their value. Its size limits `count` to eight.
    double parsed[8];
    for (std::size_t i = 0; i < count; ++i) parsed[i] = out[i];
    std::size_t known = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto found = json.find(keys[i]);
        if (found == json.end()) continue;
        ++known;
        const auto number = ReflectionText::JsonDouble(*found);
        if (!number) {
            context.Fail("expected a number for " + typeName + "." + keys[i] + ", found " +
                         DescribeJson(*found));
            return false;
        }
        parsed[i] = *number;
    }
    // Each component key found was counted, so a difference means the object holds some other key:
    // {"x": 1, "q": 2} has one known key but size two.
    if (known != json.size()) {
        context.Fail("unknown component in " + typeName);
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) out[i] = parsed[i];
    return true;
}

bool ParseComponents(std::string_view text, std::size_t count, double* out, const std::string& typeName,
                     JsonReadContext& context) {
    std::string_view rest = ReflectionText::Trim(text);
    if (!rest.empty() && rest.front() == '(' && rest.back() == ')') {
        rest.remove_prefix(1);
        rest.remove_suffix(1);
    }
    std::size_t found = 0;
    while (true) {
        rest = ReflectionText::Trim(rest);
        if (rest.empty()) break;
        std::size_t end = 0;
        while (end < rest.size() && rest[end] != ',' && rest[end] != ' ' && rest[end] != '\t') ++end;
        const auto number = ReflectionText::ToDouble(rest.substr(0, end));
        // Testing the count before the store keeps an extra number from being written past the
        // buffer.
        if (!number || found == count) {
            context.Fail(ReflectionText::Quote(text) + " is not a " + typeName);
            return false;
        }
        out[found++] = *number;
        rest.remove_prefix(end);
        rest = ReflectionText::Trim(rest);
        if (!rest.empty() && rest.front() == ',') rest.remove_prefix(1);
    }
    if (found != count) {
        context.Fail(ReflectionText::Quote(text) + " is not a " + typeName);
        return false;
    }
    return true;
}

std::string ComponentsText(const double* values, std::size_t count) {
    std::string text = "(";
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) text += ", ";
        text += ReflectionText::FromDouble(values[i]);
    }
    return text + ")";
}

}  // namespace ReflectionMathDetail
