/*
 * Holds the process-wide table of shaders and the numbering of property names, and fills the table
 * from a JSON catalogue. The first lookup by name reads the default catalogue, unless one has
 * already been loaded. Loading parses and checks the whole text into definitions, then registers
 * them one by one, which gives every property its id. The accessors on a shader then read from its
 * stored definition, by id, by name or by index.
 */
#include "engine/render/Shader.h"

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/HandleTable.h"
#include "engine/store/Folders.h"

namespace {
// 4u << 20 is 4,194,304 bytes. The error messages below spell out this limit and the shader limit
// as text, so they must be changed along with the constants.
constexpr std::size_t MaxCatalogueBytes = 4u << 20;
constexpr std::size_t MaxShaders = 4096;
constexpr std::size_t MaxPropertiesPerShader = 512;

// The two members mirror each other: for every id above 0, `ids` maps `names[id]` back to that id.
// PropertyToID is the place that adds to both.
struct PropertyNames {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names{std::string()};  // id 0 is never handed out
};
PropertyNames& Names() {
    static PropertyNames names;
    return names;
}

struct Registry {
    // The transparent comparator lets Find search with a string_view without building a string.
    // Entries are never removed here, so a registered shader keeps its address.
    std::map<std::string, std::unique_ptr<Shader>, std::less<>> shaders;
    bool catalogueRead = false;
};
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

void ReadCatalogueOnce() {
    Registry& registry = TheRegistry();
    if (registry.catalogueRead) return;
    // Set before the attempt, so a missing or rejected catalogue is reported once and not tried
    // again on every lookup.
    registry.catalogueRead = true;
    const auto file = Folders::Assets() / "config" / "shaders.json";
    if (!std::filesystem::is_regular_file(file)) {
        Log::Warning("Shader", "no shader catalogue at " + file.string());
        return;
    }
    Shader::LoadCatalogue(file);
}

constexpr std::pair<std::string_view, ShaderPropertyType> TypeNames[] = {
    {"Color", ShaderPropertyType::Color},     {"Vector", ShaderPropertyType::Vector},
    {"Float", ShaderPropertyType::Float},     {"Range", ShaderPropertyType::Range},
    {"Texture", ShaderPropertyType::Texture}, {"Int", ShaderPropertyType::Int},
};
constexpr std::pair<std::string_view, TextureDimension> DimensionNames[] = {
    {"2D", TextureDimension::Tex2D}, {"3D", TextureDimension::Tex3D}, {"Cube", TextureDimension::Cube}};

// Accepts exactly four numbers: [1, 0, 0, 1] passes, while [1, 0, 0] or an array holding a string
// gives nothing.
std::optional<Vector4> ReadFour(const nlohmann::json& j) {
    if (!j.is_array() || j.size() != 4) return std::nullopt;
    for (const auto& e : j)
        if (!e.is_number()) return std::nullopt;
    return Vector4(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>());
}

// One property record; nothing (after logging) when malformed.
std::optional<ShaderProperty> ReadProperty(const nlohmann::json& j, const std::string& where) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string() || !j.contains("type") ||
        !j["type"].is_string()) {
        Log::Error("Shader", where + ": a property needs a \"name\" and a \"type\"");
        return std::nullopt;
    }
    ShaderProperty property;
    property.name = j["name"].get<std::string>();
    const std::string type = j["type"].get<std::string>();
    bool known = false;
    // The comma operator keeps both assignments under the one `if`. A type text has to match a
    // table entry exactly, including case, so "color" is not "Color".
    for (const auto& [name, value] : TypeNames)
        if (name == type) property.type = value, known = true;
    if (!known) {
        Log::Error("Shader",
                   where + ": property \"" + property.name + "\" has unknown type \"" + type + "\"");
        return std::nullopt;
    }
    // The key is tested first because operator[] on a const JSON object must not be used with a
    // missing key.
    const nlohmann::json* fallback = j.contains("default") ? &j["default"] : nullptr;
    switch (property.type) {
        case ShaderPropertyType::Color:
        case ShaderPropertyType::Vector: {
            // A missing default becomes a default Vector4, but one that is present and malformed
            // rejects the property and with it the whole catalogue.
            const auto v = fallback != nullptr ? ReadFour(*fallback) : std::optional<Vector4>(Vector4());
            if (!v) {
                Log::Error("Shader", where + ": default of \"" + property.name + "\" must be four numbers");
                return std::nullopt;
            }
            property.defaultValue = *v;
            break;
        }
        case ShaderPropertyType::Float:
        case ShaderPropertyType::Range:
            // Numeric types are more lenient than colours: a default of the wrong kind silently
            // becomes zero.
            property.defaultValue =
                fallback != nullptr && fallback->is_number() ? fallback->get<float>() : 0.0f;
            break;
        case ShaderPropertyType::Int:
            // Only integers count, so a default of 1.5 gives 0 and not 1.
            property.defaultValue =
                fallback != nullptr && fallback->is_number_integer() ? fallback->get<int>() : 0;
            break;
        case ShaderPropertyType::Texture: {
            property.defaultValue = Ref<Texture>();
            // Set before the search, so a dimension text outside the table leaves the texture at
            // 2D.
            property.textureDimension = TextureDimension::Tex2D;
            const std::string dimension = j.value("dimension", std::string("2D"));
            for (const auto& [name, value] : DimensionNames)
                if (name == dimension) property.textureDimension = value;
            break;
        }
    }
    return property;
}
}  // namespace

