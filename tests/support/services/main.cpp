// services-standin: the loopback game-services server and data store as a program.
#include "app/toolkit/NumberOption.h"
#include "tests/support/ServicesStandIn.h"
#include "tests/support/TestCertificates.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace {
// A signal handler may portably write little more than a volatile sig_atomic_t, so it sets this
// flag and main's loop does the rest.
volatile std::sig_atomic_t interrupted = 0;
void OnSignal(int) {
    interrupted = 1;
}

// Hands its argument back so that main can print the text and return the exit code in one
// statement. Code 0 is requested help and goes to stdout; other codes are errors and go to stderr.
int Usage(int code) {
    std::fprintf(
        code == 0 ? stdout : stderr,
        "usage: services-standin [--port P] [--cert FILE --key FILE] [--seconds S]\n"
        "                        [--find-at-poll N] [--status JSON] [--latency-list JSON]\n"
        "                        [--radio FILE [--stream BASE]]\n"
        "  Serves the game-services requests and a data store on https://127.0.0.1:P/ (P printed\n"
        "  first as \"port P\"; 0 or none: a free port). Without --cert it presents a certificate of a\n"
        "  fresh test CA and prints \"ca FILE\": point the setting net.tls.caFile at that file.\n"
        "  --find-at-poll N: sessionFind finds a room from its N-th poll on (default 1).\n"
        "  --status JSON: the status reply. --latency-list JSON: the latency list (domain -> address\n"
        "  to ping); the domain \"self\" stands for this server. --radio FILE: the radio directory\n"
        "  (countries, the \"/ip\" answer, stations per country; docs/servers.md), with \"{stream}\" in a\n"
        "  station's address replaced by --stream BASE. After S seconds (default: until\n"
        "  interrupted) it prints one line per request received (method, path, query keys, and the\n"
        "  decoded search, type and managerData values; never a password).\n");
    return code;
}

// A negative seconds means no time limit. The optional members keep an option that was not given
// apart from one given as an empty object, so main leaves the server's own setting alone in the
// first case.
struct Options {
    int port = 0;
    std::string certificateFile;
    std::string keyFile;
    double seconds = -1;
    int findAtPoll = 1;
    std::optional<nlohmann::json> status;
    std::optional<nlohmann::json> latencyList;
    std::optional<nlohmann::json> radio;
    std::string stream;
};

nlohmann::json ParseObject(const std::string& option, const std::string& text) {
    // Parsing with exceptions off yields a discarded value on bad syntax. That case and valid JSON
    // of another kind, such as [1], then end in the same message naming the option.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        throw std::invalid_argument(option + " needs a JSON object");
    return json;
}

nlohmann::json ReadObjectFile(const std::string& option, const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::invalid_argument(option + ": cannot read " + path);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return ParseObject(option, text);
}

// The value of a number option, or the parse's reason thrown as the command line's error.
template <typename T>
T Number(const Result<T>& parsed) {
    if (!parsed) throw std::invalid_argument(parsed.Error());
    return parsed.Value();
}

// Reads the arguments from left to right; a repeated option keeps its last value. Problems are
// thrown, and main turns them into a message, the usage text and exit code 2.
Options Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i onto the value, so the loop does not read it as an option. A value is taken as
        // it stands, even one that starts with dashes; an option at the end of the line throws.
        const auto next = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--port") {
            options.port = Number(NumberOption::Whole(arg, next(), 0, 65535));
        } else if (arg == "--cert") {
            options.certificateFile = next();
        } else if (arg == "--key") {
            options.keyFile = next();
        } else if (arg == "--seconds") {
            options.seconds = Number(NumberOption::Real(arg, next(), 0.0, 86400.0));
        } else if (arg == "--find-at-poll") {
            options.findAtPoll = Number(NumberOption::Whole(arg, next(), 1, 1000));
        } else if (arg == "--status") {
            options.status = ParseObject(arg, next());
        } else if (arg == "--latency-list") {
            options.latencyList = ParseObject(arg, next());
        } else if (arg == "--radio") {
            options.radio = ReadObjectFile(arg, next());
        } else if (arg == "--stream") {
            options.stream = next();
        } else {
            throw std::invalid_argument("unknown option " + arg);
        }
    }
    // The two tests differ exactly when one of the files is given without the other.
    if (options.certificateFile.empty() != options.keyFile.empty())
        throw std::invalid_argument("--cert and --key go together");
    return options;
}
}  // namespace

