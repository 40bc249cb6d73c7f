#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The command line of mpservices: one command, its arguments and the common options.
struct ServicesToolOptions {
    std::string command;  // status, latency, id, create, rooms, check, find, probe, upload, download, watch
    std::vector<std::string> arguments;  // the command's positional arguments
    double seconds = -1;                 // -1: the command's own limit
    std::optional<std::string> url;      // the services address (else the setting)
    std::optional<std::string> store;    // the data store's address (else the services address)
    std::optional<std::string> caFile;
    bool log = false;
    // create
    std::string type;
    std::string password;
    bool hidden = false;
    std::int32_t maxPlayer = 8;
    std::optional<std::string> reserve;
    nlohmann::json managerData = nlohmann::json::object();
    // upload / download
    enum class Texture { None, Encoded, Raw } texture = Texture::None;
    std::string fileName;
    std::optional<nlohmann::json> metadata;
    bool raw = false;
    std::optional<std::string> out;

    // Reads the command line; false with `error` set when it is wrong.
    static bool Parse(const std::vector<std::string>& args, ServicesToolOptions& options, std::string& error);
};
