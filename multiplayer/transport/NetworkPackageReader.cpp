/*
 * Turns byte runs from a peer into commands, one per call. ReceiveBegin cuts a run into packet
 * bodies; ReceiveParse then reads on from packetIndex and cursor through ParseNext, which decodes
 * one value and either delivers it in the Receive_ fields or applies it to the tables, widths and
 * separator that later commands are read with. Commands must therefore be read in arrival order,
 * because one announcement decides how the bytes after it are understood. Downloaded data-store
 * entries come out through the same calls, ahead of waiting packets. A malformed packet goes to
 * DropPacket, which moves reading on to the next one.
 */
#include "multiplayer/transport/NetworkPackageReader.h"

#include "multiplayer/transport/BuiltInCommands.h"
#include "multiplayer/transport/NetValueJson.h"
#include "multiplayer/transport/ValueDecoder.h"
#include "multiplayer/transport/WireNumbers.h"

namespace Orvex::MP {

namespace W = WireNumbers;

namespace {
// A pattern that would run past the body counts as no match, which is what ends ParseNext's
// step-by-step search at the end of a packet. An empty pattern would match at any position within
// the body, so ParseNext calls this only with a non-empty separator.
bool MatchesAt(std::span<const std::uint8_t> body, std::span<const std::uint8_t> pattern, std::size_t at) {
    if (at + pattern.size() > body.size()) return false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (body[at + i] != pattern[i]) return false;
    }
    return true;
}

// Data-store addresses come from the peer: only plain https addresses are followed.
bool AcceptableAddress(const std::string& address) {
    // The rfind from position 0 is a prefix test, and it is case-sensitive. A size of 8 is the
    // bare prefix with nothing after it, which is refused as well.
    if (address.size() > 2048 || address.rfind("https://", 0) != 0 || address.size() == 8) return false;
    for (const char c : address) {
        // The cast matters where char is signed: a byte of 0x80 or more would otherwise be
        // negative and fail the test meant for control characters and the space.
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b == 0x7F) return false;
    }
    return true;
}
}  // namespace

NetworkPackageReader::NetworkPackageReader(NetworkPackageSettings& sharedSettings,
                                           std::shared_ptr<CodecClock> clockSource)
    : settings(sharedSettings),
      clock(clockSource ? std::move(clockSource) : SystemCodecClock::Shared()),
      mainThreadId(std::this_thread::get_id()) {
    prevWaitPackage.reserve(W::MaxPacketBytes);
    // Needs the clock in place already, since Reset ends in ReceiveBegin, which reads the time.
    Reset();
}

// deliveredLastCall is left as it stands, so a command delivered before the reset still moves to
// the PrevReceive_ fields on the next ReceiveParse.
void NetworkPackageReader::Reset() {
    packetCount = 0;
    packetIndex = 0;
    cursor = 0;
    referenceTimeMs = 0;
    prevWaitPackage.clear();

    remoteCommandIdWidth = remoteObjectIdWidth = remoteDataTypeWidth = 1;
    remoteFloatPrecision = 3;
    // Until the peer declares a separator again, or sends one in a snapshot, a value runs to the
    // end of its packet.
    remoteSplit.clear();
    remoteCommandFlags.clear();
    // Must go with the clearing of the flags: RemoteFlagOf hands out cached pointers into that map
    // for as long as the generation matches.
    ++remoteFlagsGeneration;
    // Has to come before the tables are cleared, because the delivered names may still share the
    // characters stored there.
    OwnNames();
    remoteCommandIds.Clear();
    for (const BuiltInCommand& c : BuiltInCommands) {
        remoteCommandIds.Set(c.id, RemoteCommand{std::string(c.name), KindOf(c.name)});
        // A negative flag means the command gets no entry at all, which differs from false:
        // ParseNext drops a packet whose command has no flag, while false means that no object id
        // field follows the command id.
        if (c.flag >= 0) remoteCommandFlags[std::string(c.name)] = c.flag == 1;
    }
    remoteDataTypeIds.Clear();
    remoteDataTypeIds.Set(1, {"string", ValueType::String});
    remoteDataTypeIds.Set(2, {"int", ValueType::Int});
    remoteDataTypeIds.Set(3, {"bool", ValueType::Bool});
    ReceiveBegin({});
}