// The next id is the current length of `names`. As entry 0 is taken from the start, the first name
// gets 1 and the second 2, and asking again for a known name returns its old id. Ids depend on the
// order of first use, so they hold only within one run.
int Shader::PropertyToID(std::string_view name) {
    PropertyNames& names = Names();
    auto [it, inserted] = names.ids.try_emplace(std::string(name), int(names.names.size()));
    if (inserted) names.names.emplace_back(name);
    return it->second;
}

const std::string& Shader::PropertyName(int id) {
    const auto& names = Names().names;
    // Id 0, negative ids and ids not yet handed out all give the empty string in entry 0.
    return id > 0 && std::size_t(id) < names.size() ? names[std::size_t(id)] : names[0];
}

// The first call may read the catalogue from disk. An unknown name gives an empty handle and logs
// nothing.
Ref<Shader> Shader::Find(std::string_view name) {
    ReadCatalogueOnce();
    const auto& shaders = TheRegistry().shaders;
    const auto found = shaders.find(name);
    return found != shaders.end() ? Ref<Shader>(found->second.get()) : Ref<Shader>();
}

// Registering a name again keeps the existing Shader object and replaces only its definition, so
// handles given out before stay valid and see the new properties. Ids set by the caller are
// overwritten.
Ref<Shader> Shader::Register(Definition definition) {
    for (ShaderProperty& p : definition.properties) p.id = PropertyToID(p.name);
    auto& slot = TheRegistry().shaders[definition.name];
    if (!slot) {
        slot = std::make_unique<Shader>();
        slot->SetName(definition.name);
        HandleTable::Adopt(*slot);
    }
    // The move comes last because the name is still needed above, as the map key and as the
    // object's name.
    slot->definition = std::move(definition);
    return Ref<Shader>(slot.get());
}

bool Shader::LoadCatalogue(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error || size > MaxCatalogueBytes) {
        Log::Error("Shader", file.string() + ": cannot be read or is larger than 4 MB");
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return LoadCatalogueText(text.str(), file.string());
}

