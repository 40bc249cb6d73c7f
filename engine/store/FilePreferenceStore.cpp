/*
 * Keeps typed values in a map and mirrors the whole map to one JSON file. The constructor loads
 * the file once; after that reads come from the map alone, while a change edits the map first and
 * then rewrites the entire file through WriteLocked. The operations on values hold the mutex
 * throughout, and Load, MoveAside and WriteLocked count on their caller holding it. Three fields
 * steer writing: openError blocks it for good, damagedInPlace holds it back until the old file has
 * been moved, and dirty marks changes still to be saved.
 */
#include "engine/store/FilePreferenceStore.h"

#include "engine/core/Log.h"
#include "engine/crypto/Utf8.h"
#include "engine/store/AtomicFile.h"
#include "engine/store/DamagedFile.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

constexpr const char* Tag = "PlayerPrefs";
constexpr int FormatVersion = 1;

// JSON has no NaN or infinities; they are kept as these texts in the floats section.
constexpr std::pair<std::string_view, float> SpecialFloats[] = {
    {"NaN", std::numeric_limits<float>::quiet_NaN()},
    {"Infinity", std::numeric_limits<float>::infinity()},
    {"-Infinity", -std::numeric_limits<float>::infinity()},
};

// Keys go through here on every write and every lookup, so a key with invalid bytes finds the
// entry it was stored under.
std::string CleanText(std::string_view text) {
    return Utf8::IsValid(AsBytes(text)) ? std::string(text) : Utf8::Sanitize(text);
}

nlohmann::json FloatToJson(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return static_cast<double>(value);  // exact: every float is a double
}

std::optional<float> FloatFromJson(const nlohmann::json& node) {
    if (node.is_string()) {
        // A text matches only when spelled exactly as FloatToJson writes it; "nan" or "inf" is
        // refused.
        for (const auto& [text, value] : SpecialFloats) {
            if (node.get_ref<const std::string&>() == text) return value;
        }
        return std::nullopt;
    }
    if (!node.is_number()) return std::nullopt;
    const double value = node.get<double>();
    // A number beyond the float range, such as 1e39, is refused here, since converting it to float
    // would be undefined.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(value);
}

