// session-standin: the loopback session server as a program, for hand runs of mpsession.
#include "app/toolkit/NumberOption.h"
#include "tests/support/session/SessionStandin.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {
// The handler does nothing but set this flag, as a volatile sig_atomic_t is what a signal handler
// may portably write; the loop in main polls it and does the real shutdown.
volatile std::sig_atomic_t interrupted = 0;
void OnSignal(int) {
    interrupted = 1;
}

// Hands its argument back so that main can print the help and leave in one statement: 0 goes to
// stdout as requested output, any other code to stderr.
int Usage(int code) {
    std::fprintf(
        code == 0 ? stdout : stderr,
        "usage: session-standin --key KEY --iv TEXT [--script FILE.jsonl] [--capture DIR] [--seconds S]\n"
        "                       [--accept [--manager] [--reply JSON] | --refuse KEY TEXT]\n"
        "  Listens on 127.0.0.1 (TCP and UDP, one port, printed first), decrypts handshakes with KEY\n"
        "  and the IV text (game name + library version), and plays the script on each connection.\n"
        "  --accept answers each handshake (the TCP reply with JSON's members laid over the default; the\n"
        "  script then runs after the client's confirmation); --manager promotes the client first;\n"
        "  --refuse answers with that refusal.\n");
    return code;
}
}  // namespace

int main(int argc, char** argv) {
    SessionStandin::Options options;
    // Negative means no time limit. The option accepts only 0 to 86400, so a given value cannot be
    // mistaken for it; 0 ends the wait on its first pass.
    double seconds = -1;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            // Moves the loop's own index forward, so a value is never read again as an option,
            // even when it starts with dashes. It throws when no argument is left, and the catch
            // below turns that into the usage text.
            const auto next = [&]() -> std::string {
                if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
                return argv[++i];
            };
            if (arg == "--help") return Usage(0);
            if (arg == "--key") {
                options.key = next();
            } else if (arg == "--iv") {
                options.ivText = next();
            } else if (arg == "--capture") {
                options.captureFolder = next();
            } else if (arg == "--accept") {
                options.answers.enabled = true;
            } else if (arg == "--manager") {
                options.answers.manager = true;
            } else if (arg == "--reply") {
                // Malformed text makes parse throw; a valid array or number gets through it, so
                // the object check follows, since the reply's members are laid over the default
                // acceptance.
                options.answers.tcpReply = nlohmann::json::parse(next());
                if (!options.answers.tcpReply.is_object())
                    throw std::invalid_argument("--reply needs an object");
            } else if (arg == "--refuse") {
                // Turns answering on by itself, without --accept. Given both, in either order,
                // refuse stays set.
                options.answers.enabled = true;
                options.answers.refuse = true;
                // Two statements keep the order: KEY is taken first, then TEXT.
                options.answers.errorKey = next();
                options.answers.errorText = next();
            } else if (arg == "--seconds") {
                const auto parsed = NumberOption::Real(arg, next(), 0.0, 86400.0);
                if (!parsed) throw std::invalid_argument(parsed.Error());
                seconds = parsed.Value();
            } else if (arg == "--script") {
                std::ifstream in(next());
                if (!in) throw std::invalid_argument("cannot read the script");
                std::string line;
                while (std::getline(in, line)) {
                    // The blank test comes first, so line[0] is read only when the line has a
                    // character. Counting \r as blank covers files with CRLF endings. A '#' marks
                    // a comment only in the first column; an indented one goes to the parser and
                    // fails.
                    if (line.find_first_not_of(" \t\r") == std::string::npos || line[0] == '#') continue;
                    options.script.push_back(nlohmann::json::parse(line));
                }
            } else {
                throw std::invalid_argument("unknown option " + arg);
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "session-standin: %s\n", e.what());
        return Usage(2);
    }
    if (!options.captureFolder.empty()) {
        // The captures are files inside this folder: a file of that name cannot hold them.
        std::error_code error;
        // This runs outside the try block, so the error_code form is used to report a failure here
        // with exit status 1, apart from status 2 for a bad command line.
        std::filesystem::create_directories(options.captureFolder, error);
        if (error || !std::filesystem::is_directory(options.captureFolder)) {
            std::fprintf(stderr, "session-standin: --capture %s is not a folder%s%s\n",
                         options.captureFolder.string().c_str(), error ? ": " : "",
                         error ? error.message().c_str() : "");
            return 1;
        }
    }
    // Installed before the server is built, so an interrupt during its start still reaches the
    // loop and the summary.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    SessionStandin server(std::move(options));
    std::printf("port %d\n", server.Port());
    // Stdout is usually fully buffered when piped; without the flush a script waiting for the port
    // would see nothing until exit.
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    // Sleeping 20 ms a pass bounds how late a signal or the time limit is noticed, and the steady
    // clock keeps wall-clock changes from altering the run's length.
    while (!interrupted) {
        if (seconds >= 0 &&
            std::chrono::steady_clock::now() - start >= std::chrono::duration<double>(seconds))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (const char* transport : {"tcp", "udp"}) {
        std::printf("%s: %zu bytes, %zu commands, %zu handshakes\n", transport,
                    server.Received(transport).size(), server.Commands(transport).size(),
                    server.Handshakes(transport).size());
        for (const std::string& payload : server.Handshakes(transport)) {
            // The room password stays off the screen; a payload that is not JSON (a wrong key) shows
            // only its length.
            nlohmann::json json = nlohmann::json::parse(payload, nullptr, false);
            // Valid JSON that is not an object, such as a list, is also reported by length alone,
            // so the lines below work only on objects.
            if (json.is_discarded() || !json.is_object()) {
                std::printf("(%zu bytes that are not JSON: wrong key or IV text?)\n", payload.size());
                continue;
            }
            if (json.contains("password")) json["password"] = "***";
            std::printf("%s\n", json.dump(2).c_str());
        }
    }
    return 0;
}
