// stream-standin: the loopback internet-radio stand-in as a program.
#include "app/toolkit/NumberOption.h"
#include "tests/support/StreamStandIn.h"
#include "tests/support/TestCertificates.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

namespace {
// Written by the signal handler and polled by main, which prints the requested paths after the
// loop ends.
volatile std::sig_atomic_t interrupted = 0;
void OnSignal(int) {
    interrupted = 1;
}

int Usage(int code) {
    std::fprintf(code == 0 ? stdout : stderr,
                 "usage: stream-standin [--tls] [--seconds S]\n"
                 "  Serves radio streams on loopback and prints its base address first (\"base URL\";\n"
                 "  with --tls the https one, and \"ca FILE\": point the setting net.tls.caFile at it).\n"
                 "  Paths: /tone/<Hz>.mp3 (endless), /slow/<Hz>.mp3 (1.5 s of silence first),\n"
                 "  /short.mp3 (2 s), /noise.mp3, /missing (404), /text, /stall.\n"
                 "  Runs S seconds (default: until interrupted), then prints the paths requested.\n");
    return code;
}
}  // namespace

int main(int argc, char** argv) {
    bool tls = false;
    // Negative stands for running until interrupted; the accepted range starts at 0, so no given
    // value collides with it.
    double seconds = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") return Usage(0);
        if (arg == "--tls") {
            // Only chooses what is printed, the https address and the CA file; the server is
            // constructed the same way either way.
            tls = true;
        } else if (arg == "--seconds" && i + 1 < argc) {
            // Stepping the index here consumes the value, so the loop does not take it for an
            // option. A value that is rejected yields an error text instead of a number, and the
            // program ends with status 2.
            const auto parsed = NumberOption::Real(arg, argv[++i], 0.0, 86400.0);
            if (!parsed) {
                std::fprintf(stderr, "stream-standin: %s\n", parsed.Error().c_str());
                return Usage(2);
            }
            seconds = parsed.Value();
        } else {
            std::fprintf(stderr, "stream-standin: unknown option %s\n", arg.c_str());
            return Usage(2);
        }
    }
    StreamStandIn server;
    // Checked before anything goes to stdout, so a caller reading the first line gets either a
    // usable address or an end of output with status 1.
    if (!server.Running()) {
        std::fprintf(stderr, "stream-standin: cannot serve (no free port or no test certificate)\n");
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("base %s\n", server.Base(tls).c_str());
    if (tls) std::printf("ca %s\n", TestCertificates::Shared().CaFile().c_str());
    // Pushes the address lines out before the wait; a caller reading through a pipe needs them
    // while the server runs.
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    while (!interrupted) {
        // The sign test comes first, so without a limit the clock is not compared. With --seconds
        // 90 the loop ends on the first pass at or after 90 s.
        if (seconds >= 0 &&
            std::chrono::steady_clock::now() - start >= std::chrono::duration<double>(seconds))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Reached both by signal and by time limit, while the server object still exists.
    for (const std::string& path : server.Requests()) std::printf("request %s\n", path.c_str());
    return 0;
}
