/*
 * Provides the fakes for tests of a whole run, from spawning to the end base. Calls whose order
 * matters write a line to one shared trace, so a test can compare the sequence across truck,
 * traffic, road and camera. Other calls only change public fields or counters, and some do
 * nothing. The fakes don't call each other: a test links them through their fields and plays the
 * slow parts itself, such as a pending move or a placed sector.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Invariant.h"
#include "engine/scene/Behaviour.h"
#include "game/CameraModeRole.h"
#include "game/CameraSpotRole.h"
#include "game/CameraSwitchRole.h"
#include "game/CardSlotRole.h"
#include "game/ElementsWindowRole.h"
#include "game/RoadChainRole.h"
#include "game/RouteProgressRole.h"
#include "game/SectorSpawnerRole.h"
#include "game/VehicleInputRole.h"
#include "game/VehicleViewConfigRole.h"
#include "game/WorldBuilderRole.h"
#include "tests/game/RoleFixtures.h"
#include "tests/support/EngineTestSupport.h"

namespace Orvex {

// Recording neighbours of the run life cycle; each call is noted in the shared trace as
// "<what>" so that tests can check the order across them.
inline void Note(const std::string& step) {
    EngineTest::Trace().push_back(step);
}

// Speed is always 0 and pausing does nothing. Health is kept exactly as given, without a clamp, so
// values outside 0 to 1 reach the code under test.
class RunTruck : public Behaviour, public TruckRole {
public:
    std::string id = "rt_legend";
    float health = 1.0f;
    Vector3 offset;
    Ref<TrafficPlayerRole> marker;
    Ref<VehicleViewConfigRole> view;
    bool autoRespawnDisabled = false;
    bool audioActive = true;
    bool settleAtOnce = true;  // runs a reposition's callback inside the call
    std::vector<Vector3> moves;
    std::vector<bool> ignoredTrailers;
    // Holds the callback of a move that hasn't settled, when settleAtOnce is false. The test calls
    // it to end the move. A second Reposition before that replaces it, and the first callback is
    // lost.
    std::function<void()> pendingMove;
    std::function<void()> onReposition;  // runs first in each reposition
    int trailerDisconnects = 0;

    float speedInKph() const override { return 0.0f; }
    void SetVehiclePhysicsPaused(bool) override {}
    std::string Brand() const override { return "Brand"; }
    std::string Model() const override { return "Model"; }
    int Year() const override { return 2020; }
    std::string VehicleID() const override { return id; }
    // The hook comes first, so anything it notes stands before "truck.Reposition" in the trace.
    // Position and trailer flag are stored at the same index of their lists, and before the
    // callback runs, so the callback already finds this move recorded. The rotation is not kept.
    void Reposition(Vector3 position, Quaternion, bool ignoreTrailer,
                    std::function<void()> callback) override {
        if (onReposition) onReposition();
        Note("truck.Reposition");
        moves.push_back(position);
        ignoredTrailers.push_back(ignoreTrailer);
        if (settleAtOnce) {
            // A move without a callback is allowed.
            if (callback) callback();
        } else {
            pendingMove = std::move(callback);
        }
    }
    void SetDisableAutoRespawn(bool disabled) override {
        // The flag disables respawning, so true is noted as "respawnOff".
        Note(disabled ? "truck.respawnOff" : "truck.respawnOn");
        autoRespawnDisabled = disabled;
    }
    void SetAudioActive(bool active) override {
        Note(active ? "truck.audioOn" : "truck.audioOff");
        audioActive = active;
    }
    float Health() const override { return health; }
    void SetHealth(float value) override { health = value; }
    Vector3 SpawnPointOffset() const override { return offset; }
    Ref<TrafficPlayerRole> PlayerInTraffic() const override { return marker; }
    Ref<VehicleViewConfigRole> VehicleCameraConfig() const override { return view; }
    void DisconnectTrailer() override { ++trailerDisconnects; }
};

// InitializeTraffic only records its argument. It leaves ready at false, so a test decides when
// the traffic counts as loaded by setting the field itself.
class RunTraffic : public Behaviour, public TrafficRole {
public:
    Ref<TrafficPlayerRole> managing;
    std::vector<bool> initializations;
    bool ready = false;
    int vehicleCount = 25;
    bool skins = true, collision = false;
    CrashEvent crashed;

    void SetEnableNightMode(bool) override {}
    void SetEnablePause(bool) override {}
    Ref<TrafficPlayerRole> managingPlayer() const override { return managing; }
    void SetManagingPlayer(Ref<TrafficPlayerRole> player) override {
        Note("traffic.SetManagingPlayer");
        managing = player;
    }
    void InitializeTraffic(bool far) override {
        Note("traffic.InitializeTraffic");
        initializations.push_back(far);
    }
    bool TrafficReady() const override { return ready; }
    int MaxVehicles() const override { return vehicleCount; }
    bool EnableSkins() const override { return skins; }
    bool EnablePlayerCollision() const override { return collision; }
    // Hands out the address of the member, so raising crashed in a test reaches whoever subscribed
    // through the role. The pointer is valid only as long as this component exists.
    CrashEvent* onCrashed() override { return &crashed; }
};

// Adds the player side of a room to the manager data and session calls of its base. The authority
// flag is separate from the inherited manager flag, so a test that changes one must set the other
// too if both should agree.
class RunRoom : public RecordingRoom {
public:
    bool authority = true, ready = true;
    int players = 1;
    std::vector<std::pair<std::string, bool>> playerWrites;
    std::vector<Ref<GameObject>> synced;

    bool gameManagerOrSessionOwner() const override { return authority; }
    bool playerReady() const override { return ready; }
    int playerCount() const override { return players; }
    // Unlike ManagerDataSet, this only logs the write. No value is kept to be read back.
    bool PlayerDataSet(std::string_view key, bool value) override {
        playerWrites.emplace_back(std::string(key), value);
        return true;
    }
    void SyncPlayerObject(Ref<GameObject> object) override { synced.push_back(object); }
};

// The setters change what the getters return, but ResetWorld leaves theme, time, weather and
// duration alone. It only counts and notes the call.
class RunRoad : public Behaviour, public RoadChainRole {
public:
    Enums::ChunkTheme themeValue = Enums::ChunkTheme::Mountain;
    Enums::Time timeValue = Enums::Time::Night;
    Enums::Weather weatherValue = Enums::Weather::Rainy;
    int durationValue = 3;
    Ref<Object> firstChunk;
    int resets = 0;

    Enums::ChunkTheme theme() const override { return themeValue; }
    Enums::Time time() const override { return timeValue; }
    void SetTime(Enums::Time value) override { timeValue = value; }
    Enums::Weather weather() const override { return weatherValue; }
    void SetWeather(Enums::Weather value) override { weatherValue = value; }
    int duration() const override { return durationValue; }
    void SetDuration(int value) override { durationValue = value; }
    void ResetWorld() override {
        Note("road.ResetWorld");
        ++resets;
    }
    void ChangeNextChunkAfterBase(Enums::ChunkTheme) override {}
    void UpdateSky(bool) override {}
    Ref<Object> FirstChunk() const override { return firstChunk; }
};

class RunSectorSpawner : public Behaviour, public SectorSpawnerRole {
public:
    bool loaded = false;
    std::vector<std::function<void()>> listeners;
    bool IsLoaded() const override { return loaded; }
    void AddSectorPlacedListener(std::function<void()> listener) override {
        listeners.push_back(std::move(listener));
    }
    // loaded is set first, so a listener that asks IsLoaded gets true. Listeners stay registered,
    // and a second Place calls them again. A listener must not add another one from inside the
    // loop, because a growing vector would invalidate the iteration.
    void Place() {
        loaded = true;
        for (auto& listener : listeners) listener();
    }
};

class RunCamera : public Behaviour, public CameraModeRole {
public:
    std::string modeText = "Driver";
    float fieldOfView = 0.0f;
    std::vector<Vector3> lockedOffsets;
    // The number is fixed and doesn't follow SetMode. Only modeName shows the current mode.
    int mode() const override { return 5; }
    std::string modeName() const override { return modeText; }
    void SetMode(const std::string& name) override {
        Note("camera.SetMode " + name);
        modeText = name;
    }
    void SetFieldOfView(float degrees) override { fieldOfView = degrees; }
    void SetLockedOffset(Vector3 offset) override { lockedOffsets.push_back(offset); }
};

class RunCameraSpot : public Behaviour, public CameraSpotRole {
public:
    // The object's name is part of the note, so a test with several spots can tell which one was
    // used.
    void GoToThisTarget() override { Note("spot.GoToThisTarget " + name()); }
};

class RunCameraSwitch : public Behaviour, public CameraSwitchRole {
public:
    Ref<CameraModeRole> controller;
    // Only notes the request and doesn't move to the spot. The role is cast across to Object to
    // reach its name, so a spot that isn't null must also be a scene object, as RunCameraSpot is.
    // An empty spot is noted as "none".
    void EnableSwitcherCamera(Ref<CameraSpotRole> spot) override {
        Note(std::string("switch.EnableSwitcherCamera ") +
             (spot ? dynamic_cast<Object*>(spot.Get())->name() : std::string("none")));
    }
    Ref<CameraModeRole> vehicleCameraController() const override { return controller; }
};

class RunInput : public Behaviour, public VehicleInputRole {
public:
    void SetControl(Enums::Control) override {}
    void SetControlsVisibility(bool visible) override { Note(visible ? "input.show" : "input.hide"); }
};

class RunElements : public Behaviour, public ElementsWindowRole {
public:
    void UpdateElementsVisibility() override { Note("elements.Update"); }
};

class RunProgress : public Behaviour, public RouteProgressRole {
public:
    void UpdateIndicators() override { Note("progress.UpdateIndicators"); }
};

class RunViewConfig : public Behaviour, public VehicleViewConfigRole {
public:
    void UpdateCameraController() override { Note("view.UpdateCameraController"); }
};

class RunWorldBuilder : public Behaviour, public WorldBuilderRole {
public:
    bool physicsWhileLoading = false;
    void SetEnableNightMode(bool) override {}
    void SetEnablePhysicsWhileLoading(bool on) override { physicsWhileLoading = on; }
};

class RunCardSlot : public Behaviour, public CardSlotRole {
public:
    std::vector<std::string> ids;
    int updates = 0;
    // Replaces the whole list and doesn't count as an update. A test sees through updates whether
    // UpdateTargetCards was called as well.
    void SetTargetCardIDs(std::vector<std::string> cardIDs) override { ids = std::move(cardIDs); }
    std::vector<std::string> TargetCardIDs() const override { return ids; }
    void UpdateTargetCards() override { ++updates; }
};

// Each call creates a new object with this one component. The result has the fake's own type, so a
// test can reach the recording fields and still assign it wherever the role is expected.
template <class T>
Ref<T> MakeRole(const char* name) {
    return GameObject::Create(name)->AddComponent<T>();
}

}  // namespace Orvex