void NetworkPackageReader::OwnNames() {
    Receive_Command.Own();
    Receive_DataType.Own();
    PrevReceive_Command.Own();
    PrevReceive_DataType.Own();
}

// The kind depends on the name and not on the id, so a peer may announce a codec command under
// another id and it is still handled as one. Any name not listed here is Ordinary and is delivered
// to the caller.
NetworkPackageReader::CommandKind NetworkPackageReader::KindOf(std::string_view name) {
    using namespace CommandNames;
    if (name == SplitByteSet) return CommandKind::SplitByteSet;
    if (name == CommandIdSet) return CommandKind::CommandIdSet;
    if (name == CommandIdSetLength) return CommandKind::CommandIdSetLength;
    if (name == CommandIsUseObjectId) return CommandKind::CommandIsUseObjectId;
    if (name == ObjectIdSet) return CommandKind::ObjectIdSet;
    if (name == ObjectIdSetLength) return CommandKind::ObjectIdSetLength;
    if (name == DataTypeSet) return CommandKind::DataTypeSet;
    if (name == DataTypeSetLength) return CommandKind::DataTypeSetLength;
    if (name == FloatPrecision) return CommandKind::FloatPrecision;
    if (name == CommandNames::DataStore) return CommandKind::DataStore;
    return CommandKind::Ordinary;
}

// Looks the flag up by name once and then keeps a pointer to it in the command, so a later change
// of the flag's value is seen without a new lookup. The generation moves on only when the map is
// emptied, so the cache relies on entries keeping their address while others are added. A missing
// flag is not cached, and one announced later is found.
const bool* NetworkPackageReader::RemoteFlagOf(RemoteCommand& command) {
    if (command.flag != nullptr && command.flagGeneration == remoteFlagsGeneration) return command.flag;
    const auto it = remoteCommandFlags.find(command.name);
    if (it == remoteCommandFlags.end()) return nullptr;
    command.flag = &it->second;
    command.flagGeneration = remoteFlagsGeneration;
    return command.flag;
}

// ---- Framing ----------------------------------------------------------------------------------

