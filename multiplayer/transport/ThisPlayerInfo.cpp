/*
 * Setters for the local player's id and name; nullopt clears a held text and differs from an empty
 * one.
 */
#include "multiplayer/transport/ThisPlayerInfo.h"

namespace Orvex::MP {

void ThisPlayerInfo::SetId(std::optional<std::string> value) {
    if (value != _id) _id = std::move(value);
}

void ThisPlayerInfo::SetName(std::optional<std::string> value) {
    if (value != _name) _name = std::move(value);
}

}  // namespace Orvex::MP
