#pragma once
#include <string>
#include <string_view>

// A key-value store of int, float and text values under text keys: the shape of the plain
// preference store. Each key holds one value of one type; a read of another type gives the default.
// Setters and the delete operations return whether the change is durable (written to disk, for a
// file-backed store); the change is visible to readers either way.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual int GetInt(std::string_view key, int defaultValue) = 0;
    virtual float GetFloat(std::string_view key, float defaultValue) = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) = 0;
    virtual bool SetInt(std::string_view key, int value) = 0;
    virtual bool SetFloat(std::string_view key, float value) = 0;
    virtual bool SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) = 0;
    virtual bool DeleteKey(std::string_view key) = 0;
    virtual bool DeleteAll() = 0;
    // Writes anything not yet durable; true when everything is.
    virtual bool Save() = 0;
};
