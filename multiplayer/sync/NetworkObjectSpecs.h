#pragma once
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"
#include "multiplayer/sync/NetworkObjectSpecsTable.h"
#include "multiplayer/sync/SyncEnums.h"
#include "multiplayer/sync/XYZBooleans.h"
#include "multiplayer/transport/DataChangeType.h"
#include "multiplayer/transport/NetValue.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

template <class T>
class TypeBuilder;

namespace Orvex::MP {

class NetworkObject;

// A text setting: none differs from the empty text.
using SpecText = std::optional<std::string>;
// Axis switches, shared by reference with the synchronisation settings they were copied from.
using SpecAxes = std::shared_ptr<XYZBooleans>;
using SpecObjectEvent = Event<Ref<NetworkObject>>;
using SpecDataEvent = Event<NetValue, DataChangeType>;
using SpecDataEvents = std::map<std::string, SpecDataEvent>;

// What of one networked object is synchronised and how. Every property has a reader, `x()`, and a
// writer, `x(value)`:
// - the reader returns the connected synchronisation settings' own field while `connectedSpecs` is set (one
//   level: the connected record's own connection is not followed), else this record's field;
// - the writer compares with this record's own field (texts by characters, records and events by
//   identity), stores a different value there and raises `onChange`; it never writes to the
//   connected record. A value written while connected takes effect when the connection is removed.
// Nothing is range-checked. Main thread only.
class NetworkObjectSpecs {
public:
    NetworkObjectSpecs();

    // Raised after any property takes a new value, and by ChangeSpecs(); none means nobody is told.
    std::shared_ptr<Event<>> onChange = std::make_shared<Event<>>();

    // The connection: its reader returns this record's own field.
    const std::shared_ptr<NetworkObjectSpecs>& connectedSpecs() const { return _connectedSpecs; }
    void connectedSpecs(std::shared_ptr<NetworkObjectSpecs> value);

#define ORVEX_SPEC_DECLARE(Type, name, init, rank, described)        \
    const Type& name() const {                                       \
        return _connectedSpecs ? _connectedSpecs->_##name : _##name; \
    }                                                                \
    void name(const Type& value) {                                   \
        Write(_##name, value);                                       \
    }
    ORVEX_SPEC_SETTINGS(ORVEX_SPEC_DECLARE)
#undef ORVEX_SPEC_DECLARE

    // The events are properties too (readers follow the connection), but are neither copied nor
    // described nor reachable by name.
    const std::shared_ptr<SpecObjectEvent>& onStart() const {
        return Own()._onStart;
    }
    void onStart(std::shared_ptr<SpecObjectEvent> value) {
        Write(_onStart, value);
    }
    const std::shared_ptr<SpecObjectEvent>& onSyncUpdate() const {
        return Own()._onSyncUpdate;
    }
    void onSyncUpdate(std::shared_ptr<SpecObjectEvent> value) {
        Write(_onSyncUpdate, value);
    }
    const std::shared_ptr<SpecDataEvents>& onGameObjectDataByName() const {
        return Own()._onGameObjectDataByName;
    }
    void onGameObjectDataByName(std::shared_ptr<SpecDataEvents> value) {
        Write(_onGameObjectDataByName, value);
    }
    using DataAllEvent = Event<std::string, NetValue, DataChangeType>;
    const std::shared_ptr<DataAllEvent>& onGameObjectDataAll() const {
        return Own()._onGameObjectDataAll;
    }
    void onGameObjectDataAll(std::shared_ptr<DataAllEvent> value) {
        Write(_onGameObjectDataAll, value);
    }

    // Raises onChange whether or not anything changed.
    void ChangeSpecs();

    // The latest write that changed the effective settings: a setting or the connection written
    // here or, while connected, a setting written in the connected record; on one clock shared by
    // every record (Clock). Axis records changed in place are not writes and do not count.
    std::uint64_t ChangeStamp() const {
        return _connectedSpecs && _connectedSpecs->changedAt > changedAt ? _connectedSpecs->changedAt
                                                                         : changedAt;
    }
    static std::uint64_t Clock();

    // One setting of the table: its name, copy rank and whether the description carries it.
    struct Setting {
        const char* name;
        int copyRank;
        bool described;
        void (*copy)(const NetworkObjectSpecs& from, NetworkObjectSpecs& to);  // through reader and writer
        std::string (*text)(const NetworkObjectSpecs& specs);                  // the effective value as text
    };
    static constexpr int SettingCount = 76;
    static constexpr int PropertyCount = SettingCount + 5;  // with the connection and the four events
    // The settings in declaration order.
    static std::span<const Setting> Settings();
    // The settings in copy order (the object description's key order, with onChangeSyncScene first).
    static std::span<const Setting* const> CopyOrder();
    // Copies every setting of `from` (through its readers) into this record's writers, in copy
    // order; the axis records end up shared with `from`'s effective ones.
    void CopySettingsFrom(const NetworkObjectSpecs& from);

    static void Reflect(TypeBuilder<NetworkObjectSpecs>& type);

private:
    const NetworkObjectSpecs& Own() const {
        return _connectedSpecs ? *_connectedSpecs : *this;
    }
    template <class T>
    void Write(T& field, const T& value) {
        if (field == value) return;
        field = value;
        changedAt = NextStamp();
        if (onChange) onChange->Invoke();
    }
    static std::uint64_t NextStamp();

    std::uint64_t changedAt = 0;

    std::shared_ptr<NetworkObjectSpecs> _connectedSpecs;
#define ORVEX_SPEC_FIELD(Type, name, init, rank, described) Type _##name = init;
    ORVEX_SPEC_SETTINGS(ORVEX_SPEC_FIELD)
#undef ORVEX_SPEC_FIELD
    std::shared_ptr<SpecObjectEvent> _onStart = std::make_shared<SpecObjectEvent>();
    std::shared_ptr<SpecObjectEvent> _onSyncUpdate = std::make_shared<SpecObjectEvent>();
    std::shared_ptr<SpecDataEvents> _onGameObjectDataByName = std::make_shared<SpecDataEvents>();
    std::shared_ptr<DataAllEvent> _onGameObjectDataAll = std::make_shared<DataAllEvent>();
};

}  // namespace Orvex::MP
