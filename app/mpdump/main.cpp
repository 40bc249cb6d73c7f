// mpdump: prints the commands of captured session packets.
//   mpdump [--hex] [--all] [FILE]
// Raw input (default) is one byte stream, as read from a TCP socket. With --hex each non-empty line
// is one run of hex bytes (a datagram or a read). --all also prints announcements and notices.
// Reads standard input without FILE. Exits 3 when anything could not be read: a dropped packet, an
// unknown id, or a capture that ends inside a packet.
#include "app/mpdump/CaptureFile.h"
#include "app/mpdump/HexRuns.h"
#include "app/mpdump/PacketDump.h"
#include "app/toolkit/StandardOutput.h"
#include "engine/core/Log.h"

#include <iostream>
#include <iterator>
#include <string>

namespace {

int RunTool(int argc, char** argv) {
    bool hex = false;
    bool all = false;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--hex") {
            hex = true;
        } else if (arg == "--all") {
            all = true;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << "usage: mpdump [--hex] [--all] [FILE]\n";
            return 0;
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            std::cerr << "mpdump: unknown option " << arg << "\n";
            return 2;
        } else {
            path = arg;
        }
    }
    std::string input;
    if (path.empty() || path == "-") {
        input.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        auto read = Orvex::MP::ReadCaptureFile(path);
        if (!read) {
            std::cerr << "mpdump: " << read.Error() << "\n";
            return 1;
        }
        input = std::move(read).Value();
    }

    Debug::SetEnabled(false);  // the dump itself reports what matters
    Orvex::MP::PacketDump dump(std::cout, all);
    if (hex) {
        std::string error;
        const auto runs = Orvex::MP::ParseHexRuns(input, error);
        if (!runs) {
            std::cerr << "mpdump: " << error << "\n";
            return 1;
        }
        for (const auto& run : *runs) dump.Feed(run);
    } else {
        dump.Feed(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()));
    }
    dump.Finish();
    return dump.Errors() == 0 ? 0 : 3;
}

}  // namespace

// Results that could not be written are a failure of the run.
int main(int argc, char** argv) {
    return StandardOutput::Finish(RunTool(argc, argv), "mpdump");
}
