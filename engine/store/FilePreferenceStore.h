#pragma once
#include "engine/store/PreferenceStore.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <variant>

// The plain preference store kept in one JSON file. Every change is written through at once with an
// atomic replace (temporary file, fsync, rename, fsync of the folder), so a killed process never loses
// a change whose setter returned true, and a crash mid-write leaves the previous file whole.
// - A file that cannot be read as a store (bad JSON, unknown format, too large) is set aside under a
//   name of its own (DamagedFile) with one logged error, and the store starts empty. When it cannot
//   be set aside, writes fail (and retry setting it aside) rather than replace it.
// - Entries that do not read (a value of the wrong type or out of range, a key in two sections, a
//   section that is not an object) are dropped one by one: the file is set aside as above with one
//   logged error naming each dropped key, and every other entry is kept and written back at once.
// - A file that exists but cannot be opened or read for another reason (no permission, a folder in
//   its place) is not damage: nothing is moved, reads give the defaults, writes fail without touching
//   it, and OpenError() says why, for the caller to stop on.
// - Texts are kept as UTF-8: invalid sequences in keys and values become U+FFFD when set.
// - A failed write is logged once (until a write succeeds again); the next change or Save retries.
// Thread-safe; values are never logged.
class FilePreferenceStore final : public PreferenceStore {
public:
    // Largest file read back; anything larger is treated as damaged.
    static constexpr std::size_t MaxFileBytes = 16 * 1024 * 1024;

    // Opens the store kept in the file, loading it when it exists. The folder must exist or be creatable.
    explicit FilePreferenceStore(std::filesystem::path file);

    const std::filesystem::path& File() const { return file; }
    // Why the existing file could not be opened or read (it was not damaged); empty when it could.
    const std::string& OpenError() const { return openError; }

    int GetInt(std::string_view key, int defaultValue) override;
    float GetFloat(std::string_view key, float defaultValue) override;
    std::string GetString(std::string_view key, std::string_view defaultValue) override;
    bool SetInt(std::string_view key, int value) override;
    bool SetFloat(std::string_view key, float value) override;
    bool SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) override;
    bool DeleteKey(std::string_view key) override;
    bool DeleteAll() override;
    bool Save() override;

private:
    using Value = std::variant<int, float, std::string>;
    using Entries = std::map<std::string, Value, std::less<>>;

    void Load();
    void MoveAside(const std::string& why);
    bool Set(std::string_view key, Value value);
    bool WriteLocked();

    std::filesystem::path file;
    std::mutex mutex;
    Entries entries;
    bool dirty = false;           // memory holds changes the file does not
    bool damagedInPlace = false;  // a damaged file could not be set aside and must not be replaced
    bool failureLogged = false;
    std::string openError;  // the file exists but could not be read: it is left alone
};