bool NetworkPackageReader::ReceiveBegin(std::span<const std::uint8_t> run) {
    packetCount = 0;
    packetIndex = 0;
    cursor = 0;
    referenceTimeMs = clock->NowMs();
    lastReceiveError.clear();
    if (run.empty()) return true;

    // Bytes held back from the last run go in front of this one. The copy in joined keeps src
    // valid while prevWaitPackage is replaced further down.
    const std::size_t heldBefore = prevWaitPackage.size();
    std::span<const std::uint8_t> src = run;
    if (!prevWaitPackage.empty()) {
        joined.assign(prevWaitPackage.begin(), prevWaitPackage.end());
        joined.insert(joined.end(), run.begin(), run.end());
        src = joined;
    }

    std::size_t pos = 0;
    int complete = 0;
    while (pos < src.size()) {
        const std::size_t remaining = src.size() - pos;
        // The length is two bytes, low byte first, and counts the whole packet: itself, the delay
        // byte and the body. For example 5 0 0 65 66 has length 5 and the body 65 66, and 44 1
        // means 44 + 256 = 300.
        const std::size_t length = remaining >= 2 ? (src[pos] | (src[pos + 1] << 8)) : 0;
        if (remaining >= 3 && length < 3) {
            // Shorter than its own length field and delay byte: the framing is lost, so the rest of
            // the run cannot be split; it is dropped rather than read or held back.
            lastReceiveError = "framing error: packet length " + std::to_string(length) + " at byte " +
                               std::to_string(pos) + " of the run; the rest of the run is dropped";
            settings.LogLine(true, lastReceiveError);
            prevWaitPackage.clear();
            // Packets cut before the framing broke are still handed out.
            packetCount = complete;
            return complete > 0;
        }
        // An incomplete packet is kept whole, header included, so that the next run can be parsed
        // from its length field. If a run ends in 5 0 0 65, only 4 of 5 bytes are there; when the
        // next run begins with 66, the joined bytes give the body 65 66.
        if (remaining < 3 || length > remaining) {
            if (settings.DeveloperMode) {
                std::string line =
                    "ERR MISSING BYTES \n_ReceiveParse_MergedPackageCount: " + std::to_string(complete + 1) +
                    "\ni: " + std::to_string(complete) + "\nlSum: " + std::to_string(pos + length) +
                    "\nlSumPrev: " + std::to_string(pos) +
                    "\ncommandBytes_firstLength: " + std::to_string(run.size()) +
                    "\ncommandBytes.length: " + std::to_string(src.size()) +
                    "\nprevWaitPackage.length: " + std::to_string(heldBefore);
                // The held-back bytes are the first heldBefore bytes of src, so they can be
                // printed from there.
                line += W::PrintByteArray(std::span<const std::uint8_t>(src.data(), heldBefore), -1,
                                          "\nprevWaitPackage: ");
                line += W::PrintByteArray(src, -1, "\ncommandBytes: ");
                settings.LogLine(false, line);
            }
            std::vector<std::uint8_t> tail(src.begin() + static_cast<std::ptrdiff_t>(pos), src.end());
            prevWaitPackage.swap(tail);
            packetCount = complete;
            return complete > 0;
        }
        // The two vectors grow together and are not shrunk here, so their buffers are reused from
        // run to run. Entries at packetCount and beyond are left over from earlier runs and must
        // not be read.
        if (bodies.size() <= static_cast<std::size_t>(complete)) {
            bodies.emplace_back();
            bodyDelays.push_back(0);
        }
        bodies[static_cast<std::size_t>(complete)].assign(
            src.begin() + static_cast<std::ptrdiff_t>(pos + 3),
            src.begin() + static_cast<std::ptrdiff_t>(pos + length));
        bodyDelays[static_cast<std::size_t>(complete)] = src[pos + 2];
        ++complete;
        pos += length;
    }
    prevWaitPackage.clear();
    packetCount = complete;
    return true;
}

// Moves to the next packet and restarts its reference time. On the last packet the index stays and
// the cursor goes to the end of the body, so that a further ParseNext call without a new run comes
// back here and returns false again instead of reading the body twice.
bool NetworkPackageReader::NextPacket() {
    if (packetIndex + 1 < packetCount) {
        ++packetIndex;
        cursor = 0;
        referenceTimeMs = clock->NowMs();
        return true;
    }
    cursor = packetCount > 0 ? bodies[static_cast<std::size_t>(packetIndex)].size() : 0;
    return false;
}

// Gives up the rest of the current packet, including commands after the faulty one, since their
// start is unknown. The result is NextPacket's, so a caller can return it directly as its answer
// to whether more may follow.
bool NetworkPackageReader::DropPacket(const std::string& reason) {
    lastReceiveError = reason;
    settings.LogLine(true, "dropped a malformed packet: " + reason);
    return NextPacket();
}

void NetworkPackageReader::DelayCheck(int delayMs) {
    if (delayMs < 1) return;
    const std::int64_t elapsed = clock->NowMs() - referenceTimeMs;
    if (delayMs <= elapsed) return;
    settings.LogLine(false, "Delay: " + std::to_string(elapsed));
    // The reader also runs on the main thread for data-store deliveries; that thread never sleeps.
    if (std::this_thread::get_id() != mainThreadId) clock->SleepMs(static_cast<int>(elapsed) + 1);
}

// ---- Reading ----------------------------------------------------------------------------------

