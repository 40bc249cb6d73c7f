/*
 * Runs one mpservices command from its words to its exit code. Parsing comes first because it also
 * sets the asset and data folders, which decide where the settings are read from. The command-line
 * overrides are then laid over those settings, a log listener is hooked up and a
 * ServicesToolRunner does the request on a freshly reset engine. The listener refers to locals of
 * Run, so it has to be removed before Run returns.
 */
#include "app/mpservices/ServicesTool.h"

#include "app/mpservices/ServicesToolOptions.h"
#include "app/mpservices/ServicesToolRunner.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/store/Folders.h"
#include "engine/store/Settings.h"

#include <iostream>

const char* ServicesTool::Usage() {
    return "usage: mpservices COMMAND [ARGUMENTS] [--url BASE] [--store BASE] [--ca FILE] [--seconds S]\n"
           "                  [--assets DIR] [--data-dir DIR] [--log]\n"
           "Sends one request to the game-services server (the setting multiplayer.serverMainUrl, or --url)\n"
           "or to a data store (--store, else the services address) and prints each callback as a line:\n"
           "  status                      status BOOL Info|Update \"TEXT\" \"LINK\" (twice)\n"
           "  latency                     latency FINISHED TABLE-JSON, once per measurement\n"
           "  id                          id OK \"ID\" \"CODE\" \"DETAIL\"\n"
           "  create NAME [--type T] [--password P] [--hidden] [--max N] [--reserve ID]\n"
           "         [--manager-data JSON]  reserves an id (unless --reserve), then create OK ROOM \"CODE\" "
           "\"DETAIL\"\n"
           "  rooms [SEARCH]              rooms N total= password= hidden= available= types=, then room ROOM "
           "lines\n"
           "  check ID PASSWORD           check OK \"CODE\" \"DETAIL\"\n"
           "  find ID PASSWORD            find OK ROOM \"CODE\" \"DETAIL\" (polls up to 35 s)\n"
           "  probe [URL]                 probe ADDRESS VALID\n"
           "  upload FILE [--texture|--raw-texture] [--name NAME] [--metadata JSON]\n"
           "                              progress P LENGTH lines, then upload OK URL PROGRESS LENGTH\n"
           "  download URL [--raw] [--out FILE.png]   download OK WIDTHxHEIGHT FORMAT\n"
           "  watch [--seconds S]         the start-up checks for S seconds (default 30): probe ADDRESS "
           "VALID,\n"
           "                              latency TABLE-JSON at each change, status lines, and\n"
           "                              resumable HOST:PORT until UNIX-SECONDS for a session this\n"
           "                              player may resume (its reconnection hash is never printed)\n"
           "A ROOM is: ID \"NAME\" \"TYPE\" CURRENT/MAX DOMAIN HOST:PORT password=B hidden=B\n"
           "created=\"MM/dd/yyyy HH:mm:ss\" (the server's createDate). --seconds is 0 to 86400, --max 1 to "
           "1000;\n"
           "a folder is refused as an upload's FILE.\n"
           "Uploads send the environment's MPSERVICES_PLAYER_HASH as the player's hash (else a random one).\n"
           "Log errors print as "
           "\"error TEXT\" (--log prints every log line to stderr). Exit 0 when every callback succeeded,\n"
           "1 after a failure or when no answer came in time (default 20 s, find 40 s), 2 for a wrong "
           "line.\n";
}

int ServicesTool::Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    // Looked for ahead of parsing, so --help wins anywhere on the line, even beside an otherwise
    // wrong command.
    for (const std::string& arg : arguments) {
        if (arg == "--help") {
            out << Usage();
            return 0;
        }
    }
    ServicesToolOptions options;
    std::string error;
    if (!ServicesToolOptions::Parse(arguments, options, error)) {
        err << "mpservices: " << error << "\n" << Usage();
        return 2;
    }
    // Has to follow Parse, since --assets changes the folder that Folders::Assets() returns.
    Settings::Load(Folders::Assets() / "config" / "settings.json");
    // Set after the load and only when given, so without --url the value from the settings stays
    // in force.
    if (options.url) Settings::SetOverride("multiplayer.serverMainUrl", *options.url);
    if (options.caFile) Settings::SetOverride("net.tls.caFile", *options.caFile);
    const int logListener =
        Debug::AddListener([&](const std::string& text, const std::string&, LogType type) {
            // Anything other than a plain log line becomes part of the result on out, next to the
            // callback lines. Plain lines go to err, and only with --log.
            if (type != LogType::Log)
                out << "error " << text << "\n";
            else if (options.log)
                err << text << "\n";
        });
    Engine::Reset();
    int code = 0;
    {
        // The inner block ends the runner, and with it its references to the object and
        // components, before the engine is reset again below. The runner keeps references to
        // options and out, which both outlive it.
        ServicesToolRunner runner(options, out);
        code = runner.Run();
    }
    // The callback captures out, err and options by reference and would be left with dangling
    // references if it stayed registered.
    Debug::RemoveListener(logListener);
    Engine::Reset();
    return code;
}
