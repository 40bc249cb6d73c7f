#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The netcheck command line, read but not yet acted on.
struct NetCheckOptions {
    std::string command;                                       // get, post, probe, ping or udp
    std::vector<std::string> arguments;                        // the command's positional arguments
    std::vector<std::pair<std::string, std::string>> headers;  // --header K:V, in order
    std::string bodyFile;                                      // --body FILE
    std::vector<std::pair<std::string, std::string>> forms;    // --form FIELD=FILE, in order
    float timeoutSeconds = 0.0f;                               // --timeout S; 0: the command's default
    std::size_t maxBytes = 0;                                  // --max-bytes N; 0: the setting's cap
    std::string outFile;                                       // --out FILE
    bool log = false;                                          // --log

    // The options of `arguments`, or nothing with `error` saying why.
    static std::optional<NetCheckOptions> Parse(const std::vector<std::string>& arguments,
                                                std::string& error);
};
