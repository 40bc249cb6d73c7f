/*
 * Keeps preference entries enciphered on their way into and out of PlayerPrefs. A write enciphers
 * the name and the value and stores both as text; a read enciphers the name the same way to find
 * the entry, then deciphers what it holds and parses numbers from it. One process-wide state holds
 * the current password and salt and the caches built from them. Entry reads and writes lock its
 * mutex and open the store first, and the helpers that take the state expect that lock to be held.
 */
#include "foundation/EncryptedPrefs.h"

#include "engine/core/Log.h"
#include "engine/crypto/Aes.h"
#include "engine/crypto/AesCbcCipher.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Pbkdf2.h"
#include "engine/crypto/Utf8.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/Settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>

namespace Orvex {

namespace {

constexpr const char* Tag = "EncryptedPrefs";
constexpr std::size_t KeyBytes = 32;
// These limits bound memory. A full cache is emptied whole and refills on demand, which costs time
// but changes no result.
constexpr std::size_t MaxCachedKeys = 8;
constexpr std::size_t MaxCachedNames = 256;

struct StoreState {
    std::mutex mutex;
    bool opened = false;
    std::string password;
    std::string salt;
    bool encryptFailureLogged = false;
    // Ciphers keyed with the derived AES key, by (password, IV). Cleared when full; a handful of pairs
    // is all a process sees.
    std::map<std::pair<std::string, Bytes>, AesCbcCipher> ciphers;
    AesCbcCipher* lastCipher = nullptr;  // the entry of ciphers used last, for the fast path
    std::string lastPassword;
    Bytes lastIv;
    // Enciphered key names under the current pair: the same name always gives the same stored key.
    std::map<std::string, std::string, std::less<>> names;
};

// The state is built on first use, so calls made during static initialisation find it ready.
StoreState& State() {
    static StoreState state;
    return state;
}

struct Outcome {
    std::optional<std::string> text;
    std::string error;
};

// Returns the cipher for the current password and the given IV, deriving its key on first need, or
// null when derivation fails. The IV also serves as the PBKDF2 salt, so another IV means another
// key, and the cache must be keyed by both.
AesCbcCipher* CipherFor(StoreState& state, ByteSpan iv) {
    // Nearly every call uses the current pair: skip the map (and its key copies) for it.
    if (state.lastCipher && state.lastPassword == state.password && std::ranges::equal(state.lastIv, iv)) {
        return state.lastCipher;
    }
    auto cacheKey = std::make_pair(state.password, Bytes(iv.begin(), iv.end()));
    auto it = state.ciphers.find(cacheKey);
    if (it == state.ciphers.end()) {
        const auto key =
            Pbkdf2::HmacSha1(AsBytes(state.password), iv, EncryptedPrefs::KeyDerivationRounds, KeyBytes);
        if (!key) return nullptr;
        // Clearing leaves lastCipher pointing at a destroyed entry until the assignments below
        // replace it. Later insertions do not disturb it, since a std::map keeps its nodes in
        // place.
        if (state.ciphers.size() >= MaxCachedKeys) state.ciphers.clear();
        it = state.ciphers.emplace(std::move(cacheKey), AesCbcCipher(*key)).first;
    }
    state.lastCipher = &it->second;
    state.lastPassword = state.password;
    state.lastIv.assign(iv.begin(), iv.end());
    return state.lastCipher;
}

// Opens the store from the settings before its first use. The warning is for a build that really
// has no pair of its own: either setting missing or empty.
void EnsureOpen(StoreState& state) {
    if (state.opened) return;
    state.password = Settings::GetString("profileStore.password");
    state.salt = Settings::GetString("profileStore.salt");
    if (state.password.empty() || state.salt.empty()) Log::Warning(Tag, "Set Your Own Password & Salt!!!");
    // Set even when the pair is empty, so the settings are read and the warning given once.
    // Initialize sets it too, and its pair is then not overwritten from the settings.
    state.opened = true;
    state.names.clear();
}

// Puts the IV in front of the cipher text, so that a stored text can be deciphered without knowing
// the salt. A 5-byte text pads to 16 bytes, makes 32 with the IV, and becomes 44 Base64
// characters.
Outcome EncipherLocked(StoreState& state, std::string_view text) {
    const ByteSpan iv = AsBytes(state.salt);
    // The count is of bytes, not characters: eight two-byte characters also make a valid salt.
    if (iv.size() != Aes::BlockSize) return {std::nullopt, "the salt must be 16 bytes in UTF-8"};
    AesCbcCipher* aes = CipherFor(state, iv);
    if (!aes) return {std::nullopt, "key derivation failed"};
    const CryptoResult cipher = aes->Encrypt(iv, AsBytes(text));
    if (!cipher) return {std::nullopt, cipher.error};
    Bytes stored(iv.begin(), iv.end());
    stored.insert(stored.end(), cipher.bytes.begin(), cipher.bytes.end());
    return {Base64::Encode(stored), {}};
}

Outcome DecipherLocked(StoreState& state, std::string_view stored) {
    // An empty stored text reads as empty text and is not an error.
    if (stored.empty()) return {std::string(), {}};
    const CryptoResult decoded = Base64::Decode(stored);
    if (!decoded) return {std::nullopt, decoded.error};
    const ByteSpan all(decoded.bytes);
    if (all.size() < Aes::BlockSize) return {std::nullopt, "stored text is shorter than its IV"};
    // The IV comes from the stored text, not from the current salt, so entries written under
    // another salt still decipher while the password is the same.
    const ByteSpan iv = all.first(Aes::BlockSize);
    AesCbcCipher* aes = CipherFor(state, iv);
    if (!aes) return {std::nullopt, "key derivation failed"};
    const CryptoResult plain = aes->Decrypt(iv, all.subspan(Aes::BlockSize));
    if (!plain) return {std::nullopt, plain.error};
    return {Utf8::Sanitize(ByteSpan(plain.bytes)), {}};
}

// Enciphers for a store operation; logs an enciphering failure once per pair.
std::optional<std::string> EncipherForUse(StoreState& state, std::string_view text) {
    Outcome outcome = EncipherLocked(state, text);
    if (!outcome.text && !state.encryptFailureLogged) {
        Log::Error(Tag, "Encrypt Exception: " + outcome.error);
        state.encryptFailureLogged = true;
    }
    return outcome.text;
}

// The stored key of a key name, from the cache when it was enciphered before under this pair.
std::optional<std::string> StoredKey(StoreState& state, std::string_view name) {
    // The names map has a transparent comparison, so this lookup builds no std::string. Cached
    // names hold for one pair only, hence the clearing wherever the password or salt is set.
    if (auto it = state.names.find(name); it != state.names.end()) return it->second;
    auto stored = EncipherForUse(state, name);
    // A failure is not cached, so the next call tries again.
    if (!stored) return std::nullopt;
    if (state.names.size() >= MaxCachedNames) state.names.clear();
    state.names.emplace(std::string(name), *stored);
    return stored;
}

std::string_view TrimWhitespace(std::string_view text) {
    constexpr std::string_view Whitespace = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(Whitespace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(Whitespace) - first + 1);
}

template <class T>
std::optional<T> ParseNumber(std::string_view text) {
    text = TrimWhitespace(text);
    // std::from_chars refuses a leading plus, so one is dropped here. It stays in "+-5", which
    // therefore still fails to parse.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12abc" gives nothing, and so does a number out of range for
    // T.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string FloatText(float value) {
    char buffer[32];
    // This overload writes the shortest text that reads back as the same float, such as "0.1", and
    // does not depend on the locale.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The deciphered text of the entry, or nothing when it is missing or does not decipher.
std::optional<std::string> ReadEntry(std::string_view key) {
    StoreState& state = State();
    std::lock_guard lock(state.mutex);
    EnsureOpen(state);
    const auto storedKey = StoredKey(state, key);
    // Presence is tested first, because the empty default passed below would otherwise decipher as
    // an existing empty text.
    if (!storedKey || !PlayerPrefs::HasKey(*storedKey)) return std::nullopt;
    Outcome outcome = DecipherLocked(state, PlayerPrefs::GetString(*storedKey, ""));
    if (!outcome.text) Log::Error(Tag, "Decrypt Exception: " + outcome.error);
    return outcome.text;
}

}  // namespace

// The ciphers stay cached, as they are keyed by password and IV, but the names belong to the old
// pair and must go. Resetting the log flag lets the new pair report its own failure.
void EncryptedPrefs::Initialize(std::string_view password, std::string_view salt) {
    StoreState& state = State();
    std::lock_guard lock(state.mutex);
    state.password = std::string(password);
    state.salt = std::string(salt);
    state.opened = true;
    state.encryptFailureLogged = false;
    state.names.clear();
}

bool EncryptedPrefs::SetString(std::string_view key, std::string_view value) {
    StoreState& state = State();
    std::lock_guard lock(state.mutex);
    EnsureOpen(state);
    const auto storedKey = StoredKey(state, key);
    // Name and value are both enciphered before anything is written, so a failure leaves the plain
    // store as it was.
    const auto storedValue = storedKey ? EncipherForUse(state, value) : std::nullopt;
    if (!storedKey || !storedValue) return false;
    return PlayerPrefs::SetString(*storedKey, *storedValue);
}

bool EncryptedPrefs::SetInt(std::string_view key, int value) {
    // The numeric setters take no lock themselves: SetString does, and a std::mutex must not be
    // locked twice by one thread.
    return SetString(key, std::to_string(value));
}

bool EncryptedPrefs::SetFloat(std::string_view key, float value) {
    return SetString(key, FloatText(value));
}

std::string EncryptedPrefs::GetString(std::string_view key) {
    return GetString(key, "");
}

std::string EncryptedPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return ReadEntry(key).value_or(std::string(defaultValue));
}

int EncryptedPrefs::GetInt(std::string_view key, int defaultValue) {
    const auto text = ReadEntry(key);
    if (!text) return defaultValue;
    // Text that deciphers but is no integer, such as "1.5", gives the default.
    return ParseNumber<int>(*text).value_or(defaultValue);
}

float EncryptedPrefs::GetFloat(std::string_view key, float defaultValue) {
    const auto text = ReadEntry(key);
    if (!text) return defaultValue;
    return ParseNumber<float>(*text).value_or(defaultValue);
}

bool EncryptedPrefs::HasKey(std::string_view key) {
    StoreState& state = State();
    std::lock_guard lock(state.mutex);
    EnsureOpen(state);
    const auto storedKey = StoredKey(state, key);
    return storedKey && PlayerPrefs::HasKey(*storedKey);
}

bool EncryptedPrefs::DeleteKey(std::string_view key) {
    StoreState& state = State();
    std::lock_guard lock(state.mutex);
    EnsureOpen(state);
    const auto storedKey = StoredKey(state, key);
    return storedKey && PlayerPrefs::DeleteKey(*storedKey);
}

bool EncryptedPrefs::DeleteAll() {
    // The name cache can stay, since a stored key depends on the pair and the name, not on which
    // entries exist.
    return PlayerPrefs::DeleteAll();
}

bool EncryptedPrefs::Save() {
    StoreState& state = State();
    std::lock_guard lock(state.mutex);
    EnsureOpen(state);
    return PlayerPrefs::Save();
}

std::optional<std::string> EncryptedPrefs::Encipher(std::string_view text) {
    StoreState& state = State();
    std::lock_guard lock(state.mutex);
    EnsureOpen(state);
    return EncipherLocked(state, text).text;
}

std::optional<std::string> EncryptedPrefs::Decipher(std::string_view stored) {
    StoreState& state = State();
    std::lock_guard lock(state.mutex);
    EnsureOpen(state);
    return DecipherLocked(state, stored).text;
}

bool EncryptedPrefs::IsOpen() {
    StoreState& state = State();
    std::lock_guard lock(state.mutex);
    return state.opened;
}

void EncryptedPrefs::CloseForTests() {
    StoreState& state = State();
    std::lock_guard lock(state.mutex);
    state.opened = false;
    state.password.clear();
    state.salt.clear();
    state.ciphers.clear();
    // Must be reset along with the map it points into; being null, it also keeps the leftover
    // lastPassword and lastIv from matching.
    state.lastCipher = nullptr;
    state.names.clear();
    state.encryptFailureLogged = false;
}

}  // namespace Orvex
