#pragma once
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace Orvex::MP {

class NetworkPackageReader;

// A command or type name as the reader delivers it (Receive_Command, Receive_DataType and their
// PrevReceive_ fields): it reads, converts and compares as text.
//
// - The reader points its own fields at the text of its vocabulary's entry instead of copying the
//   characters, and turns them into text of their own before its vocabulary is replaced or reset,
//   so they never dangle. The vocabulary's size is capped against the peer; sharing adds nothing.
// - Every copy or move made by anyone else owns its characters.
class NameText {
public:
    NameText() = default;
    explicit NameText(std::string text) : owned(std::move(text)) {}
    explicit NameText(const char* text) : owned(text) {}
    NameText(const NameText& other) : owned(other.str()) {}
    NameText(NameText&& other) : owned(other.shared ? *other.shared : std::move(other.owned)) {}
    NameText& operator=(const NameText& other) {
        if (this != &other) Assign(other.str());
        return *this;
    }
    NameText& operator=(NameText&& other) {
        if (this != &other) Assign(other.shared ? *other.shared : std::move(other.owned));
        return *this;
    }
    NameText& operator=(std::string text) {
        Assign(std::move(text));
        return *this;
    }
    NameText& operator=(const char* text) {
        Assign(text);
        return *this;
    }

    const std::string& str() const { return shared != nullptr ? *shared : owned; }
    operator const std::string&() const { return str(); }  // NOLINT: reads as text
    operator std::string_view() const { return str(); }    // NOLINT
    bool empty() const { return str().empty(); }
    std::size_t size() const { return str().size(); }
    const char* c_str() const { return str().c_str(); }
    const char* data() const { return str().data(); }
    void clear() {
        shared = nullptr;
        owned.clear();
    }

    friend bool operator==(const NameText& a, std::string_view b) { return std::string_view(a.str()) == b; }
    friend std::ostream& operator<<(std::ostream& out, const NameText& text) { return out << text.str(); }

private:
    friend class NetworkPackageReader;
    // The reader's own use: point at text that the reader keeps alive, and swap without copying.
    void Share(const std::string& text) { shared = &text; }
    void Own() {
        if (shared != nullptr) Assign(std::string(*shared));
    }
    void SwapWith(NameText& other) noexcept {
        std::swap(shared, other.shared);
        owned.swap(other.owned);
    }
    void Assign(std::string text) {
        owned = std::move(text);
        shared = nullptr;
    }

    const std::string* shared = nullptr;
    std::string owned;
};

}  // namespace Orvex::MP
