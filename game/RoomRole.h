#pragma once
#include <any>
#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/Ref.h"

class GameObject;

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
    // This device may start the game: it manages the session or owns it.
    virtual bool gameManagerOrSessionOwner() const { return isGameManager(); }
    // The multiplayer library reports the local player ready.
    virtual bool playerReady() const { return true; }
    // Entries in the library's player list (this device included).
    virtual int playerCount() const { return 1; }
    // Sets a shared value of the local player.
    virtual bool PlayerDataSet(std::string_view key, bool value) {
        (void)key;
        (void)value;
        return false;
    }
    // Registers the player's truck for synchronisation: enables its network object, synchronises
    // it with the scene and creates the local player's objects for it once it starts.
    virtual void SyncPlayerObject(Ref<GameObject> object) { (void)object; }
    // Looks the session up; `done` runs on the main thread.
    virtual void SessionFind(const std::string& sessionId, const std::string& password,
                             FindCallback done) = 0;
    virtual void SessionConnect(const FoundSession& session, const std::string& password) = 0;
    // Leaves the session (leave reason Null).
    virtual void Disconnect() = 0;
};

}  // namespace Orvex
