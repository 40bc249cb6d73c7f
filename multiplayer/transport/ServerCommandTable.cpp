/*
 * Turns a server command into main-thread steps or a handler call, chosen by looking its name up
 * in a table built once. Route records the command in a thread-local, RouteRow checks the value's
 * form and posts the work or calls the handlers, and a closing FlushGeneric posts the generic
 * events if they have not gone yet. A value of the wrong form throws during routing, is logged,
 * and costs the command its own effect but not its generic events. Posted steps hold copies,
 * because the command's references end with the Route call.
 */
#include "multiplayer/transport/ServerCommandTable.h"

#include "engine/core/Log.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/MultiPlayerSync.h"
#include "multiplayer/transport/MultiPlayerTables.h"
#include "multiplayer/transport/NetworkPackageReader.h"
#include "multiplayer/transport/ServerCommandHandlers.h"
#include "multiplayer/transport/SessionCore.h"

#include <stdexcept>
#include <string>
#include <unordered_map>

namespace Orvex::MP {

namespace {
using Row = ServerCommandTable::Row;
using Channel = MultiPlayerSync::Channel;
using Axes = MultiPlayerSync::Axes;

// What a name maps to: the row that handles it and, for the transform rows, the axes its value
// carries. Other rows leave axes at the default and do not read it.
struct Entry {
    Row row = Row::None;
    Axes axes = Axes::XYZ;
};

// With is_transparent here and std::equal_to<> in the map, find accepts a string_view directly, so
// looking up a command builds no temporary string.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

using Table = std::unordered_map<std::string, Entry, NameHash, std::equal_to<>>;

template <class Names>
void AddAxes(Table& table, const Names& names, Row row) {
    // A name's index becomes its Axes value, so the name arrays and the enum must keep the same
    // order; moving an entry in one of them alone would send values to the wrong axes.
    for (std::size_t i = 0; i < names.size(); ++i)
        table.emplace(std::string(names[i]), Entry{row, static_cast<Axes>(i)});
}

const Table& Rows() {
    // Built on first use and const afterwards, so several threads can search it without a lock.
    // Its keys stay at fixed addresses, which lets posted steps keep pointers to them.
    static const Table table = [] {
        Table t;
        // The name is copied into the key, so a view of a temporary, such as the joined group
        // names below, is fine. A name added twice keeps its first row.
        const auto add = [&t](std::string_view name, Row row) { t.emplace(std::string(name), Entry{row}); };
        add("New-Connection", Row::NewConnection);
        add("Latency-Test", Row::LatencyTest);
        add("Sync-Game-Object", Row::SyncGameObject);
        add("Sync-Period", Row::SyncPeriod);
        add("Floating-Origin-Server", Row::FloatingOriginServer);
        add("GameObject-NetworkObject-Change", Row::NetworkObjectChange);
        add("GameObject-New", Row::GameObjectNew);
        add("GameObject-Active", Row::GameObjectActive);
        add("GameObject-Position-Latency", Row::PositionLatency);
        AddAxes(t, MultiPlayerTables::commandsPositionXYZ, Row::Position);
        add("GameObject-Rotation-Latency", Row::RotationLatency);
        AddAxes(t, MultiPlayerTables::commandsRotationXYZ, Row::Rotation);
        add("GameObject-Scale-Latency", Row::ScaleLatency);
        AddAxes(t, MultiPlayerTables::commandsScaleXYZ, Row::Scale);
        add("GameObject-Destroy", Row::GameObjectDestroy);
        add("GameObject-New-Set-Id", Row::GameObjectNewSetId);
        add("Congratulations-You-Are-Now-A-Manager", Row::ManagerCommand);
        add("Change-Manager", Row::ManagerCommand);
        add("Game-Update", Row::GameUpdate);
        add("Player-List-Update", Row::PlayerListUpdate);
        add("Join-Player", Row::JoinPlayer);
        add("Disconnect", Row::Disconnect);
        add("Leave-Player", Row::LeavePlayer);
        for (const char* name : {"Team-Join-Response", "Channel-Join-Response", "Channel-Leave-Response",
                                 "Channel-Leave-All-Response"}) {
            add(name, Row::RequestResponse);
        }
        add("Counter", Row::Counter);
        for (const char* name : {"Send-Message-Broadcast-Message", "Load-Scene", "Open-Url",
                                 "Main-Network-Object", "Secondary-Network-Object", "Ui-Remove"}) {
            add(name, Row::ServerMessage);
        }
        for (std::string_view name : MultiPlayerTables::commandStringUiList) add(name, Row::ServerMessage);
        // Three groups times five suffixes give 15 names, "Player-Data-Change" among them. They
        // share one row, so the handler has to tell them apart by the command's name.
        for (const char* group : {"GameObject-Data-", "Player-Data-", "Manager-Data-"}) {
            for (const char* what : {"Index", "New", "Remove", "Clear", "Change"}) {
                add(std::string(group) + what, Row::SharedData);
            }
        }
        add("PingPong", Row::PingPong);
        add("GameObject-Rigidbody", Row::RigidbodyState);
        // Only the member names are used. Rigid-body and spline members land on the same row, so
        // here too the handler goes by the command's name.
        for (const auto& member : MultiPlayerTables::instanceList_SyncRigidbody_Fields)
            add(member.first, Row::StateMember);
        add("GameObject-SplineController", Row::SplineControllerState);
        for (const auto& member : MultiPlayerTables::instanceList_SyncSplineController_Fields) {
            add(member.first, Row::StateMember);
        }
        return t;
    }();
    return table;
}

// A value of the form a row reads, or a logged skip of the command.
class WrongForm : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class T>
const T& ValueAs(const ServerCommand& command) {
    // The stored type must be exactly T: an integer sent where a float is expected is rejected,
    // not converted. The returned reference points into the command's value, so a posted step has
    // to copy it.
    if (const T* value = std::get_if<T>(&command.value)) return *value;
    throw WrongForm(std::string("its value is \"") + std::string(VariableDetectType(command.value)) +
                    "\", expected \"" + std::string(TypeName(ValueTypeOf<T>)) + "\"");
}

// The components an axis command carries, placed in a vector by the axes they name.
Vector3 AxisComponents(const ServerCommand& command, Axes axes) {
    if (axes == Axes::XYZ) return ValueAs<Vector3>(command);
    // A single axis travels as a plain float: 4 for Y gives (0, 4, 0). The zeros are fillers,
    // which is why the axes are passed on together with the vector.
    if (axes == Axes::X || axes == Axes::Y || axes == Axes::Z) {
        const float v = ValueAs<float>(command);
        return axes == Axes::X ? Vector3(v, 0, 0) : axes == Axes::Y ? Vector3(0, v, 0) : Vector3(0, 0, v);
    }
    const auto& pair = ValueAs<std::vector<float>>(command);
    // Guards the two reads below. Further floats are ignored; for XZ, the pair 1.5 and 2 becomes
    // (1.5, 0, 2).
    if (pair.size() < 2) throw WrongForm("it carries " + std::to_string(pair.size()) + " floats, expected 2");
    if (axes == Axes::XY) return Vector3(pair[0], pair[1], 0);
    if (axes == Axes::XZ) return Vector3(pair[0], 0, pair[1]);
    return Vector3(0, pair[0], pair[1]);
}

// The generic command events of the command being routed. They travel with the command's first
// posted step, so an object command costs one hand-off to the main thread; a command that posts no
// step of its own, or whose handler posts its own, gets them in a step of their own first.
struct Generic {
    const ServerCommand* command = nullptr;
    const std::string* tableName = nullptr;  // the table's own copy of a known name: nothing to copy
    // True by default, so an empty record makes FlushGeneric return before it touches the null
    // command pointer.
    bool posted = true;
};

// The command's name as a posted step keeps it: a pointer into the table, or a copy of an unknown one.
struct PostedName {
    const std::string* known = nullptr;
    std::string unknown;
    const std::string& Text() const { return known ? *known : unknown; }
};

// A known name costs only a pointer, as the table outlives the step; an unknown one is copied,
// because the command's own string may be gone by the time the step runs.
PostedName NameOf(const Generic& g) {
    return g.tableName ? PostedName{g.tableName, {}} : PostedName{nullptr, g.command->name};
}
// One record per thread, so runs processed on different threads do not overwrite each other's
// current command.
thread_local Generic generic;

void RaiseGeneric(MultiPlayer& mp, const std::string& name, std::int32_t id, const NetValue& value) {
    MultiPlayerSession& session = mp.session();
    if (!session.onCommandByName.empty()) {
        // Uses find so that a command nobody listens to adds no entry to the map. Listeners for
        // this name are called before those for all commands.
        const auto byName = session.onCommandByName.find(name);
        if (byName != session.onCommandByName.end()) byName->second.Invoke(id, value);
    }
    session.onCommandAll.Invoke(name, id, value);
}

// Transform commands, the bulk of a synchronisation run, are handed to the main thread together:
// consecutive ones wait in this thread's batch, which goes out as one step before any other step of
// the run (or a handler call) and at the run's end, so the order of effects stays the command order.
struct BatchedTransform {
    PostedName name;
    std::int32_t id = 0;
    NetValue value;
    // When false, name and value keep their defaults and are not read.
    bool withGeneric = false;
    Channel channel = Channel::Position;
    Axes axes = Axes::XYZ;
    Vector3 components;
    bool immediate = false;
};
struct TransformBatch {
    // One generation serves the whole batch, since FlushTransforms posts it with a single PostStep
    // call.
    std::uint64_t generation = 0;
    std::vector<BatchedTransform> steps;
};
thread_local TransformBatch transforms;

void FlushTransforms(SessionCore& session) {
    if (transforms.steps.empty()) return;
    std::vector<BatchedTransform> steps;
    // Swapping empties the thread's batch before anything is posted, so the same steps cannot go
    // out twice.
    steps.swap(transforms.steps);
    steps.reserve(0);
    session.PostStep(transforms.generation, [steps = std::move(steps)](MultiPlayer& mp) {
        for (const BatchedTransform& step : steps) {
            if (step.withGeneric) RaiseGeneric(mp, step.name.Text(), step.id, step.value);
            const auto& sync = mp.sync();
            // Checked after the generic events, because a listener may just have destroyed the
            // object. The events are raised even when the transform has no object to apply to.
            if (sync && sync->GetObjectById(step.id) && sync->NetworkObjectOf(step.id)) {
                sync->ApplyRemoteTransform(step.channel, step.axes, step.id, step.components, step.immediate);
            }
        }
    });
}

void FlushGeneric(SessionCore& session) {
    FlushTransforms(session);
    if (generic.posted) return;
    generic.posted = true;
    const ServerCommand& c = *generic.command;
    // Id and value are copied into the step, since the command is valid only during the routing
    // call.
    session.PostStep(c.generation, [name = NameOf(generic), id = c.objectId, value = c.value](
                                       MultiPlayer& mp) { RaiseGeneric(mp, name.Text(), id, value); });
}

// Posts a step that needs the object synchronisation (without one attached it does nothing), with the
// generic events in front when they have not gone yet.
template <class F>
void PostSync(SessionCore& session, std::uint64_t generation, F&& step) {
    FlushTransforms(session);
    if (generic.posted) {
        session.PostStep(generation, [step = std::forward<F>(step)](MultiPlayer& mp) mutable {
            if (const auto& sync = mp.sync()) step(*sync);
        });
        return;
    }
    generic.posted = true;
    const ServerCommand& c = *generic.command;
    session.PostStep(generation, [name = NameOf(generic), id = c.objectId, value = c.value,
                                  step = std::forward<F>(step)](MultiPlayer& mp) mutable {
        // The generic events do not depend on the synchronisation component; only the step after
        // them is left out when none is attached.
        RaiseGeneric(mp, name.Text(), id, value);
        if (const auto& sync = mp.sync()) step(*sync);
    });
}

// The object test: the id is registered with its synchronisation component and neither is destroyed.
bool ObjectAlive(MultiPlayerSync& sync, std::int32_t objectId) {
    return sync.GetObjectById(objectId) && sync.NetworkObjectOf(objectId);
}

void RouteTransform(SessionCore& session, const ServerCommand& command, Channel channel, Axes axes,
                    std::string_view marker) {
    // Done before anything is added to the batch: if the value has the wrong form, the exception
    // leaves no half-filled step behind.
    const Vector3 components = AxisComponents(command, axes);
    // Immediate needs all three axes and the marker as the command received just before, for the
    // same object. "GameObject-Position-Immediate" for object 12 followed by a full position for
    // object 12 qualifies; a position for object 13, or one for X alone, does not.
    const bool immediate = axes == Axes::XYZ && command.codec.PrevReceive_Command == marker &&
                           command.codec.PrevReceive_ObjectId == command.objectId;
    if (!transforms.steps.empty() && transforms.generation != command.generation) FlushTransforms(session);
    transforms.generation = command.generation;
    BatchedTransform& step = transforms.steps.emplace_back();
    // The generic events ride in the transform's own step. Marking them posted keeps the
    // FlushGeneric at the end of Route from raising them a second time.
    if (!generic.posted) {
        generic.posted = true;
        step.withGeneric = true;
        step.name = NameOf(generic);
        step.value = command.value;
    }
    step.id = command.objectId;
    step.channel = channel;
    step.axes = axes;
    step.components = components;
    step.immediate = immediate;
}

void RouteLatency(SessionCore& session, const ServerCommand& command, Channel channel, bool objectTest) {
    // Read here and not inside the step, so a wrong type throws within Route's try block and is
    // logged with the command's name.
    const std::int32_t latency = ValueAs<std::int32_t>(command);
    const std::int32_t id = command.objectId;
    // The object test runs in the step, as the object may disappear between routing and applying.
    // Position latency is passed on without it, rotation and scale latency only when it succeeds.
    PostSync(session, command.generation, [=](MultiPlayerSync& sync) {
        if (!objectTest || ObjectAlive(sync, id)) sync.ApplyRemoteLatency(channel, id, latency);
    });
}

void RouteWholeState(SessionCore& session, const ServerCommand& command, bool rigidbody) {
    const nlohmann::json members = ValueAs<JObject>(command).value;
    const std::int32_t id = command.objectId;
    PostSync(session, command.generation, [=](MultiPlayerSync& sync) {
        if (!sync.GetObjectById(id)) return;
        const Ref<NetworkObject> object = sync.NetworkObjectOf(id);
        if (rigidbody) {
            sync.GameObjectNetworkData_Rigidbody_MultiSetData(object, members);
        } else {
            sync.GameObjectNetworkData_SplineController_MultiSetData(object, members);
        }
    });
}

// Runs on the thread processing the run. Rows served by handlers send the generic events first;
// the others attach them to their own step or leave them to Route.
void RouteRow(SessionCore& session, ServerCommandHandlers& handlers, const ServerCommand& command,
              const Entry& entry) {
    const std::int32_t id = command.objectId;
    const std::uint64_t generation = command.generation;
    switch (entry.row) {
        case Row::None:
        // A known name with no work of its own; the generic events still go out when Route
        // finishes.
        case Row::Counter:
            return;
        case Row::LatencyTest:
            // Sent before the value is read, so a probe with the wrong type still raises its
            // events while the answer is skipped.
            FlushGeneric(session);
            handlers.LatencyTest(session, command, ValueAs<std::int32_t>(command));
            return;
        case Row::PingPong:
            FlushGeneric(session);
            handlers.PingPong(session, command, ValueAs<float>(command));
            return;
        case Row::NewConnection:
        case Row::SyncGameObject:
        case Row::SyncPeriod:
        case Row::FloatingOriginServer:
        case Row::ManagerCommand:
        case Row::GameUpdate:
        case Row::PlayerListUpdate:
        case Row::JoinPlayer:
        case Row::Disconnect:
        case Row::LeavePlayer:
        case Row::RequestResponse:
            // The events have to be queued before the handler runs, because the handler posts
            // steps of its own that would otherwise come ahead of them.
            FlushGeneric(session);
            handlers.SessionCommand(session, command);
            return;
        case Row::ServerMessage:
            FlushGeneric(session);
            handlers.ServerMessageCommand(session, command);
            return;
        case Row::SharedData:
            FlushGeneric(session);
            handlers.SharedDataCommand(session, command);
            return;
        case Row::StateMember:
            FlushGeneric(session);
            handlers.StateMemberCommand(session, command);
            return;
        case Row::NetworkObjectChange: {
            const auto& parts = ValueAs<std::vector<std::string>>(command);
            // Protects the reads of parts[0] to parts[2] in the step; any extra texts are ignored.
            if (parts.size() < 3)
                throw WrongForm("it carries " + std::to_string(parts.size()) + " texts, expected 3");
            PostSync(session, generation, [id, parts](MultiPlayerSync& sync) {
                if (!sync.GetObjectById(id)) return;
                // The second and third texts are converted together; if that gives no value, the
                // change named by the first text is not applied.
                if (auto converted = sync.ConvertDataType(parts[1], parts[2])) {
                    sync.ApplyRemoteSpecChange(id, parts[0], *converted);
                }
            });
            return;
        }
        case Row::GameObjectNew: {
            // Read before the id is recorded, so a malformed description does not mark the object
            // as created and block a later correct one.
            nlohmann::json description = ValueAs<JObject>(command).value;
            bool added = false;
            {
                std::lock_guard<std::mutex> guard(session.sessionLock);
                // insert reports true only for an id not yet in the set, so a repeated
                // "GameObject-New" creates nothing more and raises just its generic events. The
                // lock ends with this block, before the step is posted.
                added = session.serverCreatedObjectList.insert(id).second;
            }
            if (added) {
                PostSync(session, generation,
                         [id, description = std::move(description)](MultiPlayerSync& sync) {
                             sync.CreateObject(id, description);
                         });
            }
            return;
        }
        case Row::GameObjectActive: {
            const bool active = ValueAs<bool>(command);
            PostSync(session, generation, [=](MultiPlayerSync& sync) { sync.ApplyRemoteActive(id, active); });
            return;
        }
        case Row::PositionLatency:
            RouteLatency(session, command, Channel::Position, false);
            return;
        case Row::RotationLatency:
            RouteLatency(session, command, Channel::Rotation, true);
            return;
        case Row::ScaleLatency:
            RouteLatency(session, command, Channel::Scale, true);
            return;
        case Row::Position:
            RouteTransform(session, command, Channel::Position, entry.axes, "GameObject-Position-Immediate");
            return;
        case Row::Rotation:
            RouteTransform(session, command, Channel::Rotation, entry.axes, "GameObject-Rotation-Immediate");
            return;
        case Row::Scale:
            RouteTransform(session, command, Channel::Scale, entry.axes, "GameObject-Scale-Immediate");
            return;
        case Row::GameObjectDestroy: {
            const std::int32_t instanceId = ValueAs<std::int32_t>(command);
            PostSync(session, generation,
                     [=](MultiPlayerSync& sync) { sync.ConfirmRemoteDestroy(id, instanceId); });
            return;
        }
        case Row::GameObjectNewSetId: {
            // The command's object id and its value are two different numbers: object id 7 with
            // value 120 calls ConfirmObjectRegistration(7, 120), so they must not be swapped.
            const std::int32_t serverId = ValueAs<std::int32_t>(command);
            PostSync(session, generation,
                     [=](MultiPlayerSync& sync) { sync.ConfirmObjectRegistration(id, serverId); });
            return;
        }
        case Row::RigidbodyState:
            RouteWholeState(session, command, true);
            return;
        case Row::SplineControllerState:
            RouteWholeState(session, command, false);
            return;
    }
}
}  // namespace

// An unknown name gives Row::None. The axes are not reported, so the X and the XYZ form of a
// position both give Row::Position.
ServerCommandTable::Row ServerCommandTable::RowOf(std::string_view name) {
    const Table& table = Rows();
    const auto found = table.find(name);
    return found == table.end() ? Row::None : found->second.row;
}

void ServerCommandTable::EndRun(SessionCore& session) {
    FlushTransforms(session);
}

void ServerCommandTable::Route(SessionCore& session, ServerCommandHandlers& handlers,
                               const ServerCommand& command) {
    const Table& table = Rows();
    const auto found = table.find(std::string_view(command.name));
    // Starts the command with its events not yet posted. For a known name it points at the table's
    // key, for an unknown one at nothing, which makes NameOf copy the name.
    generic = Generic{&command, found != table.end() ? &found->first : nullptr, false};
    if (found != table.end()) {
        // A throw from the value checks or from a handler ends this command alone; the caller sees
        // no exception and can go on with the next one.
        try {
            RouteRow(session, handlers, command, found->second);
        } catch (const std::exception& e) {
            Log::Error("MultiPlayer", "CommandProcess: \"{0}\" (object {1}) skipped: {2}", command.name,
                       command.objectId, e.what());
        }
    }
    // Reached after a failure as well. It covers commands whose events are still waiting: unknown
    // names, counters, repeated creations and values rejected before a step was posted.
    FlushGeneric(session);
    // Drops the pointer to the command, which may not outlive this call.
    generic = Generic{};
}

}  // namespace Orvex::MP
