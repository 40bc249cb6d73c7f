/*
 * Provides scene components that implement the game's role interfaces without any game logic. A
 * test sets public fields to decide what the getters answer, and the setters append to lists or
 * counters that the test reads afterwards. The lists keep repeated calls and their order, so
 * pausing and then resuming reads as true, false.
 */
#pragma once
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "game/RoomRole.h"
#include "game/SkyRole.h"
#include "game/TrafficRole.h"
#include "game/TruckRole.h"
#include "game/WorldBuilderRole.h"

namespace Orvex {

// Recording stand-ins of the neighbours the run core calls.
class RecordingTruck : public Behaviour, public TruckRole {
public:
    float speed = 0.0f;
    std::vector<bool> pauses;
    std::string brand = "Volvo", model = "FH";
    int yearNumber = 2012;
    float speedInKph() const override { return speed; }
    void SetVehiclePhysicsPaused(bool paused) override { pauses.push_back(paused); }
    std::string Brand() const override { return brand; }
    std::string Model() const override { return model; }
    int Year() const override { return yearNumber; }
};

class RecordingSky : public Behaviour, public SkyRole {
public:
    bool day = true;
    bool isDay() const override { return day; }
};

class RecordingWorld : public Behaviour, public WorldBuilderRole {
public:
    std::vector<bool> nightModes;
    void SetEnableNightMode(bool on) override { nightModes.push_back(on); }
};

class RecordingTrafficPlayer : public Behaviour, public TrafficPlayerRole {
public:
    // -1 means that nothing has been written yet, since 0 is a real speed. The writes counter also
    // reveals a repeated write of the same speed.
    float speed = -1.0f;
    int writes = 0;
    void SetSpeedInKph(float value) override {
        speed = value;
        ++writes;
    }
};

class RecordingTraffic : public Behaviour, public TrafficRole {
public:
    std::vector<bool> nightModes, pauses;
    Ref<TrafficPlayerRole> managing;
    void SetEnableNightMode(bool on) override { nightModes.push_back(on); }
    void SetEnablePause(bool on) override { pauses.push_back(on); }
    Ref<TrafficPlayerRole> managingPlayer() const override { return managing; }
};

class RecordingRoom : public Behaviour, public RoomRole {
public:
    bool inRoom = true, manager = true, throwOnDisconnect = false;
    // The transparent comparator lets find take a string_view directly, without building a string
    // for each lookup.
    std::map<std::string, bool, std::less<>> data;
    std::vector<std::pair<std::string, bool>> writes;
    std::vector<std::string> finds, connects;
    int disconnects = 0;
    bool findSucceeds = false;

    bool IsMultiplayerGame() const override { return inRoom; }
    bool isGameManager() const override { return manager; }
    bool ManagerDataCheck(std::string_view key) const override { return data.find(key) != data.end(); }
    // A missing key reads as false, just like a stored false. Only ManagerDataCheck tells the two
    // apart.
    bool ManagerDataGetBool(std::string_view key) const override {
        const auto it = data.find(key);
        return it != data.end() && it->second;
    }
    // The value can be read back at once, while writes also keeps repeated sets of the same key.
    // The set reports success in every case.
    bool ManagerDataSet(std::string_view key, bool value) override {
        data[std::string(key)] = value;
        writes.emplace_back(std::string(key), value);
        return true;
    }
    // The callback runs inside this call, so the caller must be ready for the answer before
    // SessionFind returns. By default the search fails; set findSucceeds to get a session with the
    // requested id.
    void SessionFind(const std::string& sessionId, const std::string& password, FindCallback done) override {
        finds.push_back(sessionId + "/" + password);
        if (findSucceeds)
            done(true, FoundSession{sessionId, {}}, "");
        else
            done(false, FoundSession{}, "SESSION-FIND-FAILED");
    }
    void SessionConnect(const FoundSession& session, const std::string&) override {
        connects.push_back(session.sessionId);
    }
    void Disconnect() override {
        // The call is counted before the throw, so a test can still see the attempt when
        // disconnecting fails.
        ++disconnects;
        if (throwOnDisconnect) throw std::runtime_error("socket already closed");
    }
};

}  // namespace Orvex
