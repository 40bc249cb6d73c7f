#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// HTTP header fields in the order they were added or received; names compare without regard to case.
class HttpHeaders {
public:
    using Field = std::pair<std::string, std::string>;

    void Add(std::string name, std::string value) { fields.emplace_back(std::move(name), std::move(value)); }
    // The value of the first field named `name`, or null.
    const std::string* Find(std::string_view name) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    const std::vector<Field>& Fields() const { return fields; }
    bool Empty() const { return fields.empty(); }
    void Clear() { fields.clear(); }

    // True when the two names are equal without regard to ASCII case.
    static bool NamesEqual(std::string_view a, std::string_view b);

private:
    std::vector<Field> fields;
};
