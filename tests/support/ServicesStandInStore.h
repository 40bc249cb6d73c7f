#pragma once
#include "tests/support/ServicesStandIn.h"
#include "tests/support/ServicesStandInRooms.h"

#include <map>
#include <string>

// The services stand-in's data store: the content check, multipart uploads and the stored
// addresses, as docs/servers.md describes. Not locked: the stand-in holds its lock around every call.
class ServicesStandInStore {
public:
    struct Item {
        std::string bytes;
        std::string metadata;  // the uploaded metadata's JSON text
    };

    // `base` is the stand-in's own address ("https://127.0.0.1:PORT/").
    ServicesStandInRooms::Reply Check(const ServicesStandIn::Request& request, const std::string& base) const;
    ServicesStandInRooms::Reply Upload(const ServicesStandIn::Request& request, const std::string& base);
    ServicesStandInRooms::Reply Stored(const ServicesStandIn::Request& request) const;
    // Keeps content as if uploaded; returns its address.
    std::string Put(const std::string& bytes, const std::string& metadata, const std::string& base);

    std::map<std::string, Item> items;  // by upper-case MD5

    static std::string Md5Upper(const std::string& bytes);
    static std::string Base64Decode(const std::string& text, bool& ok);
    static std::string StoredUrl(const std::string& base, const std::string& hash) {
        return base + "store/" + hash;
    }
};