bool NetworkPackageReader::ReceiveParse(bool /*copyArrayToDictionary*/) {
    // Only a delivered command moves to the PrevReceive_ fields. If one call delivers A, the next
    // reads an announcement and the third delivers B, then A moves on the second call and is still
    // the previous command beside B.
    if (deliveredLastCall) {
        PrevReceive_Command.SwapWith(Receive_Command);
        PrevReceive_ObjectId = Receive_ObjectId;
        std::swap(PrevReceive_Data, Receive_Data);
        PrevReceive_DataType.SwapWith(Receive_DataType);
        PrevReceive_DataLength = Receive_DataLength;
        deliveredLastCall = false;
    }
    Receive_Command.clear();
    Receive_DataType.clear();
    Receive_ObjectId = 0;
    Receive_DataLength = 0;
    lastReceiveError.clear();

    // Receive_Data still holds the value before the previous one: decoding into it reuses its
    // storage (text capacity, same alternative). A call that delivers nothing leaves no value.
    const bool more = ParseNext();
    if (!deliveredLastCall) Receive_Data = std::monostate{};
    return more;
}

// Reads one id field of `width` bytes at the cursor and moves the cursor past it. False, with the
// cursor and id unchanged, when the packet ends inside the field.
bool NetworkPackageReader::ReadId(std::span<const std::uint8_t> body, int width, std::int32_t& id) {
    const auto bytes = static_cast<std::size_t>(width);
    if (cursor + bytes > body.size()) return false;
    id = W::Byte2Int32(body.subspan(cursor, bytes));
    cursor += bytes;
    return true;
}

