#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Orvex {

// Reads one configuration record out of a JSON text that mods and templates can set.
//
// - Keys are matched exactly; a missing key leaves the field as it was, unknown keys are ignored.
// - A text that is empty (or only blanks) is an empty record. A text that is not JSON, too large or
//   nested too deep, or that is not an object, logs one error naming the field and reads as empty.
// - A value of the wrong JSON type logs one error naming the field and its key path and leaves the
//   field as it was; a list entry of the wrong type is skipped the same way.
// - Nothing throws.
class RecordReader {
public:
    using Json = nlohmann::json;
    static constexpr std::size_t MaxTextBytes = 1u << 20;
    static constexpr int MaxDepth = 16;

    // `field` names the text in messages ("truckDetails").
    static RecordReader Parse(std::string_view text, std::string field);

    void Read(std::string_view key, int& out) const;
    void Read(std::string_view key, float& out) const;
    void Read(std::string_view key, bool& out) const;
    void Read(std::string_view key, std::string& out) const;
    void Read(std::string_view key, std::vector<float>& out) const;
    void Read(std::string_view key, std::vector<std::string>& out) const;
    // A list of records: each object entry is read by `read`; `present` tells whether the key was there.
    template <class T, class F>
    void ReadList(std::string_view key, std::vector<T>& out, F read, bool* present = nullptr) const {
        const Json* list = ArrayAt(key);
        if (present) *present = list != nullptr;
        if (!list) return;
        out.clear();
        for (std::size_t i = 0; i < list->size(); ++i) {
            const RecordReader entry = Entry(key, *list, i);
            if (entry.object) out.push_back(read(entry));
        }
    }

    bool Has(std::string_view key) const;
    // True when no value of this text failed to read so far.
    bool Ok() const { return state->errors == 0; }
    int ErrorCount() const { return state->errors; }

private:
    struct State {
        Json root;
        int errors = 0;
    };
    RecordReader(std::shared_ptr<State> state, const Json* object, std::string path)
        : state(std::move(state)), object(object), path(std::move(path)) {}

    const Json* Find(std::string_view key) const;
    const Json* ArrayAt(std::string_view key) const;
    RecordReader Entry(std::string_view key, const Json& list, std::size_t index) const;
    void Fail(std::string_view key, std::string_view expected) const;

    std::shared_ptr<State> state;
    const Json* object = nullptr;  // null: an empty record
    std::string path;
};

}  // namespace Orvex
