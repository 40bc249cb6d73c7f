/*
 * Writes a changed JSON document back while keeping the original spelling wherever nothing
 * changed. Write parses the original text, then Scanner walks the same text again and records the
 * byte offsets of each value in a tree of Span. Writer goes through the updated document, the
 * parsed original and the spans side by side, copying slices of text for equal values and dumping
 * the others. All offsets refer to that one string, which Scanner and Writer hold by reference, so
 * it must outlive both.
 */
#include "UiAuthorFormat.h"

#include <cstddef>
#include <vector>

namespace {

// Where a value lies in the original text, with the places of its members or elements.
struct Span {
    std::size_t begin = 0, end = 0;  // [begin, end)
    struct Member;
    std::vector<Member> members;  // objects, in text order
    std::vector<Span> elements;   // arrays
};

// Defined after Span because it holds one by value; until then the vector in Span works with the
// incomplete type.
struct Span::Member {
    std::string key;
    std::size_t keyBegin = 0;  // the key's opening quote
    Span value;
};

// Reads the places of one value of text that is known to be valid JSON.
class Scanner {
public:
    explicit Scanner(const std::string& text) : text(text) {}

    // Recursive descent. On return `at` stands just past the value, and the span leaves out the
    // white space around it. For {"a": 1} the object's span is [0, 8), with one member whose
    // keyBegin is 1 and whose value is [6, 7).
    Span Value() {
        SkipSpace();
        Span span;
        span.begin = at;
        const char c = Peek();
        if (c == '{') {
            ++at;
            for (SkipSpace(); Peek() != '}'; SkipSpace()) {
                Span::Member member;
                member.keyBegin = at;
                const std::size_t keyEnd = SkipString();
                // Parsed rather than sliced, so that escapes are resolved and the key equals the
                // one in the parsed document.
                const Json key =
                    Json::parse(text.substr(member.keyBegin, keyEnd - member.keyBegin), nullptr, false);
                if (key.is_string()) member.key = key.get<std::string>();
                SkipSpace();
                ++at;  // ':'
                member.value = Value();
                span.members.push_back(std::move(member));
                SkipSpace();
                if (Peek() == ',') ++at;
            }
            ++at;
        } else if (c == '[') {
            ++at;
            for (SkipSpace(); Peek() != ']'; SkipSpace()) {
                span.elements.push_back(Value());
                SkipSpace();
                if (Peek() == ',') ++at;
            }
            ++at;
        } else if (c == '"') {
            SkipString();
        } else {
            while (at < text.size() &&
                   std::string_view(",]} \t\r\n").find(text[at]) == std::string_view::npos)
                ++at;
        }
        span.end = at;
        return span;
    }

private:
    char Peek() const { return at < text.size() ? text[at] : '\0'; }
    void SkipSpace() {
        while (at < text.size() &&
               (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
            ++at;
    }
    // Moves past a string; returns its end.
    std::size_t SkipString() {
        // Starts on the opening quote. A backslash takes the next character with it, so an escaped
        // quote does not end the string.
        ++at;
        while (at < text.size() && text[at] != '"') at += text[at] == '\\' ? 2 : 1;
        return ++at;
    }

    const std::string& text;
    std::size_t at = 0;
};

class Writer {
public:
    explicit Writer(const std::string& text) : text(text) {}

    // The order of the cases matters. Equal values are copied before anything else, and numbers
    // compare by value, so 1 changed to 1.0 keeps the file's 1. Merging needs the same kind on
    // both sides and at least one old member or element, because EmitObject and EmitArray take
    // their spacing from the first and last one.
    void Emit(const Json& updated, const Json& original, const Span& span, std::string& out) const {
        if (updated == original) {
            out.append(text, span.begin, span.end - span.begin);
        } else if (updated.empty()) {
            out += updated.dump();
        } else if (updated.is_object() && original.is_object() && !span.members.empty()) {
            EmitObject(updated, original, span, out);
        } else if (updated.is_array() && original.is_array() && !span.elements.empty()) {
            EmitArray(updated, original, span, out);
        } else {
            out += updated.dump();
        }
    }

private:
    std::string Slice(std::size_t begin, std::size_t end) const { return text.substr(begin, end - begin); }

    void EmitObject(const Json& updated, const Json& original, const Span& span, std::string& out) const {
        const auto& members = span.members;
        // The spacing between two members, as the file has it.
        const std::string separator =
            members.size() > 1 ? Slice(members[0].value.end, members[1].keyBegin) : ", ";
        out += Slice(span.begin, members.front().keyBegin);
        bool first = true;
        for (std::size_t i = 0; i < members.size(); ++i) {
            const auto& member = members[i];
            // A dropped member takes its spacing with it: {"a": 1, "b": 2} without a becomes {"b":
            // 2}, since no separator is written before the first member kept.
            if (!updated.contains(member.key)) continue;
            if (!first) out += i > 0 ? Slice(members[i - 1].value.end, member.keyBegin) : separator;
            first = false;
            out += Slice(member.keyBegin, member.value.begin);
            Emit(updated[member.key], original[member.key], member.value, out);
        }
        // New members follow the kept ones: {"a": 1} with b added as 2 becomes {"a": 1, "b": 2}.
        for (const auto& [key, value] : updated.items()) {
            if (original.contains(key)) continue;
            if (!first) out += separator;
            first = false;
            out += Json(key).dump() + ": " + value.dump();
        }
        out += Slice(members.back().value.end, span.end);
    }

    void EmitArray(const Json& updated, const Json& original, const Span& span, std::string& out) const {
        const auto& elements = span.elements;
        const std::string separator = elements.size() > 1 ? Slice(elements[0].end, elements[1].begin) : ", ";
        out += Slice(span.begin, elements.front().begin);
        // Elements are paired by position, not by content: when [1, 2, 3] becomes [2, 3], both
        // places count as changed and the old third element is dropped.
        for (std::size_t i = 0; i < updated.size(); ++i) {
            if (i > 0) out += i < elements.size() ? Slice(elements[i - 1].end, elements[i].begin) : separator;
            if (i < elements.size())
                Emit(updated[i], original[i], elements[i], out);
            else
                out += updated[i].dump();
        }
        out += Slice(elements.back().end, span.end);
    }

    const std::string& text;
};

}  // namespace

std::string UiAuthorFormat::Write(const std::string& originalText, const Json& updated) {
    const Json original = Json::parse(originalText, nullptr, /*allow_exceptions=*/false);
    // Without a valid original there are no spans to copy from, so the whole document is written
    // with an indent of two.
    if (original.is_discarded()) return updated.dump(2) + "\n";
    Scanner scanner(originalText);
    const Span root = scanner.Value();
    std::string out = originalText.substr(0, root.begin);
    Writer(originalText).Emit(updated, original, root, out);
    out += originalText.substr(root.end);
    return out;
}
