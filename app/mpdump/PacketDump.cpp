/*
 * Feeds captured bytes to a packet reader and prints each parsed command as a line of
 * tab-separated fields, with "!" before errors. Call Feed for each run in order, then Finish once;
 * the reader keeps unfinished packets between runs.
 */
#include "app/mpdump/PacketDump.h"

#include "app/mpdump/ValueText.h"

namespace Orvex::MP {

PacketDump::PacketDump(std::ostream& output, bool announcements)
    : out(output), showAnnouncements(announcements) {
    reader.Info = "dump";
    // The callback holds this, so the object must stay at its address while the reader can call
    // it.
    reader.OnCommandParsed = [this](const NetworkPackage::ParsedCommand& c) {
        if (c.commandId == -1) {
            out << "= snapshot applied\n";
            return;
        }
        if (c.name.empty()) {
            out << "! unknown command id " << c.commandId << "\n";
            ++errors;
            return;
        }
        // Only delivered commands are counted; the others are printed on request, with their wire
        // id.
        if (c.delivered) {
            ++commands;
            out << c.commandId << '\t' << c.name << '\t' << c.objectId << '\t' << c.typeName << '\t'
                << ValueText(*c.value) << '\n';
        } else if (showAnnouncements) {
            out << c.commandId << '\t' << c.name << "\twire " << c.wireObjectId << '\t' << c.typeName << '\t'
                << ValueText(*c.value) << (c.rejected ? "\trejected" : "") << '\n';
        }
    };
    // Reading a capture never sleeps for delay bytes.
    reader.SetMainThread(std::this_thread::get_id());
}

void PacketDump::Feed(std::span<const std::uint8_t> run) {
    const bool ready = reader.ReceiveBegin(run);
    if (!reader.LastReceiveError().empty()) {
        out << "! " << reader.LastReceiveError() << '\n';
        ++errors;
    }
    if (!ready) return;
    while (reader.ReceiveParse(false)) {
        if (!reader.LastReceiveError().empty()) {
            out << "! " << reader.LastReceiveError() << '\n';
            ++errors;
        }
    }
    // The call that ended the loop may have set an error too, and the loop body did not run for
    // it.
    if (!reader.LastReceiveError().empty()) {
        out << "! " << reader.LastReceiveError() << '\n';
        ++errors;
    }
}

void PacketDump::Finish() {
    // Bytes still held back belong to a packet whose end never came; they count as one error,
    // however many there are.
    const std::size_t unread = reader.HeldBackBytes();
    if (unread == 0) return;
    out << "! capture ends inside a packet: " << unread << " unread bytes\n";
    ++errors;
}

}  // namespace Orvex::MP