int main(int argc, char** argv) {
    // Looked for before parsing, so help is shown even when other arguments are wrong.
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help") return Usage(0);
    Options options;
    try {
        options = Parse(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "services-standin: %s\n", e.what());
        return Usage(2);
    }
    // Filled just when the test CA's certificate is used; it decides below whether a "ca" line is
    // printed.
    std::string caFile;
    if (options.certificateFile.empty()) {
        const TestCertificates& certificates = TestCertificates::Shared();
        if (!certificates.Ok()) {
            std::fprintf(stderr, "services-standin: the test CA could not be made\n");
            return 1;
        }
        options.certificateFile = certificates.Get(TestCertificates::Leaf::Localhost).certificateFile;
        options.keyFile = certificates.Get(TestCertificates::Leaf::Localhost).keyFile;
        caFile = certificates.CaFile();
    }
    ServicesStandIn server(options.certificateFile, options.keyFile, options.port);
    if (!server.Running()) {
        // With port 0 the system chooses a free port, so a taken port is named as a cause only
        // when one was asked for.
        if (options.port > 0)
            std::fprintf(stderr,
                         "services-standin: cannot serve on port %d (taken, or the certificate unreadable)\n",
                         options.port);
        else
            std::fprintf(stderr, "services-standin: cannot serve (the certificate unreadable)\n");
        return 1;
    }
    // The settings are applied before the port is printed, so a client that waits for that line
    // meets the configured server.
    server.SetFindAnswersAtPoll(options.findAtPoll);
    if (options.status) server.SetStatus(*options.status);
    if (options.latencyList) {
        nlohmann::json list = nlohmann::json::object();
        // The server's domain is known only now that it runs, so "self" is swapped here: {"self":
        // A, "x": B} becomes {server.Domain(): A, "x": B}.
        for (const auto& [domain, address] : options.latencyList->items())
            list[domain == "self" ? server.Domain() : domain] = address;
        server.SetLatencyList(list);
    }
    if (options.radio) server.SetRadioDirectory(*options.radio, options.stream);
    // Installed before the port is printed, so a caller that interrupts after reading it still
    // gets the request report.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("port %d\n", server.Port());
    if (!caFile.empty()) std::printf("ca %s\n", caFile.c_str());
    std::printf("url %s\n", server.BaseUrl().c_str());
    // The certificate names localhost by DNS name: the certificate probe needs this form.
    std::printf("host-url https://localhost:%d/\n", server.Port());
    // Output to a pipe is buffered in blocks; without the flush a waiting parent process would not
    // see the port while the server runs.
    std::fflush(stdout);

    const auto start = std::chrono::steady_clock::now();
    while (!interrupted) {
        // A limit of 0 ends the loop at its first check and -1 never does. With 2.5 the loop ends
        // at the first check after 2.5 seconds, and checks come about 20 ms apart.
        if (options.seconds >= 0 &&
            std::chrono::steady_clock::now() - start >= std::chrono::duration<double>(options.seconds))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Query values may hold room passwords: only the keys are shown, and the decoded values of the
    // room's search, type text and manager data, which are never secret.
    for (const ServicesStandIn::Request& request : server.Requests()) {
        std::string keys;
        // A query with a room and a search prints as "room,search"; the values of the three named
        // keys follow as " key=value" where the request has them.
        for (const auto& [key, value] : request.query) keys += (keys.empty() ? "" : ",") + key;
        std::string shown;
        for (const char* key : {"search", "type", "managerData"})
            if (const auto value = request.Query(key)) shown += std::string(" ") + key + "=" + *value;
        std::printf("request %s %s %s%s\n", request.method.c_str(), request.path.c_str(), keys.c_str(),
                    shown.c_str());
    }
    std::printf("latency reports %zu\n", server.LatencyReports().size());
    return 0;
}