// Handles at most one command, announcement, snapshot or packet change. True means that the caller
// should call again, even if nothing was delivered; deliveredLastCall tells the two apart. Since
// every id width is at least 1, reading a command always moves the cursor, so a packet comes to an
// end.
bool NetworkPackageReader::ParseNext() {
    // Downloads need no packet, which is why they are looked at before packetCount and why an
    // empty run is worth parsing.
    if (settings.DataStore && settings.DataStore->HasDownloads()) {
        DeliverDownloaded();
        return true;
    }
    if (packetCount == 0) return false;

    const std::span<const std::uint8_t> body(bodies[static_cast<std::size_t>(packetIndex)]);
    if (cursor >= body.size()) return NextPacket();
    const std::size_t start = cursor;
    bool separatorPresent = false;
    bool declared = false;
    int firstSeparator = -1;  // where the separator next occurs from the cursor, when searched

    // The cursor is 0 only at the start of a packet, so the delay, the snapshot mark and the
    // separator declaration are looked at just there.
    if (cursor == 0) {
        DelayCheck(bodyDelays[static_cast<std::size_t>(packetIndex)]);
        const std::uint8_t first = body[0];
        // A first byte of 255 makes the whole body a snapshot, whatever the command id width is. A
        // command whose id field starts with 255 can therefore not open a packet.
        if (first == 255) {
            std::string error;
            if (!ApplySnapshot(body, error)) return DropPacket(error);
            if (OnCommandParsed) {
                ParsedCommand parsed;
                parsed.commandId = -1;
                OnCommandParsed(parsed);
            }
            return NextPacket();
        }
        // The declaration is recognised by one byte, even when command ids are wider. Its bytes
        // run up to the first 13: after the id byte, 1 2 13 sets the separator 1 2 and puts the
        // cursor at 4. The separator itself can thus not contain 13 when declared this way.
        const RemoteCommand* declaration = remoteCommandIds.Find(first);
        if (declaration != nullptr && declaration->kind == CommandKind::SplitByteSet) {
            std::size_t end = 1;
            while (end < body.size() && body[end] != 13) ++end;
            if (end >= body.size()) return DropPacket("separator declaration without its closing byte 13");
            remoteSplit.assign(body.begin() + 1, body.begin() + static_cast<std::ptrdiff_t>(end));
            cursor = end + 1;
            // A declaration with nothing before the 13 turns the separator off, and the one value
            // that follows takes the rest of the packet.
            separatorPresent = !remoteSplit.empty();
            declared = true;
        }
    }
    if (!declared && !remoteSplit.empty()) {
        firstSeparator = W::SearchByteArray(body, remoteSplit, static_cast<int>(cursor));
        separatorPresent = firstSeparator >= 0;
    }

    // When only a declaration was read, the call still returns true; the next call finds the same
    // short rest with the cursor unmoved and goes on to the next packet.
    if (body.size() - cursor < 2) {
        // Too short for a command: the rest of the body is skipped.
        if (cursor != start) return true;
        return NextPacket();
    }

    std::int32_t commandId = 0;
    if (!ReadId(body, remoteCommandIdWidth, commandId)) {
        return DropPacket("command id runs past the end of the packet");
    }
    RemoteCommand* command = remoteCommandIds.Find(commandId);
    // An unknown id does not drop the packet and sets no lastReceiveError. The cursor stays just
    // past the id field, and the next call reads on from there.
    if (command == nullptr) {
        std::string line = "ERR MISSING REMOTE COMMAND ID \ncommandId: " + std::to_string(commandId) +
                           "\nIndx: " + std::to_string(cursor) +
                           "\nLength: " + std::to_string(remoteCommandIdWidth);
        if (settings.DeveloperMode) {
            // ReadId has already moved the cursor past the id, so its bytes lie one width back.
            line += W::PrintByteArray(body.subspan(cursor - static_cast<std::size_t>(remoteCommandIdWidth),
                                                   static_cast<std::size_t>(remoteCommandIdWidth)),
                                      -1, "\nPackage: ");
            line += W::PrintByteArray(body, -1, "\ncommandBytes: ");
        }
        settings.LogLine(true, line);
        if (OnCommandParsed) {
            ParsedCommand parsed;
            parsed.commandId = commandId;
            OnCommandParsed(parsed);
        }
        return true;
    }
    RemoteCommand& remote = *command;
    const bool* flag = RemoteFlagOf(remote);
    // Without the flag it is unknown whether an object id field follows, so nothing after the
    // command id could be placed.
    if (flag == nullptr) {
        return DropPacket("command \"" + remote.name + "\" has no object flag");
    }
    std::int32_t wireObjectId = 0;
    if (*flag) {
        if (!ReadId(body, remoteObjectIdWidth, wireObjectId)) {
            return DropPacket("object id runs past the end of the packet");
        }
    }
    std::int32_t typeId = 0;
    if (!ReadId(body, remoteDataTypeWidth, typeId)) {
        return DropPacket("data type id runs past the end of the packet");
    }
    const RemoteType* typeEntry = remoteDataTypeIds.Find(typeId);
    if (typeEntry == nullptr) {
        return DropPacket("data type id " + std::to_string(typeId) + " is not known");
    }

    // The value runs to the separator; where the separator also starts one byte later, the later
    // occurrence ends it, since the value's last byte may equal the separator's first.
    const std::size_t regionStart = cursor;
    // Without a separator, or when none follows, this is the packet's last value and the cursor is
    // left at the end.
    std::size_t regionEnd = body.size();
    cursor = body.size();
    if (separatorPresent) {
        // The search from the cursor usually found this occurrence already; search again only when
        // that one lay within the ids.
        int at = firstSeparator >= static_cast<int>(regionStart)
                     ? firstSeparator
                     : W::SearchByteArray(body, remoteSplit, static_cast<int>(regionStart));
        // With the separator 7 7 and the bytes 5 7 7 7 9 from regionStart on, the search gives 1,
        // position 2 matches too and position 3 does not. The value is then 5 7, and the next
        // command starts at position 4, the 9.
        if (at >= 0) {
            while (MatchesAt(body, remoteSplit, static_cast<std::size_t>(at) + 1)) ++at;
            regionEnd = static_cast<std::size_t>(at);
            cursor = regionEnd + remoteSplit.size();
        }
    }
    auto region = body.subspan(regionStart, regionEnd - regionStart);
    // A packet whose length byte would be a denied value is padded with zero bytes after its last
    // value; a text never ends in NUL, so a last text is read without them.
    if (regionEnd == body.size() && typeEntry->type == ValueType::String) {
        while (!region.empty() && region.back() == 0) region = region.first(region.size() - 1);
    }

    // Announcements and notices are decoded into a separate value, which is where
    // ApplyAnnouncement and ApplyDataStoreNotice read them. A separator declaration found later in
    // a packet is not applied; it is decoded and delivered like an ordinary command.
    const bool delivered = remote.kind == CommandKind::Ordinary || remote.kind == CommandKind::SplitByteSet;
    NetValue& target = delivered ? Receive_Data : decoded;
    int count = 0;
    std::string error;
    if (!ValueDecoder::Decode(typeEntry->type, region, remoteFloatPrecision, target, count, error)) {
        target = std::monostate{};
        return DropPacket("\"" + remote.name + "\" value: " + error);
    }

    // Announcements are applied first, so that the diagnostic callback can tell a rejected one.
    bool applied = true;
    if (!delivered) {
        if (remote.kind == CommandKind::DataStore) {
            ApplyDataStoreNotice(wireObjectId, typeEntry->type);
        } else {
            applied = ApplyAnnouncement(remote.kind, wireObjectId, typeEntry->type);
        }
    }
    if (OnCommandParsed) {
        ParsedCommand parsed;
        parsed.commandId = commandId;
        parsed.name = remote.name;
        parsed.wireObjectId = wireObjectId;
        // Looked up after the announcement was applied, so the callback for a new object id
        // already sees its mapping.
        if (const std::int32_t* object = remoteObjectIds.Find(wireObjectId)) {
            parsed.objectId = *object;
        }
        parsed.typeName = typeEntry->name;
        parsed.value = &target;
        parsed.elementCount = count;
        parsed.delivered = delivered;
        parsed.rejected = !applied;
        OnCommandParsed(parsed);
    }
    if (!delivered) return true;
    // Shares the characters held in the table, so OwnNames must run before any code clears that
    // table. Without a mapping, Receive_ObjectId keeps the 0 that ReceiveParse gave it.
    Receive_Command.Share(remote.name);
    if (const std::int32_t* object = remoteObjectIds.Find(wireObjectId)) Receive_ObjectId = *object;
    Receive_DataType.Share(typeEntry->name);
    Receive_DataLength = count;
    Store(Receive_Data);
    deliveredLastCall = true;
    return true;
}