bool Shader::LoadCatalogueText(std::string_view json, std::string_view source) {
    const std::string where(source);
    // The last argument turns exceptions off, so malformed JSON comes back as a discarded value
    // that the next test catches.
    const auto root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("shaders") ||
        !root["shaders"].is_array()) {
        Log::Error("Shader", where + ": not a shader catalogue (an object with a \"shaders\" array)");
        return false;
    }
    const auto& list = root["shaders"];
    if (list.size() > MaxShaders) {
        Log::Error("Shader", where + ": more than 4096 shaders");
        return false;
    }
    // Everything is checked before anything is registered, so a bad file changes nothing.
    std::vector<Definition> definitions;
    for (const auto& s : list) {
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
            Log::Error("Shader", where + ": a shader needs a \"name\"");
            return false;
        }
        Definition d;
        d.name = s["name"].get<std::string>();
        // A missing or non-integer queue falls back to 2000 without a message.
        d.renderQueue = s.contains("renderQueue") && s["renderQueue"].is_number_integer()
                            ? s["renderQueue"].get<int>()
                            : 2000;
        if (s.contains("properties")) {
            const auto& props = s["properties"];
            // A list of 512 properties is accepted and one of 513 rejects the catalogue.
            if (!props.is_array() || props.size() > MaxPropertiesPerShader) {
                Log::Error("Shader", where + ": \"" + d.name + "\" has a bad property list");
                return false;
            }
            for (const auto& p : props) {
                auto property = ReadProperty(p, where + " \"" + d.name + "\"");
                if (!property) return false;
                d.properties.push_back(std::move(*property));
            }
        }
        definitions.push_back(std::move(d));
    }
    // Reached only when every entry passed, so a successful explicit load also stops the default
    // catalogue from being read later.
    TheRegistry().catalogueRead = true;
    // If two entries share a name, the later one replaces the definition of the earlier, and only
    // one shader exists.
    for (auto& d : definitions) Register(std::move(d));
    return true;
}

// Returns the position in this shader's own list, which is what the GetProperty accessors take. It
// is not the id from PropertyToID.
int Shader::FindPropertyIndex(std::string_view propertyName) const {
    for (std::size_t i = 0; i < definition.properties.size(); ++i)
        if (definition.properties[i].name == propertyName) return int(i);
    return -1;
}

// Returns null without logging when this shader lacks the property. The pointer leads into the
// current definition, so it must not be kept across another Register of the same shader name.
const ShaderProperty* Shader::FindProperty(int id) const {
    for (const ShaderProperty& p : definition.properties)
        if (p.id == id) return &p;
    return nullptr;
}

namespace {
// Shared range check for the index accessors. With three properties, indices 0 to 2 pass, while 3
// or -1 is logged and gives null. The sign is tested before the cast, since a negative index would
// turn into a huge unsigned value.
const ShaderProperty* At(const std::vector<ShaderProperty>& properties, int index,
                         const std::string& shader) {
    if (index >= 0 && std::size_t(index) < properties.size()) return &properties[std::size_t(index)];
    Log::Error("Shader",
               "property index " + std::to_string(index) + " is out of range for \"" + shader + "\"");
    return nullptr;
}
}  // namespace

const std::string& Shader::GetPropertyName(int index) const {
    const ShaderProperty* p = At(definition.properties, index, name());
    // The function returns a reference, so the fallback is the stored empty string and not a
    // temporary.
    return p != nullptr ? p->name : PropertyName(0);
}
int Shader::GetPropertyNameId(int index) const {
    const ShaderProperty* p = At(definition.properties, index, name());
    // 0 is never a real id, so callers can tell a bad index from a property.
    return p != nullptr ? p->id : 0;
}
ShaderPropertyType Shader::GetPropertyType(int index) const {
    const ShaderProperty* p = At(definition.properties, index, name());
    // Float is also a real property type, so the result alone does not reveal a bad index.
    return p != nullptr ? p->type : ShaderPropertyType::Float;
}
TextureDimension Shader::GetPropertyTextureDimension(int index) const {
    const ShaderProperty* p = At(definition.properties, index, name());
    return p != nullptr ? p->textureDimension : TextureDimension::None;
}
