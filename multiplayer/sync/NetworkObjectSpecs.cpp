#include "multiplayer/sync/NetworkObjectSpecs.h"

#include "engine/core/Invariant.h"
#include "engine/scene/Reflection.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>

namespace Orvex::MP {
namespace {

// Scene data and by-name access see texts as plain texts (none reads as "").
template <class T>
const T& ToPlain(const T& value) {
    return value;
}
std::string ToPlain(const SpecText& value) {
    return value.value_or(std::string());
}
// Texts of the effective values (tools and logs): enumerations by member name, a text setting
// quoted or "none", axis records as their three flags.
std::string TextOf(bool value) {
    return value ? "true" : "false";
}
std::string TextOf(std::int32_t value) {
    return std::to_string(value);
}
std::string TextOf(float value) {
    return Invariant::ToString(value);
}
template <class E>
requires std::is_enum_v<E> std::string TextOf(E value) {
    const char* name = NameOf(value);
    return name[0] == '?' ? std::to_string(static_cast<std::int64_t>(value)) : std::string(name);
}
std::string TextOf(const SpecText& value) {
    return value ? "\"" + *value + "\"" : std::string("none");
}
std::string TextOf(const SpecAxes& value) {
    if (!value) return "none";
    return std::string("X=") + TextOf(value->X) + " Y=" + TextOf(value->Y) + " Z=" + TextOf(value->Z);
}

template <class T>
using PlainOf = std::decay_t<decltype(ToPlain(std::declval<const T&>()))>;

constexpr std::array<NetworkObjectSpecs::Setting, NetworkObjectSpecs::SettingCount> SettingTable{{
#define ORVEX_SPEC_ROW(Type, name, init, rank, described)                                  \
    {#name, rank, described,                                                               \
     [](const NetworkObjectSpecs& from, NetworkObjectSpecs& to) { to.name(from.name()); }, \
     [](const NetworkObjectSpecs& specs) { return TextOf(specs.name()); }},
    ORVEX_SPEC_SETTINGS(ORVEX_SPEC_ROW)
#undef ORVEX_SPEC_ROW
}};

constexpr std::array<const NetworkObjectSpecs::Setting*, NetworkObjectSpecs::SettingCount> MakeCopyOrder() {
    std::array<const NetworkObjectSpecs::Setting*, NetworkObjectSpecs::SettingCount> order{};
    for (const auto& setting : SettingTable) order[static_cast<std::size_t>(setting.copyRank)] = &setting;
    return order;
}
constexpr auto CopyOrderTable = MakeCopyOrder();

// Every rank appears once: the copy order is a permutation of the table.
constexpr bool RanksArePermutation() {
    for (const auto* setting : CopyOrderTable) {
        if (setting == nullptr) return false;
    }
    return true;
}
static_assert(RanksArePermutation(), "copy ranks must cover 0..75 once each");

}  // namespace

NetworkObjectSpecs::NetworkObjectSpecs() = default;

void NetworkObjectSpecs::connectedSpecs(std::shared_ptr<NetworkObjectSpecs> value) {
    Write(_connectedSpecs, value);
}

namespace {
std::uint64_t specsClock = 0;  // main thread only, as the records are
}  // namespace

std::uint64_t NetworkObjectSpecs::Clock() {
    return specsClock;
}

std::uint64_t NetworkObjectSpecs::NextStamp() {
    return ++specsClock;
}

void NetworkObjectSpecs::ChangeSpecs() {
    if (onChange) onChange->Invoke();
}

std::span<const NetworkObjectSpecs::Setting> NetworkObjectSpecs::Settings() {
    return SettingTable;
}

std::span<const NetworkObjectSpecs::Setting* const> NetworkObjectSpecs::CopyOrder() {
    return CopyOrderTable;
}

void NetworkObjectSpecs::CopySettingsFrom(const NetworkObjectSpecs& from) {
    for (const Setting* setting : CopyOrderTable) setting->copy(from, *this);
}

// The 76 settings are the members that scene data stores and that a received synchronisation settings change
// may reach by name; the connection and the events are never reachable.
void NetworkObjectSpecs::Reflect(TypeBuilder<NetworkObjectSpecs>& type) {
#define ORVEX_SPEC_REFLECT(Type, name, init, rank, described)                                   \
    type.Property(                                                                              \
        #name, [](NetworkObjectSpecs& specs) { return PlainOf<Type>(ToPlain(specs.name())); },  \
        [](NetworkObjectSpecs& specs, const PlainOf<Type>& value) { specs.name(Type(value)); }, \
        ::Allow::Network);
    ORVEX_SPEC_SETTINGS(ORVEX_SPEC_REFLECT)
#undef ORVEX_SPEC_REFLECT
}

}  // namespace Orvex::MP
