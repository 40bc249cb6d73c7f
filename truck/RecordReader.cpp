/*
 * Reads typed fields out of JSON text that may be incomplete or wrong. Parse makes a reader for
 * the root object, and Entry makes further ones for the objects in a list. They share one state,
 * which holds the parsed document and the error count, so a reader for an entry stays usable after
 * its parent is gone. A missing key leaves the caller's value alone, and a value of the wrong type
 * does so too but is logged and counted.
 */
#include "truck/RecordReader.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace Orvex {

namespace {

constexpr const char* Tag = "TruckConfig";

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::string Describe(const nlohmann::json& value) {
    return value.type_name();
}

}  // namespace

// Always returns a reader. Blank text counts as an empty record without an error, while text that
// is too large, too deep, malformed or not an object gives an empty reader and one error.
RecordReader RecordReader::Parse(std::string_view text, std::string field) {
    auto state = std::make_shared<State>();
    if (IsBlank(text)) return RecordReader(state, nullptr, std::move(field));
    if (text.size() > MaxTextBytes) {
        Log::Error(Tag, "{0}: the text is larger than {1} bytes", field, int(MaxTextBytes));
        state->errors = 1;
        return RecordReader(state, nullptr, std::move(field));
    }
    bool tooDeep = false;
    // Returning false makes the parser discard the value. The flag stays set, so everything after
    // the first value that is too deep is discarded as well.
    const auto limitDepth = [&tooDeep](int depth, Json::parse_event_t, Json&) {
        if (depth > MaxDepth) tooDeep = true;
        return !tooDeep;
    };
    state->root = Json::parse(text, limitDepth, /*allow_exceptions=*/false);
    // Checked before the other cases, because discarded values could otherwise make the result
    // look like malformed text or a wrong type.
    if (tooDeep) {
        Log::Error(Tag, "{0}: the text nests deeper than {1} levels", field, MaxDepth);
    } else if (state->root.is_discarded()) {
        Log::Error(Tag, "{0}: the text is not valid JSON", field);
    } else if (!state->root.is_object()) {
        Log::Error(Tag, "{0}: expected a JSON object, found {1}", field, Describe(state->root));
    } else {
        // Points into the shared state, not into a local copy, so it stays valid for as long as a
        // reader holds that state.
        const Json* root = &state->root;
        return RecordReader(state, root, std::move(field));
    }
    state->errors = 1;
    state->root = Json();
    return RecordReader(state, nullptr, std::move(field));
}

// A key whose value is null counts as present.
bool RecordReader::Has(std::string_view key) const {
    return Find(key) != nullptr;
}

const RecordReader::Json* RecordReader::Find(std::string_view key) const {
    if (!object) return nullptr;
    const auto found = object->find(key);
    if (found == object->end()) return nullptr;
    return &*found;
}

// Counts the error in the shared state, so failures in list entries add to the same total. A text
// in place of a number reads as "Wheel.Size: expected a whole number, found string".
void RecordReader::Fail(std::string_view key, std::string_view expected) const {
    ++state->errors;
    const Json* value = Find(key);
    Log::Error(Tag, "{0}.{1}: expected {2}, found {3}", path, key, expected,
               value ? Describe(*value) : std::string("nothing"));
}

void RecordReader::Read(std::string_view key, int& out) const {
    const Json* value = Find(key);
    if (!value) return;
    if (value->is_number()) {
        const double number = value->get<double>();
        // The value is tested as a double, so 3.0 is accepted as 3, while 2.5 and 3000000000 are
        // refused. A double holds every 32-bit int exactly, so nothing is lost.
        if (std::floor(number) == number && number >= std::numeric_limits<int>::min() &&
            number <= std::numeric_limits<int>::max()) {
            out = int(number);
            return;
        }
    }
    Fail(key, "a whole number");
}

void RecordReader::Read(std::string_view key, float& out) const {
    const Json* value = Find(key);
    if (!value) return;
    if (value->is_number()) {
        const double number = value->get<double>();
        // The test follows the conversion to float: 1e300 is a valid double but becomes infinite
        // as a float and is refused.
        if (std::isfinite(float(number))) {
            out = float(number);
            return;
        }
    }
    Fail(key, "a number");
}

void RecordReader::Read(std::string_view key, bool& out) const {
    const Json* value = Find(key);
    if (!value) return;
    if (value->is_boolean()) {
        out = value->get<bool>();
        return;
    }
    Fail(key, "true or false");
}

void RecordReader::Read(std::string_view key, std::string& out) const {
    const Json* value = Find(key);
    if (!value) return;
    if (value->is_string()) {
        out = value->get<std::string>();
        return;
    }
    // A null text is an empty text, as the records' writers store unset texts.
    if (value->is_null()) {
        out.clear();
        return;
    }
    Fail(key, "a text");
}

// A missing key and a null both mean that there is no list, without an error. Any other type is an
// error, and the caller's list is kept in each of these cases.
const RecordReader::Json* RecordReader::ArrayAt(std::string_view key) const {
    const Json* value = Find(key);
    if (!value || value->is_null()) return nullptr;
    if (!value->is_array()) {
        Fail(key, "a list");
        return nullptr;
    }
    return value;
}

void RecordReader::Read(std::string_view key, std::vector<float>& out) const {
    const Json* list = ArrayAt(key);
    if (!list) return;
    // Cleared only once a list is known to be there. Bad entries are left out, so the result can
    // be shorter than the source: [1, "a", 2] gives 1 and 2 with one error.
    out.clear();
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& entry = (*list)[i];
        if (entry.is_number() && std::isfinite(float(entry.get<double>()))) {
            out.push_back(float(entry.get<double>()));
            continue;
        }
        ++state->errors;
        Log::Error(Tag, "{0}.{1}[{2}]: expected a number, found {3}; skipped", path, key, int(i),
                   Describe(entry));
    }
}

void RecordReader::Read(std::string_view key, std::vector<std::string>& out) const {
    const Json* list = ArrayAt(key);
    if (!list) return;
    out.clear();
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& entry = (*list)[i];
        // A null entry is an error here, although a single text field reads null as empty.
        if (entry.is_string()) {
            out.push_back(entry.get<std::string>());
            continue;
        }
        ++state->errors;
        Log::Error(Tag, "{0}.{1}[{2}]: expected a text, found {3}; skipped", path, key, int(i),
                   Describe(entry));
    }
}

// The list must be an array and the index within it. The path grows with each step, as in
// "Wheels.Details[2]", so a message names the exact place. An entry that is not an object yields
// an empty reader, whose reads change nothing.
RecordReader RecordReader::Entry(std::string_view key, const Json& list, std::size_t index) const {
    std::string entryPath = path + "." + std::string(key) + "[" + std::to_string(index) + "]";
    const Json& entry = list[index];
    if (entry.is_object()) return RecordReader(state, &entry, std::move(entryPath));
    ++state->errors;
    Log::Error(Tag, "{0}: expected an object, found {1}; skipped", entryPath, Describe(entry));
    return RecordReader(state, nullptr, std::move(entryPath));
}

}  // namespace Orvex
