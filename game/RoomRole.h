#pragma once
#include <any>
#include <functional>
#include <string>
#include <string_view>

namespace Orvex {

// What the run core uses of a multiplayer room; the multiplayer glue implements it. Absent: not a
// room game.
class RoomRole {
public:
    virtual ~RoomRole() = default;
    // A found session; `session` is the multiplayer library's own record, passed back to connect.
    struct FoundSession {
        std::string sessionId;
        std::any session;
    };
    using FindCallback =
        std::function<void(bool ok, const FoundSession& session, const std::string& errorCode)>;

    virtual bool IsMultiplayerGame() const = 0;
    // This device manages the session.
    virtual bool isGameManager() const = 0;
    virtual bool ManagerDataCheck(std::string_view key) const = 0;
    virtual bool ManagerDataGetBool(std::string_view key) const = 0;
    virtual bool ManagerDataSet(std::string_view key, bool value) = 0;
    // Looks the session up; `done` runs on the main thread.
    virtual void SessionFind(const std::string& sessionId, const std::string& password,
                             FindCallback done) = 0;
    virtual void SessionConnect(const FoundSession& session, const std::string& password) = 0;
    // Leaves the session (leave reason Null).
    virtual void Disconnect() = 0;
};

}  // namespace Orvex