// Works on the value in decoded; wire is the id field of the command and names the entry being
// announced. The type is tested before each std::get, which would throw on another alternative.
// Wrong types return false without a log line, while exceeded limits are logged.
bool NetworkPackageReader::ApplyAnnouncement(CommandKind kind, std::int32_t wire, ValueType type) {
    auto reject = [&](const std::string& why) {
        settings.LogLine(true, "announcement ignored: " + why);
        return false;
    };
    auto width = [&](int& field, const char* what) {
        if (type != ValueType::Int) return false;
        const std::int32_t v = std::get<std::int32_t>(decoded);
        if (v < 1 || v > W::MaxIdWidth) return reject(std::string(what) + " width " + std::to_string(v));
        // A new width counts from the next command on, even within the same packet.
        field = v;
        return true;
    };
    switch (kind) {
        case CommandKind::CommandIdSet:
            if (type != ValueType::String) return false;
            // Tested before the cap, so repeating a known id is accepted even when the table is
            // full.
            if (remoteCommandIds.Contains(wire)) return true;  // the first announcement holds
            if (remoteCommandIds.Size() >= MaxRemoteEntries) return reject("too many command ids");
            remoteCommandIds.Set(
                wire, RemoteCommand{std::get<std::string>(decoded), KindOf(std::get<std::string>(decoded))});
            return true;
        case CommandKind::CommandIdSetLength:
            return width(remoteCommandIdWidth, "command id");
        case CommandKind::CommandIsUseObjectId: {
            if (type != ValueType::Bool) return false;
            // Flags are stored by name, while the announcement gives a command id, so the id must
            // have been announced first. Unlike ids, a flag may be changed later, and the cap
            // below stops only new names.
            const RemoteCommand* named = remoteCommandIds.Find(wire);
            if (named == nullptr) return false;  // a flag for an unknown id changes nothing
            if (remoteCommandFlags.size() >= MaxRemoteEntries && remoteCommandFlags.count(named->name) == 0) {
                return reject("too many object flags");
            }
            remoteCommandFlags[named->name] = std::get<bool>(decoded);
            return true;
        }
        case CommandKind::ObjectIdSet:
            if (type != ValueType::Int) return false;
            if (remoteObjectIds.Contains(wire)) return true;
            if (remoteObjectIds.Size() >= MaxRemoteObjectIds) return reject("too many object ids");
            remoteObjectIds.Set(wire, std::get<std::int32_t>(decoded));
            return true;
        case CommandKind::ObjectIdSetLength:
            return width(remoteObjectIdWidth, "object id");
        case CommandKind::DataTypeSet: {
            if (type != ValueType::String) return false;
            if (remoteDataTypeIds.Contains(wire)) return true;
            if (remoteDataTypeIds.Size() >= MaxRemoteEntries) return reject("too many data types");
            const std::string& name = std::get<std::string>(decoded);
            remoteDataTypeIds.Set(wire, RemoteType{name, TypeFromName(name)});
            return true;
        }
        case CommandKind::DataTypeSetLength:
            return width(remoteDataTypeWidth, "data type id");
        case CommandKind::FloatPrecision: {
            if (type != ValueType::Int) return false;
            const std::int32_t v = std::get<std::int32_t>(decoded);
            if (v < 0 || v > W::MaxFloatPrecision) return reject("float precision " + std::to_string(v));
            remoteFloatPrecision = v;
            return true;
        }
        default:
            return true;
    }
}

