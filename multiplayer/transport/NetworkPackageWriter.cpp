/*
 * Builds outgoing packets by encoding each command into fullPre and noting its place in slots. The
 * CommandAdd overloads end in AddValue, which queues the announcements a command needs, encodes
 * its ids and value, and lets SizeCheck choose between queueing, flushing and diverting to the
 * data store. PacketListAdd then appends the bytes and enforces the hard limit. Ids and field
 * widths last across packets, while CommandBegin clears the state of the current packet.
 * Announcements must stand in front of the command that relies on them.
 */
#include "multiplayer/transport/NetworkPackageWriter.h"

#include "multiplayer/transport/BuiltInCommands.h"
#include "multiplayer/transport/NetValueJson.h"
#include "multiplayer/transport/ValueEncoder.h"
#include "multiplayer/transport/WireNumbers.h"

#include <algorithm>
#include <chrono>

namespace Orvex::MP {

namespace W = WireNumbers;
using ValueEncoder::Placement;

namespace {
// Room kept in every packet for the announcements of one more command, so that they can always be
// queued in front of it even when ordinary commands have filled the packet. Below the default size
// limit (65000) this guard never acts: the size check has flushed or diverted first.
constexpr std::size_t AnnouncementReserve = 256;
// These commands are queued even above the soft limit. For the DataStore command this prevents
// endless recursion: Divert adds it as an ordinary command, and diverting it again would lead
// straight back to Divert.
bool IsExemptBuiltIn(std::string_view command) {
    return command == CommandNames::DataStore || command == CommandNames::LatencyTest ||
           command == CommandNames::DummyCommand;
}

std::uint64_t ClockSeed() {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}
}  // namespace

NetworkPackageWriter::NetworkPackageWriter(NetworkPackageSettings& sharedSettings,
                                           std::shared_ptr<CodecClock> clockSource,
                                           std::shared_ptr<SplitByteSource> randomSource)
    : settings(sharedSettings),
      clock(clockSource ? std::move(clockSource) : SystemCodecClock::Shared()),
      random(randomSource ? std::move(randomSource) : std::make_shared<SeededSplitByteSource>(ClockSeed())) {
    scratch.reserve(W::MaxPacketBytes);
    fullPre.reserve(W::MaxPacketBytes);
    packet.reserve(W::MaxPacketBytes);
    Reset();
}

// Returns the vocabulary to the built-in commands and three types but keeps the object ids, so an
// object mapped earlier keeps its wire id and is not announced again.
void NetworkPackageWriter::Reset() {
    prevPackageDelayMs = 0;
    localCommandIdWidth = localDataTypeWidth = 1;
    // The surviving wire object ids are written in full width, so the width starts wide enough to
    // hold the largest of them; a 1-byte field would corrupt every command of such an object.
    localObjectIdWidth = std::max(1, W::ByteCount(static_cast<std::uint32_t>(localObjectIds.Size())));
    localFloatPrecision = 3;
    localSplit.clear();
    carried.clear();
    // The cached pointer refers into localCommands, so it must be dropped together with the map's
    // contents or FindLocalCommand could return a dangling entry.
    cachedCommand = nullptr;
    cachedCommandName.clear();
    localCommands.clear();
    localCommandOrder.clear();
    localFlagOrder.clear();
    localUsedCommandIds.clear();
    for (const BuiltInCommand& c : BuiltInCommands) {
        LocalCommand& entry = localCommands[std::string(c.name)];
        entry.id = c.id;
        entry.flag = c.flag;
        localCommandOrder.emplace_back(c.name);
        localUsedCommandIds.insert(c.id);
        if (c.flag >= 0) localFlagOrder.emplace_back(c.name);
    }
    localDataTypeIds.fill(0);
    // A type's id is its position here plus one, so the first type added by DataTypeId gets 4.
    // These three must be preset because the announcements themselves carry text, int and bool
    // values; otherwise announcing a type could require announcing that same type first.
    localDataTypeOrder = {ValueType::String, ValueType::Int, ValueType::Bool};
    localDataTypeIds[static_cast<std::size_t>(ValueType::String)] = 1;
    localDataTypeIds[static_cast<std::size_t>(ValueType::Int)] = 2;
    localDataTypeIds[static_cast<std::size_t>(ValueType::Bool)] = 3;

    slots.assign(2, Slot{});
    CommandBegin();
}

// Starts an empty packet and drops commands still queued, leaving ids and widths alone. The slots
// are not cleared; with packetListIndex at 0, PacketListAdd overwrites them.
void NetworkPackageWriter::CommandBegin() {
    prevPackageDelayMs = 0;
    packet.clear();
    fullPre.clear();
    packetListIndex = 0;
    packetListCount = 0;
    scratch.clear();
    lastWriteError.clear();
    refusedInPacket = 0;
    TakeCarried();
    if (settings.DataStore) settings.DataStore->PacketBegun();
}

void NetworkPackageWriter::Refuse(const std::string& text) {
    lastWriteError = text;
    // A burst of commands that cannot fit would otherwise log one line each.
    if (refusedInPacket++ == 0)
        settings.LogLine(true, text + " (later refusals in this packet are not logged)");
}

void NetworkPackageWriter::WriteFailure(const std::string& text) {
    lastWriteError = text;
    settings.LogLine(true, text);
}

// ---- Adding -----------------------------------------------------------------------------------

int NetworkPackageWriter::CommandAdd(std::string_view command, std::int32_t objectId, const NetValue& value,
                                     bool system) {
    return std::visit([&](const auto& v) { return AddValue(command, objectId, v, system); }, value);
}
int NetworkPackageWriter::CommandAdd(std::string_view command, std::int32_t objectId, std::int32_t value,
                                     bool system) {
    return AddValue(command, objectId, value, system);
}
int NetworkPackageWriter::CommandAdd(std::string_view command, std::int32_t objectId, float value,
                                     bool system) {
    return AddValue(command, objectId, value, system);
}
int NetworkPackageWriter::CommandAdd(std::string_view command, std::int32_t objectId, bool value,
                                     bool system) {
    return AddValue(command, objectId, value, system);
}
// Without this overload a text literal would pick the bool one, because pointer to bool is a
// standard conversion and beats the user-defined conversion to std::string. A null pointer is sent
// as an empty text.
int NetworkPackageWriter::CommandAdd(std::string_view command, std::int32_t objectId, const char* value,
                                     bool system) {
    return AddValue(command, objectId, std::string(value ? value : ""), system);
}
int NetworkPackageWriter::CommandAdd(std::string_view command, std::int32_t objectId,
                                     const std::string& value, bool system) {
    return AddValue(command, objectId, value, system);
}
int NetworkPackageWriter::CommandAdd(std::string_view command, std::int32_t objectId, const Vector2& value,
                                     bool system) {
    return AddValue(command, objectId, value, system);
}
int NetworkPackageWriter::CommandAdd(std::string_view command, std::int32_t objectId, const Vector3& value,
                                     bool system) {
    return AddValue(command, objectId, value, system);
}
int NetworkPackageWriter::CommandAdd(std::string_view command, std::int32_t objectId, const Quaternion& value,
                                     bool system) {
    return AddValue(command, objectId, value, system);
}

// Announcements and the type id must come before this command's ids are written: they call
// AddValue themselves, share its buffers and may widen the id fields. That recursion ends because
// announcements are system commands, which only look up an existing entry, and use preset types.
// The result is the length of head without extra. It is 0 when this call queued nothing itself,
// which includes a command added again after a flush.
template <class T>
int NetworkPackageWriter::AddValue(std::string_view command, std::int32_t objectId, const T& value,
                                   bool system) {
    constexpr ValueType type = ValueTypeOf<T>;
    constexpr Placement placement = ValueEncoder::PlacementOf(type);
    if constexpr (placement == Placement::NotEncoded) {
        return 0;
    } else {
        // System commands write their object-id field as given; others the object's wire id.
        std::int32_t objectField = objectId;
        LocalCommand* entry =
            system ? FindLocalCommand(command) : QueueAnnouncements(command, objectId, objectField);
        if (entry == nullptr) {
            WriteFailure("CommandAdd: \"" + std::string(command) +
                         "\" has no command id and no announcement");
            return 0;
        }
        const std::int32_t commandId = entry->id;
        const std::int32_t typeId = DataTypeId(type);
        // The ids, with a value of fixed largest size, are written straight into a small buffer;
        // arrays and meshes go through the scratch buffer; texts, bytes and JSON stay beside them.
        std::span<const std::uint8_t> head;
        std::span<const std::uint8_t> extra;
        if constexpr (placement == Placement::InPlace && ValueEncoder::MaxBytes<T> == 0) {
            WriteIds(*entry, objectField, typeId);
            ValueEncoder::AppendValue(scratch, value, localFloatPrecision);
            head = scratch;
        } else {
            static_assert(ValueEncoder::MaxBytes<T> + 12 + ValueEncoder::PutSlack <= HeadBufferBytes);
            std::uint8_t* p = PutIds(headBuffer.data(), *entry, objectField, typeId);
            // This is not a shift: the first > closes the template argument list and the second
            // compares MaxBytes for T with zero.
            if constexpr (ValueEncoder::MaxBytes < T >> 0) {
                p = ValueEncoder::PutValue(p, value, ValueEncoder::FractionScale(localFloatPrecision));
            } else if constexpr (placement == Placement::Extra) {
                if (!ValueEncoder::ExtraValue(value, extraStorage, extra)) {
                    WriteFailure("CommandAdd: \"" + std::string(command) +
                                 "\" holds a text longer than 65535 bytes");
                    return 0;
                }
            }
            head = {headBuffer.data(), p};
        }
        const std::size_t length = head.size();
        // System commands skip the check because they must stay in front of the command being
        // added, so they may be neither flushed nor diverted.
        if (!system) {
            switch (SizeCheck(command, length + extra.size())) {
                case SizeDecision::Queue:
                    break;
                case SizeDecision::FlushThenReadd: {
                    // While flushing, a second full packet queues instead of flushing again, so a
                    // callback that does not begin a new packet cannot make this recurse.
                    const bool wasFlushing = flushing;
                    flushing = true;
                    SendThePackageQuickly();
                    // Encodes the caller's value again, because the callback may have overwritten
                    // the buffer that head points into.
                    AddValue(command, objectId, value, false);
                    flushing = wasFlushing;
                    return 0;
                }
                case SizeDecision::Divert:
                    return Divert(command, objectId, NetValue(value));
            }
        }
        // System commands are stored with object 0, so CommandRemove_ObjectId cannot take an
        // announcement out of the packet.
        if (!PacketListAdd(commandId, system ? 0 : objectId, head, extra, system)) return 0;
        return static_cast<int>(length);
    }
}

// Remembers the last command found to save a map lookup on repeated adds. The pointer stays in use
// across later insertions, so localCommands must keep its elements at stable addresses.
NetworkPackageWriter::LocalCommand* NetworkPackageWriter::FindLocalCommand(std::string_view command) {
    if (cachedCommand != nullptr && cachedCommandName == command) return cachedCommand;
    const auto it = localCommands.find(command);
    if (it == localCommands.end()) return nullptr;
    cachedCommandName.assign(command);
    cachedCommand = &it->second;
    return cachedCommand;
}

// Queues what the receiver must know before the command and returns the command's entry, creating
// it if needed. A width change is announced in the old width and the local width is raised only
// afterwards, so the announcement itself is still readable to a receiver using the old width.
NetworkPackageWriter::LocalCommand* NetworkPackageWriter::QueueAnnouncements(std::string_view command,
                                                                             std::int32_t objectId,
                                                                             std::int32_t& wireObjectId) {
    LocalCommand* entry = FindLocalCommand(command);
    if (entry == nullptr) {
        // The search starts at the entry count plus one, so 20 known commands give 21. It moves on
        // while DeniedFirstByteCheck rejects the low byte or the id is taken, which can happen
        // because skipped ids run ahead of the count.
        std::int32_t n = static_cast<std::int32_t>(localCommands.size()) + 1;
        while (W::DeniedFirstByteCheck(static_cast<std::uint8_t>(n & 0xFF)) ||
               localUsedCommandIds.count(n) != 0)
            ++n;
        entry = &localCommands.emplace(std::string(command), LocalCommand{n, -1}).first->second;
        localCommandOrder.emplace_back(command);
        localUsedCommandIds.insert(n);
        const int width = W::NumberByteRequiredCalc(n);
        // The new id travels in the object-id field of "CommandId-Set" and "Command-Is-Use-ObjectId".
        if (width > localObjectIdWidth) {
            AddValue(CommandNames::ObjectIdSetLength, 0, static_cast<std::int32_t>(width), true);
            localObjectIdWidth = width;
        }
        if (width > localCommandIdWidth) {
            AddValue(CommandNames::CommandIdSetLength, 0, static_cast<std::int32_t>(width), true);
            localCommandIdWidth = width;
        }
        AddValue(CommandNames::CommandIdSet, n, std::string(command), true);
    }
    // The object field is written only while the flag is 1, so each switch is announced. A new
    // command sent for object 7, then 0, then 7 queues three flag announcements: true, false,
    // true.
    const std::int8_t flag = objectId != 0 ? 1 : 0;
    if (entry->flag != flag) {
        if (entry->flag < 0) localFlagOrder.emplace_back(command);
        entry->flag = flag;
        AddValue(CommandNames::CommandIsUseObjectId, entry->id, flag == 1, true);
    }
    if (flag == 1) {
        if (const std::int32_t* found = localObjectIds.Find(objectId)) {
            wireObjectId = *found;
        } else {
            // Wire ids count up from 1 in order of first use, so a first object 90000 travels as 1
            // in a single byte. Size plus one stays unique only as long as no entry is removed.
            const auto m = static_cast<std::int32_t>(localObjectIds.Size()) + 1;
            localObjectIds.Set(objectId, m);
            localObjectOrder.push_back(objectId);
            const int width = W::NumberByteRequiredCalc(m);
            if (width > localObjectIdWidth) {
                AddValue(CommandNames::ObjectIdSetLength, 0, static_cast<std::int32_t>(width), true);
                localObjectIdWidth = width;
            }
            AddValue(CommandNames::ObjectIdSet, m, objectId, true);
            wireObjectId = m;
        }
    }
    return entry;
}

std::int32_t NetworkPackageWriter::DataTypeId(ValueType type) {
    std::int32_t& id = localDataTypeIds[static_cast<std::size_t>(type)];
    if (id != 0) return id;
    const auto t = static_cast<std::int32_t>(localDataTypeOrder.size()) + 1;
    id = t;
    localDataTypeOrder.push_back(type);
    // The new type id travels in the object-id field of the DataTypeSet announcement, so that
    // field is widened first if it is too narrow.
    const int width = W::NumberByteRequiredCalc(t);
    if (width > localObjectIdWidth) {
        AddValue(CommandNames::ObjectIdSetLength, 0, static_cast<std::int32_t>(width), true);
        localObjectIdWidth = width;
    }
    const int countWidth = W::NumberByteRequiredCalc(static_cast<std::int32_t>(localDataTypeOrder.size()));
    if (countWidth > localDataTypeWidth) {
        AddValue(CommandNames::DataTypeSetLength, 0, static_cast<std::int32_t>(countWidth), true);
        localDataTypeWidth = countWidth;
    }
    AddValue(CommandNames::DataTypeSet, t, std::string(TypeName(type)), true);
    return t;
}

// Writes command, object and type id in the current widths and returns the position behind them.
// The object field is left out unless the flag is 1, so the flag must be settled before this call.
std::uint8_t* NetworkPackageWriter::PutIds(std::uint8_t* p, const LocalCommand& command,
                                           std::int32_t objectField, std::int32_t typeId) const {
    p = ValueEncoder::PutNumberField(p, W::Magnitude(command.id), localCommandIdWidth);
    if (command.flag == 1) p = ValueEncoder::PutNumberField(p, W::Magnitude(objectField), localObjectIdWidth);
    return ValueEncoder::PutNumberField(p, W::Magnitude(typeId), localDataTypeWidth);
}

void NetworkPackageWriter::WriteIds(const LocalCommand& command, std::int32_t objectField,
                                    std::int32_t typeId) {
    scratch.resize(12 + ValueEncoder::PutSlack);
    scratch.resize(
        static_cast<std::size_t>(PutIds(scratch.data(), command, objectField, typeId) - scratch.data()));
}

// Tests the soft limit. With a limit of 65000, 64000 queued bytes, 10 commands and no separator,
// expected is 64000 + 10 + 8 = 64018. A command of 900 bytes gives 64918 and is queued; an
// ordinary one of 1000 gives 65018 and is not. Since 64018 is still below the limit, the packet
// does not count as full, and with a data store the command is diverted.
NetworkPackageWriter::SizeDecision NetworkPackageWriter::SizeCheck(std::string_view command,
                                                                   std::size_t length) const {
    const auto separatorLength = static_cast<std::int64_t>(localSplit.size());
    const std::int64_t expected = static_cast<std::int64_t>(fullPre.size()) +
                                  packetListCount * (separatorLength > 0 ? separatorLength : 1) + 8;
    if (static_cast<std::int64_t>(length) + separatorLength + expected < BigPackageByteLength) {
        return SizeDecision::Queue;
    }
    if (IsExemptBuiltIn(command) ||
        std::find(DataStore_DontUse_CommandList.begin(), DataStore_DontUse_CommandList.end(), command) !=
            DataStore_DontUse_CommandList.end()) {
        return SizeDecision::Queue;
    }
    if (expected >= BigPackageByteLength) {
        // The packet is full already: send it and start the command in a new one. A flush that
        // leaves the packet as it was would repeat for ever, so a second one queues instead.
        if (!SendThePackageQuickly || flushing) return SizeDecision::Queue;
        return SizeDecision::FlushThenReadd;
    }
    // Without a data store the command can still go in a packet of its own.
    if (!settings.DataStore && SendThePackageQuickly && !flushing && packetListIndex > 0) {
        return SizeDecision::FlushThenReadd;
    }
    return SizeDecision::Divert;
}

// Hands the value to the data store as JSON text. A DataStore command is queued only when the hook
// returns a number, which becomes its value. The result is 0 either way, as the original command
// is not in the packet.
int NetworkPackageWriter::Divert(std::string_view command, std::int32_t objectId, const NetValue& value) {
    if (!settings.DataStore) {
        Refuse("CommandAdd: \"" + std::string(command) +
               "\" does not fit into the packet and no data store is set; not sent");
        return 0;
    }
    DataStoreEntry entry;
    entry.command = std::string(command);
    entry.objectId = objectId;
    entry.valueJson = NetValueJson::ToJsonText(value);
    entry.typeName = std::string(VariableDetectType(value));
    entry.elementCount = ElementCount(value);
    if (const auto opened = settings.DataStore->Divert(std::move(entry))) {
        AddValue(CommandNames::DataStore, 12, static_cast<std::int32_t>(*opened), false);
    }
    return 0;
}

// Removed commands still count, because their bytes stay in fullPre and their slots in
// packetListIndex. For 100 queued bytes in 4 slots, no separator and 10 more bytes the estimate is
// 3 + 2 + 1 + 100 + 10 + 4 + 18 = 138.
std::size_t NetworkPackageWriter::EstimatedPacketBytes(std::size_t moreBytes) const {
    // Head, a declaration, the commands with a separator between each two and the largest padding.
    // A separator that grows while the packet is finished can still push it over; CommandFinish
    // then refuses it.
    const std::size_t separator = std::max<std::size_t>(localSplit.size(), 1);
    return 3 + 2 + separator + fullPre.size() + moreBytes +
           static_cast<std::size_t>(packetListIndex) * separator + 18;
}

// Appends the command to fullPre and describes it in the next slot. Only an ordinary command may
// flush the packet to make room; false means the command was refused.
bool NetworkPackageWriter::PacketListAdd(std::int32_t commandId, std::int32_t objectId,
                                         std::span<const std::uint8_t> head,
                                         std::span<const std::uint8_t> extra, bool system) {
    const std::size_t total = head.size() + extra.size();
    std::vector<std::uint8_t> bytes;  // the command's bytes, kept across a flush
    const std::size_t limit = system ? W::MaxPacketBytes : W::MaxPacketBytes - AnnouncementReserve;
    if (EstimatedPacketBytes(total) > limit) {
        // Send what is queued first, so that no packet ever runs past the format's 65535 bytes.
        if (!system && SendThePackageQuickly && packetListIndex > 0 && !flushing) {
            // The flush may reuse the buffers the command's bytes are in.
            bytes.assign(head.begin(), head.end());
            bytes.insert(bytes.end(), extra.begin(), extra.end());
            flushing = true;
            SendThePackageQuickly();
            flushing = false;
            head = bytes;
            // The copy already holds both parts, so extra must be emptied or its bytes would be
            // appended twice.
            extra = {};
        }
        // Tested again because there may have been no flush, the callback may not have begun a new
        // packet, or the command may be too large on its own.
        if (EstimatedPacketBytes(total) > limit) {
            Refuse("MultiPlayer Error ('Array.Copy' " + std::to_string(packetListIndex) +
                   "): " + std::to_string(total) + " bytes do not fit into the packet after " +
                   std::to_string(fullPre.size()) + " queued bytes; command not queued");
            return false;
        }
    }
    if (slots.size() <= static_cast<std::size_t>(packetListIndex)) slots.emplace_back();
    Slot& slot = slots[static_cast<std::size_t>(packetListIndex)];
    slot.offset = fullPre.size();
    slot.length = static_cast<std::int32_t>(total);
    slot.commandId = commandId;
    slot.objectId = objectId;
    slot.system = system;
    fullPre.insert(fullPre.end(), head.data(), head.data() + head.size());
    fullPre.insert(fullPre.end(), extra.data(), extra.data() + extra.size());
    ++packetListIndex;
    ++packetListCount;
    return true;
}

// ---- Removing and precision -------------------------------------------------------------------

int NetworkPackageWriter::CommandRemove_ObjectId(std::int32_t objectId) {
    if (objectId == 0) return 0;
    int removed = 0;
    for (int s = 0; s < packetListIndex; ++s) {
        Slot& slot = slots[static_cast<std::size_t>(s)];
        if (slot.length != 0 && slot.objectId == objectId) {
            // Length 0 marks a removed slot. Its bytes stay in fullPre, so the offsets of later
            // slots remain right, and only packetListCount goes down.
            slot.length = 0;
            --packetListCount;
            ++removed;
        }
    }
    return removed;
}

// Removes the command for all its objects; an unknown name removes nothing. Its announcements
// carry other command ids and stay queued, since later commands rely on them.
int NetworkPackageWriter::CommandRemove_Command(std::string_view command) {
    if (command.empty()) return 0;
    const auto it = localCommands.find(command);
    if (it == localCommands.end()) return 0;
    int removed = 0;
    for (int s = 0; s < packetListIndex; ++s) {
        Slot& slot = slots[static_cast<std::size_t>(s)];
        if (slot.length != 0 && slot.commandId == it->second.id) {
            slot.length = 0;
            --packetListCount;
            ++removed;
        }
    }
    return removed;
}

// The change is queued as a command of its own, so its place in the packet matters: floats added
// earlier were encoded with the old precision, later ones use the new.
void NetworkPackageWriter::FloatPrecisionSet(int precision) {
    if (precision < 0 || precision > W::MaxFloatPrecision) {
        WriteFailure("FloatPrecisionSet: precision " + std::to_string(precision) + " is outside 0 to 7");
        return;
    }
    if (precision == localFloatPrecision) return;
    localFloatPrecision = precision;
    AddValue(CommandNames::FloatPrecision, 0, static_cast<std::int32_t>(precision), false);
}

}  // namespace Orvex::MP
