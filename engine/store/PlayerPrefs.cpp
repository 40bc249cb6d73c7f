/*
 * Forwards static calls to one shared PreferenceStore, fetched through Store() on each call. The
 * first use opens the file store in the persistent data folder, unless SetStore has supplied
 * another. The mutex guards only the choice of store; the operations rely on the store's own
 * locking.
 */
#include "engine/store/PlayerPrefs.h"

#include "engine/store/FilePreferenceStore.h"
#include "engine/store/Folders.h"

#include <mutex>

namespace {

struct Current {
    std::mutex mutex;
    std::shared_ptr<PreferenceStore> store;
};

Current& State() {
    static Current current;
    return current;
}

}  // namespace

std::filesystem::path PlayerPrefs::DefaultFile() {
    return Folders::PersistentData() / FileName;
}

std::shared_ptr<PreferenceStore> PlayerPrefs::Store() {
    Current& current = State();
    std::lock_guard lock(current.mutex);
    // The mutex stays held while the file is opened, so two threads arriving first cannot each
    // load it and later overwrite one another's changes.
    if (!current.store) current.store = std::make_shared<FilePreferenceStore>(DefaultFile());
    // The caller gets its own shared pointer, so a store replaced by SetStore lives on until calls
    // already using it are done.
    return current.store;
}

bool PlayerPrefs::CheckOpen(std::string* error) {
    const auto store = std::dynamic_pointer_cast<FilePreferenceStore>(Store());
    // Only the file store has an open error, so any other kind of store passes.
    if (!store || store->OpenError().empty()) return true;
    if (error) *error = "the preferences file cannot be used: " + store->OpenError();
    return false;
}

void PlayerPrefs::SetStore(std::shared_ptr<PreferenceStore> store) {
    Current& current = State();
    std::lock_guard lock(current.mutex);
    current.store = std::move(store);
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return Store()->GetInt(key, defaultValue);
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Store()->GetFloat(key, defaultValue);
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store()->GetString(key, defaultValue);
}
bool PlayerPrefs::SetInt(std::string_view key, int value) {
    return Store()->SetInt(key, value);
}
bool PlayerPrefs::SetFloat(std::string_view key, float value) {
    return Store()->SetFloat(key, value);
}
bool PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    return Store()->SetString(key, value);
}
bool PlayerPrefs::HasKey(std::string_view key) {
    return Store()->HasKey(key);
}
bool PlayerPrefs::DeleteKey(std::string_view key) {
    return Store()->DeleteKey(key);
}
bool PlayerPrefs::DeleteAll() {
    return Store()->DeleteAll();
}
bool PlayerPrefs::Save() {
    return Store()->Save();
}
