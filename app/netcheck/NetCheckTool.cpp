/*
 * Runs one network check per call and reports it as text, with the exit code telling how it went.
 * Run answers a help request first, then parses the options, loads the settings and passes control
 * to one of three functions: PingCommand, Udp, or Http for get, post and probe. Each of these
 * writes results to `out`, writes the reason for a failure to `err`, and returns 0 or 1; a command
 * line that does not parse gives 2. Settings must be loaded before a command starts, since the
 * ping timeout is laid over them as an override.
 */
#include "app/netcheck/NetCheckTool.h"

#include <charconv>
#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>

#include "app/netcheck/NetCheckOptions.h"
#include "app/toolkit/InputFile.h"
#include "app/toolkit/NumberOption.h"
#include "engine/core/Log.h"
#include "engine/net/CertificateInfo.h"
#include "engine/net/Dns.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/Ping.h"
#include "engine/net/UdpSocket.h"
#include "engine/runtime/MainThread.h"
#include "engine/store/Settings.h"

namespace {

constexpr const char* Usage =
    "usage: netcheck get|post|probe URL [--header K:V] [--body FILE | --form FIELD=FILE] [--timeout S]\n"
    "                [--max-bytes N] [--out FILE] [--log]\n"
    "       netcheck ping ADDRESS [--timeout S]\n"
    "       netcheck udp HOST PORT TEXT [--timeout S]\n";

// The part after the last slash: "a/b.png" gives "b.png". It names the file in a form part, so the
// local directory is not sent along.
std::string BareName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Runs the main-thread queue until the request is done (the request itself enforces the limits).
void RunUntilDone(HttpRequest& request) {
    // The queue is drained on this thread, so the caller blocks here while queued work still gets
    // its turn about once a millisecond.
    while (!request.Done()) {
        MainThread::Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Serves get, post and probe; probe is a GET that also reports on the server's certificate. The
// request is fully set up before Send, and nothing is printed to `out` until it has succeeded.
int Http(const NetCheckOptions& options, std::ostream& out, std::ostream& err) {
    const bool post = options.command == "post";
    HttpRequest request(post ? HttpRequest::Method::Post : HttpRequest::Method::Get, options.arguments[0]);
    for (const auto& [name, value] : options.headers) request.AddHeader(name, value);
    // Files are read before sending, so an unreadable one ends the command without any request
    // going out.
    if (!options.bodyFile.empty()) {
        auto body = InputFile::Read(options.bodyFile);
        if (!body) {
            err << body.Error() << "\n";
            return 1;
        }
        request.SetBody(std::move(body).Value());
    }
    for (const auto& [field, file] : options.forms) {
        auto bytes = InputFile::Read(file);
        if (!bytes) {
            err << bytes.Error() << "\n";
            return 1;
        }
        request.AddFormPart({field, std::move(bytes).Value(), BareName(file), ""});
    }
    // Zero means not given, in which case the request keeps its own limits.
    if (options.timeoutSeconds > 0.0f) request.SetTimeLimitSeconds(options.timeoutSeconds);
    if (options.maxBytes > 0) request.SetMaxResponseBytes(options.maxBytes);
    // Shared with the callback, which holds its own reference, so the string lives as long as
    // either side needs it.
    auto leaf = std::make_shared<std::string>();  // written on the worker before the request completes
    if (options.command == "probe") {
        request.SetCertificateCheck([leaf](const std::string& der) {
            *leaf = der;
            return true;
        });
    }
    request.Send();
    RunUntilDone(request);
    if (!request.Succeeded()) {
        err << request.Result().message << "\n";
        return 1;
    }
    out << "HTTP " << request.Status() << "\n";
    for (const auto& [name, value] : request.ResponseHeaders().Fields()) out << name << ": " << value << "\n";
    out << "body: " << request.Body().size() << " bytes\n";
    if (options.command == "probe") {
        // Read only after the request is done, when the worker has finished writing it.
        const auto info = CertificateInfo::FromDer(*leaf);
        if (!info) {
            err << "the server's certificate could not be read\n";
            return 1;
        }
        out << "certificate: " << info->subject << "\n";
        for (const auto& name : info->dnsNames) out << "name: " << name << "\n";
        out << "not after: " << info->NotAfterText() << "\n";
    }
    // Binary mode keeps the body's bytes unchanged, and an existing file is replaced. A failed
    // open leaves the stream in a failed state, so the write fails too and one test covers both.
    if (!options.outFile.empty()) {
        std::ofstream file(options.outFile, std::ios::binary | std::ios::trunc);
        if (!file.write(request.Body().data(), static_cast<std::streamsize>(request.Body().size()))) {
            err << "cannot write " << options.outFile << "\n";
            return 1;
        }
    }
    return 0;
}

// The timeout travels through the settings, so the override has to be in place before the Ping is
// created. A value of 2.5 is passed as "2.500000".
int PingCommand(const NetCheckOptions& options, std::ostream& out, std::ostream& err) {
    if (options.timeoutSeconds > 0.0f)
        Settings::SetOverride("net.ping.timeoutSeconds", std::to_string(options.timeoutSeconds));
    Ping ping(options.arguments[0]);
    while (!ping.IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // A negative time stands for no reply; 0 ms is a valid answer.
    if (ping.Time() < 0) {
        err << "no reply from " << options.arguments[0] << "\n";
        return 1;
    }
    out << "reply from " << options.arguments[0] << ": " << ping.Time() << " ms\n";
    return 0;
}

int Udp(const NetCheckOptions& options, std::ostream& out, std::ostream& err) {
    const int port = NumberOption::Port("PORT", options.arguments[1]).ValueOr(0);  // checked when parsed
    NetResult result;
    const auto endpoints = Dns::Resolve(options.arguments[0], port, &result);  // a command line may block
    if (endpoints.empty()) {
        err << result.message << "\n";
        return 1;
    }
    UdpSocket socket;
    // Only the first resolved endpoint is tried. Each later step runs only if the one before it
    // succeeded, so `result` still holds the first failure when it is printed.
    result = socket.Connect(endpoints.front());
    if (result.Ok()) result = socket.Send(options.arguments[2]);
    std::string reply;
    if (result.Ok())
        result = socket.Receive(reply, options.timeoutSeconds > 0.0f ? options.timeoutSeconds : 5.0f);
    if (!result.Ok()) {
        err << result.message << "\n";
        return 1;
    }
    out << reply << "\n";
    return 0;
}

}  // namespace

// Help is looked for before parsing, so it works anywhere on the line, even beside options that
// would be refused.
int NetCheckTool::Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            out << Usage;
            return 0;
        }
    }
    std::string error;
    const auto options = NetCheckOptions::Parse(arguments, error);
    if (!options) {
        err << error << "\n" << Usage;
        return 2;
    }
    // No settings file: the defaults, with the environment's overrides.
    Settings::LoadFromText("{}");
    Debug::SetPrintToConsole(options->log);
    // Parse lets only the five known commands through, so whatever is neither ping nor udp belongs
    // to Http.
    if (options->command == "ping") return PingCommand(*options, out, err);
    if (options->command == "udp") return Udp(*options, out, err);
    return Http(*options, out, err);
}
