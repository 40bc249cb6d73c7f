#pragma once
#include <functional>
#include <string>

// The games sign-in service, over a local account file "<data>/account.json":
// {"id": "...", "userName": "...", "imageUrl": "https://..."}.
//
// - Activate must come first; Authenticate before it fails.
// - Authenticate answers yes or no on the main thread in a later frame: yes when the file holds a
//   non-empty id and user name (each at most 128 characters), no (with a log line) when there is no
//   file or it is unusable. A picture address other than http/https is dropped.
// - PlayerId, UserName and ImageUrl are those of the signed-in player, empty otherwise.
// Main thread only.
class GamesSignIn {
public:
    static constexpr const char* FileName = "account.json";
    static constexpr std::size_t MaxFieldLength = 128;

    static void Activate();
    static void Authenticate(std::function<void(bool success)> done);
    static bool IsAuthenticated();
    static std::string PlayerId();
    static std::string UserName();
    static std::string ImageUrl();
    // Signs out and deactivates; an engine reset does the same.
    static void Reset();
};