// The mapped object id selects the notice, not the wire id, so a notice whose object id was not
// announced is ignored.
void NetworkPackageReader::ApplyDataStoreNotice(std::int32_t wire, ValueType type) {
    const std::int32_t* object = remoteObjectIds.Find(wire);
    if (object == nullptr) return;
    const std::int32_t notice = *object;
    // This notice carries an int and the others an address, so it is handled before the text
    // check.
    if (notice == 12) {
        if (type == ValueType::Int && settings.DataStore)
            settings.DataStore->BatchOpened(std::get<std::int32_t>(decoded));
        return;
    }
    if (notice != 1 && notice != 11 && notice != 99) return;
    if (type != ValueType::String) return;
    const std::string& address = std::get<std::string>(decoded);
    if (!AcceptableAddress(address)) {
        settings.LogLine(
            true, "\"Data-Store\" notice " + std::to_string(notice) + " ignored: not an https address");
        return;
    }
    // The store decides on the main thread, which alone writes DataStoreUrl.
    if (notice == 99) {
        if (settings.DataStore) settings.DataStore->BaseAddressChanged(address);
    } else if (settings.DataStore) {
        if (notice == 1) {
            settings.DataStore->ReadSingle(address);
        } else {
            settings.DataStore->ReadMulti(address);
        }
    }
}

// Fills the Receive_ fields from the store and leaves the packet position alone. The entry's
// object id is used as it is, without the peer's mapping, and OnCommandParsed is not raised.
void NetworkPackageReader::DeliverDownloaded() {
    std::optional<DataStoreEntry> entry = settings.DataStore->TakeDownloaded();
    // Nothing to take means nothing delivered; ParseNext still returns true, so the caller asks
    // again.
    if (!entry) return;
    const ValueType type = TypeFromName(entry->typeName);
    std::optional<NetValue> value = NetValueJson::FromJsonText(entry->valueJson, type);
    if (!value) {
        // The command still arrives, as the peer sent it, only without its value.
        settings.LogLine(true, "stored command \"" + entry->command +
                                   "\" delivered without a value: it is not readable as " + entry->typeName);
        value = NetValue{};
    }
    Receive_Command = std::move(entry->command);
    Receive_ObjectId = entry->objectId;
    Receive_Data = std::move(*value);
    Receive_DataType = std::move(entry->typeName);
    // The count comes from the value itself, so that it always matches what is delivered.
    Receive_DataLength = ElementCount(Receive_Data);
    Store(Receive_Data);
    deliveredLastCall = true;
}

}  // namespace Orvex::MP
