#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace Orvex {

// The encrypted profile store: integers, floats and texts under text keys, kept in the plain
// preference store with both key and value enciphered.
// Stored form of a text: Base64(IV || AES-256-CBC/PKCS#7(UTF-8 text)), where IV = the salt's 16 UTF-8
// bytes and the AES key = PBKDF2-HMAC-SHA1(password, IV, 555 rounds, 32 bytes). The IV is fixed, so
// equal texts encipher equally and a key name can be found again. This form must stay readable.
// - Initialize(password, salt) opens the store; the last pair wins. Used before Initialize, the store
//   opens itself once from the settings "profileStore.password" and "profileStore.salt", so no read
//   or write is lost; only when either is missing or empty does it warn "Set Your Own Password & Salt!!!".
// - A stored value that does not decipher reads as the caller's default, with one logged error
//   ("Decrypt Exception: ..."). A value that cannot be enciphered is not written, and reads give the
//   default ("Encrypt Exception: ...", logged once per pair). Nothing is ever written in the clear.
// - The derived AES key is cached per password and IV, and each key name's stored form per pair (both
//   are pure functions of their inputs); the password and salt are never logged.
// Main thread only (calls are serialised, but the profile's load-modify-save is not atomic).
class EncryptedPrefs {
public:
    static constexpr int KeyDerivationRounds = 555;

    static void Initialize(std::string_view password, std::string_view salt);

    // Setters return whether the plain store holds the new entry durably.
    static bool SetString(std::string_view key, std::string_view value);
    static bool SetInt(std::string_view key, int value);
    static bool SetFloat(std::string_view key, float value);

    // A missing entry gives empty text.
    static std::string GetString(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    // The default when the entry is missing, does not decipher, or is not an integer (surrounding
    // whitespace and a leading sign are accepted).
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);

    static bool HasKey(std::string_view key);
    static bool DeleteKey(std::string_view key);
    // Clears the whole plain preference store, the settings of Prefs included.
    static bool DeleteAll();
    static bool Save();

    // The stored form of a text under the current pair; nothing when it cannot be enciphered.
    static std::optional<std::string> Encipher(std::string_view text);
    // The text of a stored form (the IV is taken from it); nothing when it does not decipher.
    static std::optional<std::string> Decipher(std::string_view stored);

    static bool IsOpen();
    // Back to the unopened state with an empty key cache, as a new process starts. For tests.
    static void CloseForTests();
};

}  // namespace Orvex