std::optional<int> IntFromJson(const nlohmann::json& node) {
    // The parser stores non-negative integers as unsigned and negative ones as signed, so each
    // kind gets its own range check. 2147483647 and -2147483648 are accepted, 2147483648 is
    // refused, and so is 3.0, which parses as a floating-point number.
    if (node.is_number_unsigned()) {
        const auto value = node.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(value);
    }
    if (!node.is_number_integer()) return std::nullopt;
    const auto value = node.get<std::int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

FilePreferenceStore::FilePreferenceStore(std::filesystem::path file) : file(std::move(file)) {
    std::lock_guard lock(mutex);
    // Leftovers of interrupted writes are cleared before this store makes any temporary file of
    // its own.
    AtomicFile::RemoveStaleTemporaries(this->file);
    Load();
}

void FilePreferenceStore::Load() {
    std::string error;
    AtomicFile::ReadFailure failure = AtomicFile::ReadFailure::None;
    const std::optional<std::string> text = AtomicFile::Read(file, MaxFileBytes, &error, &failure);
    if (!text) {
        // A file that exists but cannot be read (no permission, a folder in its place) is not damaged:
        // it is left where it is, and nothing is written over it.
        if (failure == AtomicFile::ReadFailure::Unreadable) openError = error;
        if (failure == AtomicFile::ReadFailure::TooLarge) MoveAside(error);
        // With any other failure the store starts empty with neither openError nor damagedInPlace
        // set, so the first change can create the file.
        return;
    }
    // With exceptions off, a parse error comes back as a discarded value, which the next line
    // treats as damage.
    const nlohmann::json root = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded() || !root.is_object()) return MoveAside("not a JSON object");
    if (root.value("format", 0) != FormatVersion) return MoveAside("unknown format");

    struct Section {
        const char* name;
        const char* kind;
        // Gives the value to store, or nothing when the node has the wrong type or is out of
        // range. The lambdas below capture nothing, so they convert to this plain function
        // pointer.
        std::optional<Value> (*read)(const nlohmann::json&);
    };
    const Section sections[] = {
        {"ints", "an integer",
         [](const nlohmann::json& n) -> std::optional<Value> {
             auto v = IntFromJson(n);
             return v ? std::optional<Value>(*v) : std::nullopt;
         }},
        {"floats", "a float",
         [](const nlohmann::json& n) -> std::optional<Value> {
             auto v = FloatFromJson(n);
             return v ? std::optional<Value>(*v) : std::nullopt;
         }},
        {"strings", "a text",
         [](const nlohmann::json& n) -> std::optional<Value> {
             if (!n.is_string()) return std::nullopt;
             return Value(n.get<std::string>());
         }},
    };
    // Each entry that does not read is dropped on its own, named (never its value) in the one error
    // that sets the file aside; every other entry is kept.
    std::vector<std::string> dropped;
    // The order of the sections decides which entry wins when a key stands in two of them: with
    // "speed" in both "ints" and "floats", the integer is kept and the float is reported as
    // dropped.
    for (const Section& section : sections) {
        const auto it = root.find(section.name);
        // A section that is absent is simply empty, not damage.
        if (it == root.end()) continue;
        if (!it->is_object()) {
            dropped.push_back(std::string("the section \"") + section.name + "\" is not an object");
            continue;
        }
        for (const auto& [key, node] : it->items()) {
            std::optional<Value> value = section.read(node);
            const std::string where = "\"" + CleanText(key) + "\" in \"" + section.name + "\"";
            if (!value) {
                dropped.push_back(where + " is not " + section.kind);
            } else if (!entries.emplace(key, std::move(*value)).second) {
                dropped.push_back(where + " is already in another section");
            }
        }
    }
    if (dropped.empty()) return;

    constexpr std::size_t MaxNamed = 10;
    std::string why =
        "dropped " + std::to_string(dropped.size()) + (dropped.size() == 1 ? " entry: " : " entries: ");
    // The log line stays bounded however bad the file is: with 12 dropped entries it names the
    // first 10 and ends with "; and 2 more".
    for (std::size_t i = 0; i < dropped.size() && i < MaxNamed; ++i) why += (i ? "; " : "") + dropped[i];
    if (dropped.size() > MaxNamed) why += "; and " + std::to_string(dropped.size() - MaxNamed) + " more";
    // The file as it was is kept aside; the entries that read are written back at once, so the next
    // start finds them even if nothing changes before then.
    damagedInPlace = !DamagedFile::SetAsideLogged(file, Tag, why);
    // Writing is allowed only once the original has been moved, because the replacement lacks the
    // dropped entries.
    if (!damagedInPlace) WriteLocked();
}

void FilePreferenceStore::MoveAside(const std::string& why) {
    entries.clear();
    // When it stays, writing now would destroy the only copy: writes fail until it can be moved.
    damagedInPlace = !DamagedFile::SetAsideLogged(file, Tag, why);
}

