/*
 * Typed reads and writes funnel through the private Get and Set, which log the key before touching
 * the map, so the logs also show lookups that found nothing. Tests may seed entries directly,
 * which leaves no trace in the logs, and inspect reads, writes and saves afterwards.
 */
#pragma once
#include "engine/store/PreferenceStore.h"

#include <map>
#include <string>
#include <variant>
#include <vector>

// An in-memory preference store that records every read and write, for tests of the layers above it.
class RecordingPreferenceStore final : public PreferenceStore {
public:
    using Value = std::variant<int, float, std::string>;

    // The transparent comparator lets find take a string_view without building a std::string.
    std::map<std::string, Value, std::less<>> entries;
    std::vector<std::string> reads;   // keys, in order
    std::vector<std::string> writes;  // keys, in order (sets and deletes)
    int saves = 0;

    int WritesOf(std::string_view key) const {
        int count = 0;
        for (const auto& written : writes) count += written == key ? 1 : 0;
        return count;
    }
    bool WasRead(std::string_view key) const {
        for (const auto& read : reads) {
            if (read == key) return true;
        }
        return false;
    }

    int GetInt(std::string_view key, int defaultValue) override { return Get(key, defaultValue); }
    float GetFloat(std::string_view key, float defaultValue) override { return Get(key, defaultValue); }
    std::string GetString(std::string_view key, std::string_view defaultValue) override {
        return Get(key, std::string(defaultValue));
    }
    bool SetInt(std::string_view key, int value) override { return Set(key, value); }
    bool SetFloat(std::string_view key, float value) override { return Set(key, value); }
    bool SetString(std::string_view key, std::string_view value) override {
        return Set(key, std::string(value));
    }
    // An existence check counts as a read, so WasRead is true after HasKey alone.
    bool HasKey(std::string_view key) override {
        reads.emplace_back(key);
        return entries.find(key) != entries.end();
    }
    // Logged and reported as done even when the key is absent.
    bool DeleteKey(std::string_view key) override {
        writes.emplace_back(key);
        if (auto it = entries.find(key); it != entries.end()) entries.erase(it);
        return true;
    }
    bool DeleteAll() override {
        // The asterisk stands for the whole store: WritesOf("camera") does not count a DeleteAll,
        // WritesOf("*") does.
        writes.emplace_back("*");
        entries.clear();
        return true;
    }
    bool Save() override {
        ++saves;
        return true;
    }

private:
    template <class T>
    T Get(std::string_view key, T defaultValue) {
        reads.emplace_back(key);
        const auto it = entries.find(key);
        if (it == entries.end()) return defaultValue;
        // A stored type that differs from the requested one reads as missing: an int 5 asked for
        // with GetFloat gives the caller's default, not 5.0.
        const T* value = std::get_if<T>(&it->second);
        return value ? *value : defaultValue;
    }
    bool Set(std::string_view key, Value value) {
        writes.emplace_back(key);
        entries.insert_or_assign(std::string(key), std::move(value));
        return true;
    }
};
