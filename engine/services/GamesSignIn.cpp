/*
 * Signs a player in from a local account file and keeps the result in one shared state.
 * Authenticate reads and checks the file during the call, but the state changes only in the step
 * posted to the main thread, just before the callback. Until then the getters return the earlier
 * player's values. Activate has to come before Authenticate, and again after a reset, which clears
 * the activation too.
 */
#include "engine/services/GamesSignIn.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/MainThread.h"
#include "engine/services/JsonFields.h"
#include "engine/services/WebAddress.h"
#include "engine/store/AtomicFile.h"
#include "engine/store/Folders.h"

namespace {

constexpr const char* Tag = "GamesSignIn";
constexpr std::size_t MaxFileBytes = 16u << 10;

// Id and user name are required for a sign-in; the picture address may be empty.
struct Account {
    std::string id;
    std::string userName;
    std::string imageUrl;
};

struct State {
    bool active = false;
    bool authenticated = false;
    Account account;
};

// Signed out again by an engine reset.
State& Current() {
    static State state;
    // Registered once with the first use of the state. The lambda needs no capture because the
    // state is static.
    [[maybe_unused]] static const auto hook =
        Engine::AddHook(EngineHook::Reset, [](float) { state = State{}; });
    return state;
}

// The stored account, or nothing after logging why.
std::optional<Account> ReadAccount() {
    std::string error;
    const auto text =
        AtomicFile::Read(Folders::PersistentData() / GamesSignIn::FileName, MaxFileBytes, &error);
    if (!text) {
        // No text and no error means that there is no file, which is worded apart from a failed
        // read; both end without an account.
        Log::Warning(
            Tag, error.empty() ? std::string("no local account") : "cannot read the local account: " + error);
        return std::nullopt;
    }
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    Account account{JsonFields::String(json, "id"), JsonFields::String(json, "userName"),
                    JsonFields::String(json, "imageUrl")};
    // The length counts bytes, so a name with characters beyond ASCII reaches the limit of 128
    // with fewer characters.
    const auto usable = [](const std::string& field) {
        return !field.empty() && field.size() <= GamesSignIn::MaxFieldLength;
    };
    if (json.is_discarded() || !usable(account.id) || !usable(account.userName)) {
        Log::Error(Tag, "the local account file has no usable id and user name");
        return std::nullopt;
    }
    // A bad picture address costs only the picture; the sign-in still succeeds.
    if (!account.imageUrl.empty() && !WebAddress::IsHttpOrHttps(account.imageUrl)) {
        Log::Warning(Tag, "dropped a picture address that is not http or https");
        account.imageUrl.clear();
    }
    return account;
}

}  // namespace

void GamesSignIn::Activate() {
    Current().active = true;
}

void GamesSignIn::Authenticate(std::function<void(bool success)> done) {
    auto& state = Current();
    std::optional<Account> account;
    // Not a return: the empty account goes on to the posted step, so the caller still gets its
    // answer, false.
    if (!state.active) {
        Log::Error(Tag, "authenticate before the service was activated");
    } else {
        account = ReadAccount();
    }
    MainThread::Post([done = std::move(done), account = std::move(account)] {
        auto& state = Current();
        state.authenticated = account.has_value();
        // A failed attempt replaces the account with an empty one, which also signs out a player
        // from an earlier success.
        state.account = account.value_or(Account{});
        if (done) done(state.authenticated);
    });
}

bool GamesSignIn::IsAuthenticated() {
    return Current().authenticated;
}

std::string GamesSignIn::PlayerId() {
    return Current().account.id;
}

std::string GamesSignIn::UserName() {
    return Current().account.userName;
}

std::string GamesSignIn::ImageUrl() {
    return Current().account.imageUrl;
}

void GamesSignIn::Reset() {
    Current() = State{};
}