// Writes the whole map, whatever changed, and returns whether it reached the file. The caller
// holds the mutex. A failure leaves the map as it is and sets dirty, so a later change or Save
// tries again with everything included.
bool FilePreferenceStore::WriteLocked() {
    // openError is set only while loading and never cleared, so a store that could not read its
    // file refuses every write for as long as it lives.
    if (!openError.empty()) {
        dirty = true;
        if (!failureLogged) Log::Error(Tag, "cannot save the preferences: " + openError);
        failureLogged = true;
        return false;
    }
    // All three sections are created up front, so an empty one is written as an empty object.
    nlohmann::json root = {{"format", FormatVersion},
                           {"ints", nlohmann::json::object()},
                           {"floats", nlohmann::json::object()},
                           {"strings", nlohmann::json::object()}};
    for (const auto& [key, value] : entries) {
        if (const int* number = std::get_if<int>(&value)) {
            root["ints"][key] = *number;
        } else if (const float* real = std::get_if<float>(&value)) {
            root["floats"][key] = FloatToJson(*real);
        } else {
            root["strings"][key] = std::get<std::string>(value);
        }
    }
    std::string error;
    if (damagedInPlace) {
        // Uses SetAside rather than the logging variant, because the damage was already reported
        // during loading; a failure here is logged below at most once.
        if (DamagedFile::SetAside(file, &error)) {
            damagedInPlace = false;
        } else {
            error = "the damaged file is still in place (" + error + ")";
        }
    }
    // Texts were made valid UTF-8 when set, so the strict writer cannot throw here.
    if (damagedInPlace || !AtomicFile::Write(file, root.dump(1, '\t'), &error)) {
        dirty = true;
        if (!failureLogged) Log::Error(Tag, "cannot save the preferences: " + error);
        failureLogged = true;
        return false;
    }
    dirty = false;
    failureLogged = false;
    return true;
}

bool FilePreferenceStore::Set(std::string_view key, Value value) {
    std::lock_guard lock(mutex);
    const std::string cleanKey = CleanText(key);
    // Values compare equal only when their types match as well, so setting the float 1.0 over the
    // int 1 counts as a change and moves the key from "ints" to "floats".
    const auto it = entries.find(cleanKey);
    // An unchanged value needs no write unless an earlier one failed. NaN never equals itself: it is written.
    if (it != entries.end() && it->second == value && !dirty) return true;
    // The map changes before the write, so readers see the new value even when this returns false.
    entries.insert_or_assign(cleanKey, std::move(value));
    return WriteLocked();
}

int FilePreferenceStore::GetInt(std::string_view key, int defaultValue) {
    std::lock_guard lock(mutex);
    const auto it = entries.find(CleanText(key));
    // A value of another type gives a null pointer and so the default; there is no conversion, and
    // an int 5 is not readable through GetFloat.
    const int* value = it == entries.end() ? nullptr : std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

float FilePreferenceStore::GetFloat(std::string_view key, float defaultValue) {
    std::lock_guard lock(mutex);
    const auto it = entries.find(CleanText(key));
    const float* value = it == entries.end() ? nullptr : std::get_if<float>(&it->second);
    return value ? *value : defaultValue;
}

std::string FilePreferenceStore::GetString(std::string_view key, std::string_view defaultValue) {
    std::lock_guard lock(mutex);
    const auto it = entries.find(CleanText(key));
    const std::string* value = it == entries.end() ? nullptr : std::get_if<std::string>(&it->second);
    return value ? *value : std::string(defaultValue);
}

bool FilePreferenceStore::SetInt(std::string_view key, int value) {
    // The argument's exact type picks the variant alternative, and with it the section the value
    // is saved in.
    return Set(key, value);
}
bool FilePreferenceStore::SetFloat(std::string_view key, float value) {
    return Set(key, value);
}
bool FilePreferenceStore::SetString(std::string_view key, std::string_view value) {
    return Set(key, CleanText(value));
}

bool FilePreferenceStore::HasKey(std::string_view key) {
    std::lock_guard lock(mutex);
    return entries.find(CleanText(key)) != entries.end();
}

bool FilePreferenceStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex);
    const auto it = entries.find(CleanText(key));
    // Deleting a missing key changes nothing, but an earlier failed write is still retried, so
    // true means that the file matches memory.
    if (it == entries.end()) return !dirty || WriteLocked();
    entries.erase(it);
    return WriteLocked();
}

bool FilePreferenceStore::DeleteAll() {
    std::lock_guard lock(mutex);
    // The file itself stays and is rewritten with empty sections, even when the map was already
    // empty.
    entries.clear();
    return WriteLocked();
}

bool FilePreferenceStore::Save() {
    std::lock_guard lock(mutex);
    // Costs nothing when the last write succeeded, since every change is written as it is made.
    return !dirty || WriteLocked();
}
