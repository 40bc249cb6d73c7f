/*
 * Converts a mod record to JSON text and back. Writing builds a tree of ordered values, one small
 * function per record type, so keys come out in the order they are assigned. Reading limits the
 * depth, parses the text and then fills the records through one RecordReader, which carries the
 * first error through all nested calls. A missing key leaves the record's default and an unknown
 * key is ignored, but a value of the wrong kind rejects the whole text with the path to it.
 */
#include "mods/ModJson.h"

#include "mods/JsonDepth.h"
#include "mods/ModNumberText.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace Orvex {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// ---- writing -------------------------------------------------------------------------------------

ordered_json Number(float value) {
    // Non-finite numbers have no JSON form; they go as the names the reader takes back.
    if (!std::isfinite(value)) return ModNumberText::FormatSingle(value);
    // Widening 0.1f straight to a double would be printed as 0.10000000149011612, so the value
    // goes through ShortestDouble instead.
    return ModNumberText::ShortestDouble(value);
}

ordered_json Texts(const std::vector<std::string>& texts) {
    ordered_json array = ordered_json::array();
    for (const auto& text : texts) array.push_back(text);
    return array;
}

// Writes a list by calling the given function on each record, keeping the order. An empty list
// becomes an empty array, not null.
template <typename T, typename F>
ordered_json Records(const std::vector<T>& records, F write) {
    ordered_json array = ordered_json::array();
    for (const auto& record : records) array.push_back(write(record));
    return array;
}

ordered_json WriteVariable(const ModSerializedVariable& variable) {
    ordered_json out = ordered_json::object();
    out["type"] = variable.type;
    out["name"] = variable.name;
    // A missing value is written as null, which OptionalText reads back as missing, so it stays
    // distinct from an empty text. Both branches name ordered_json because a conditional
    // expression needs one common type.
    out["value"] = variable.value ? ordered_json(*variable.value) : ordered_json(nullptr);
    return out;
}

ordered_json WriteComponent(const ModSerializedComponent& component) {
    ordered_json out = ordered_json::object();
    out["componentType"] = component.componentType;
    out["id"] = component.id;
    out["variables"] = Records(component.variables, WriteVariable);
    return out;
}

// Calls itself through Records for the children, so the JSON nests as deep as the object tree.
ordered_json WriteObject(const ModObject& object) {
    ordered_json out = ordered_json::object();
    out["uniqueId"] = object.uniqueId;
    out["name"] = object.name;
    out["tag"] = object.tag;
    out["layer"] = object.layer;
    out["module"] = object.module;
    out["activeSelf"] = object.activeSelf;
    // Null stands for an object without a mesh. A number could not serve for that, since each int
    // is a possible mesh id.
    out["mesh"] = object.mesh ? ordered_json(*object.mesh) : ordered_json(nullptr);
    out["serializedComponents"] = Records(object.serializedComponents, WriteComponent);
    out["materials"] = Texts(object.materials);
    out["physicMaterials"] = Texts(object.physicMaterials);
    out["children"] = Records(object.children, WriteObject);
    return out;
}

ordered_json WriteProperty(const ModMaterialProperty& property) {
    ordered_json out = ordered_json::object();
    out["type"] = property.type;
    out["name"] = property.name;
    out["value"] = property.value;
    return out;
}

ordered_json WriteMaterial(const ModMaterial& material) {
    ordered_json out = ordered_json::object();
    out["id"] = material.id;
    out["materialName"] = material.materialName;
    // This key and the two base keys below are written as null for every material, and
    // ReadMaterial does not look at them.
    out["displayName"] = nullptr;
    out["instance"] = material.instance;
    out["properties"] = Records(material.properties, WriteProperty);
    out["_BaseMap"] = nullptr;
    out["_BaseColor"] = nullptr;
    return out;
}

ordered_json WritePhysicMaterial(const ModPhysicMaterial& material) {
    ordered_json out = ordered_json::object();
    out["id"] = material.id;
    out["name"] = material.name;
    out["main"] = material.main;
    out["dynamicFriction"] = Number(material.dynamicFriction);
    out["staticFriction"] = Number(material.staticFriction);
    out["bounciness"] = Number(material.bounciness);
    out["frictionCombine"] = material.frictionCombine;
    out["bounceCombine"] = material.bounceCombine;
    return out;
}

ordered_json WriteMesh(const ModMesh& mesh) {
    ordered_json out = ordered_json::object();
    out["id"] = mesh.id;
    // The three arrays are already packed texts in the record and go out unchanged.
    out["vertices"] = mesh.vertices;
    out["triangles"] = mesh.triangles;
    out["uv"] = mesh.uv;
    return out;
}

ordered_json WriteTexture(const ModTexture& texture) {
    ordered_json out = ordered_json::object();
    out["id"] = texture.id;
    out["name"] = texture.name;
    out["data"] = texture.data;
    out["format"] = texture.format;
    return out;
}

// ---- reading -------------------------------------------------------------------------------------

// Reads members into records, keeping the first error. Every read is a no-op once one failed.
class RecordReader {
public:
    // Empty means that nothing has failed yet; there is no separate flag.
    std::string error;

    bool Failed() const { return !error.empty(); }

    // Builds the message from the path, the key and the expected kind, for example
    // "objects[2].layer: expected a 32-bit integer". For members of the root, where is empty and
    // the key stands alone. A later call changes nothing, so the first error is the one reported.
    void Fail(const std::string& where, const char* key, const char* what) {
        if (Failed()) return;
        error = where.empty() ? std::string(key) : where + "." + key;
        error += ": expected ";
        error += what;
    }

    // Text: null reads as the empty text.
    void Text(const json& object, const char* key, const std::string& where, std::string& out) {
        const auto it = object.find(key);
        // A missing key is no error: out keeps the value it had, which is the default of a new
        // record. The other readers treat it the same way.
        if (it == object.end() || Failed()) return;
        if (it->is_null()) {
            out.clear();
        } else if (it->is_string()) {
            out = it->get_ref<const std::string&>();
        } else {
            Fail(where, key, "a text");
        }
    }

    // Unlike Text, this keeps null apart from the empty text: null clears the optional, while ""
    // is stored as a value.
    void OptionalText(const json& object, const char* key, const std::string& where,
                      std::optional<std::string>& out) {
        const auto it = object.find(key);
        if (it == object.end() || Failed()) return;
        if (it->is_null()) {
            out.reset();
        } else if (it->is_string()) {
            out = it->get_ref<const std::string&>();
        } else {
            Fail(where, key, "a text or null");
        }
    }

    // Only true and false are taken. Null, 0, 1 and texts are errors here.
    void Bool(const json& object, const char* key, const std::string& where, bool& out) {
        const auto it = object.find(key);
        if (it == object.end() || Failed()) return;
        if (it->is_boolean()) {
            out = it->get<bool>();
        } else {
            Fail(where, key, "true or false");
        }
    }

    void Int(const json& object, const char* key, const std::string& where, int& out) {
        const auto it = object.find(key);
        if (it == object.end() || Failed()) return;
        if (!IntValue(*it, out)) Fail(where, key, "a 32-bit integer");
    }

    // Null clears the optional, and a missing key leaves it alone. The number is read into a local
    // first, so out is not changed when it does not fit.
    void OptionalInt(const json& object, const char* key, const std::string& where, std::optional<int>& out) {
        const auto it = object.find(key);
        if (it == object.end() || Failed()) return;
        if (it->is_null()) {
            out.reset();
            return;
        }
        int value = 0;
        if (IntValue(*it, value)) {
            out = value;
        } else {
            Fail(where, key, "a 32-bit integer or null");
        }
    }

    void Float(const json& object, const char* key, const std::string& where, float& out) {
        const auto it = object.find(key);
        if (it == object.end() || Failed()) return;
        if (it->is_number()) {
            out = static_cast<float>(it->get<double>());
            return;
        }
        // Accepts exactly the three names that the writing side uses for numbers JSON cannot
        // express. Other texts are refused even if they look like a number, so "1.5" in quotes is
        // an error.
        if (it->is_string()) {
            const std::string& text = it->get_ref<const std::string&>();
            if (text == "NaN" || text == "Infinity" || text == "-Infinity") {
                out = *ModNumberText::ParseSingle(text);
                return;
            }
        }
        Fail(where, key, "a number");
    }

    // Reads a list of texts and replaces what out held. Null in place of the list gives an empty
    // list.
    void Texts(const json& object, const char* key, const std::string& where, std::vector<std::string>& out) {
        const auto it = object.find(key);
        if (it == object.end() || Failed()) return;
        out.clear();
        if (it->is_null()) return;
        if (!it->is_array()) return Fail(where, key, "an array of texts");
        out.reserve(it->size());
        for (const auto& element : *it) {
            if (element.is_null()) {
                // A null element becomes an empty text instead of being dropped, so the elements
                // after it keep their positions.
                out.emplace_back();
            } else if (element.is_string()) {
                out.push_back(element.get<std::string>());
            } else {
                return Fail(where, key, "an array of texts");
            }
        }
    }

    // An array of records; each element must be an object (a null record would be built as nothing).
    template <typename T, typename F>
    void Records(const json& object, const char* key, const std::string& where, std::vector<T>& out,
                 F readOne) {
        const auto it = object.find(key);
        if (it == object.end() || Failed()) return;
        out.clear();
        if (it->is_null()) return;
        if (!it->is_array()) return Fail(where, key, "an array of records");
        out.reserve(it->size());
        // Opens the path of the elements, so nested errors show where they are: inside the first
        // object, key "children" gives "objects[0].children[", and the loop adds the index and the
        // closing bracket.
        const std::string prefix = (where.empty() ? std::string() : where + ".") + key + "[";
        // Failed is tested on each round because readOne reports its errors only through the
        // shared reader. The loop ends after the first bad record.
        for (size_t i = 0; i < it->size() && !Failed(); ++i) {
            const std::string at = prefix + std::to_string(i) + "]";
            const json& element = (*it)[i];
            if (!element.is_object()) {
                // Set directly because the path already ends in the element's index, and Fail
                // would add a key to it. The loop condition guarantees that no earlier error is
                // overwritten.
                error = at + ": expected a record";
                return;
            }
            // The record is added first and then filled in place. Its reference stays valid,
            // because readOne adds only to lists inside the record and not to out.
            out.emplace_back();
            readOne(*this, element, at, out.back());
        }
    }

private:
    static bool IntValue(const json& value, int& out) {
        if (value.is_number_integer()) {
            const auto wide = value.get<long long>();
            if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
                return false;
            out = static_cast<int>(wide);
            return true;
        }
        if (value.is_number_unsigned()) {
            const auto wide = value.get<unsigned long long>();
            if (wide > static_cast<unsigned long long>(std::numeric_limits<int>::max())) return false;
            out = static_cast<int>(wide);
            return true;
        }
        if (value.is_number_float()) {
            const double number = value.get<double>();
            // Whole numbers written as floats are accepted, so 3.0 and 1e3 read as 3 and 1000,
            // while 2.5 is refused. The range is tested before the cast, since converting a double
            // that does not fit an int is undefined.
            if (std::trunc(number) != number || number < std::numeric_limits<int>::min() ||
                number > std::numeric_limits<int>::max()) {
                return false;
            }
            out = static_cast<int>(number);
            return true;
        }
        return false;
    }
};

void ReadVariable(RecordReader& r, const json& in, const std::string& at, ModSerializedVariable& out) {
    r.Text(in, "type", at, out.type);
    r.Text(in, "name", at, out.name);
    // Kept optional because a variable without a value is a state of its own, which the import
    // code tests for.
    r.OptionalText(in, "value", at, out.value);
}

void ReadComponent(RecordReader& r, const json& in, const std::string& at, ModSerializedComponent& out) {
    r.Text(in, "componentType", at, out.componentType);
    r.Text(in, "id", at, out.id);
    r.Records(in, "variables", at, out.variables, ReadVariable);
}

// Fills one object and, through Records, all objects below it. The recursion goes as deep as the
// JSON does, which is why Read limits the depth before it parses.
void ReadObject(RecordReader& r, const json& in, const std::string& at, ModObject& out) {
    r.Text(in, "uniqueId", at, out.uniqueId);
    r.Text(in, "name", at, out.name);
    r.Text(in, "tag", at, out.tag);
    r.Int(in, "layer", at, out.layer);
    r.Text(in, "module", at, out.module);
    r.Bool(in, "activeSelf", at, out.activeSelf);
    r.OptionalInt(in, "mesh", at, out.mesh);
    r.Records(in, "serializedComponents", at, out.serializedComponents, ReadComponent);
    r.Texts(in, "materials", at, out.materials);
    r.Texts(in, "physicMaterials", at, out.physicMaterials);
    r.Records(in, "children", at, out.children, ReadObject);
}

void ReadProperty(RecordReader& r, const json& in, const std::string& at, ModMaterialProperty& out) {
    r.Text(in, "type", at, out.type);
    r.Text(in, "name", at, out.name);
    r.Text(in, "value", at, out.value);
}

void ReadMaterial(RecordReader& r, const json& in, const std::string& at, ModMaterial& out) {
    r.Text(in, "id", at, out.id);
    r.Text(in, "materialName", at, out.materialName);
    r.Bool(in, "instance", at, out.instance);
    r.Records(in, "properties", at, out.properties, ReadProperty);
}

// The combine modes are read as plain integers; whether they name a valid mode is checked when the
// material is created, not here.
void ReadPhysicMaterial(RecordReader& r, const json& in, const std::string& at, ModPhysicMaterial& out) {
    r.Text(in, "id", at, out.id);
    r.Text(in, "name", at, out.name);
    r.Bool(in, "main", at, out.main);
    r.Float(in, "dynamicFriction", at, out.dynamicFriction);
    r.Float(in, "staticFriction", at, out.staticFriction);
    r.Float(in, "bounciness", at, out.bounciness);
    r.Int(in, "frictionCombine", at, out.frictionCombine);
    r.Int(in, "bounceCombine", at, out.bounceCombine);
}

// The arrays stay packed texts at this point. They are unpacked during the import, and a damaged
// one is reported there.
void ReadMesh(RecordReader& r, const json& in, const std::string& at, ModMesh& out) {
    r.Int(in, "id", at, out.id);
    r.Text(in, "vertices", at, out.vertices);
    r.Text(in, "triangles", at, out.triangles);
    r.Text(in, "uv", at, out.uv);
}

void ReadTexture(RecordReader& r, const json& in, const std::string& at, ModTexture& out) {
    r.Text(in, "id", at, out.id);
    r.Text(in, "name", at, out.name);
    r.Text(in, "data", at, out.data);
    r.Text(in, "format", at, out.format);
}

}  // namespace

// Produces the text of a whole mod. It accepts any record, without checking ids or references
// between the lists.
std::string ModJson::Write(const ModMain& root) {
    ordered_json out = ordered_json::object();
    out["name"] = root.name;
    out["modType"] = root.modType;
    out["objects"] = Records(root.objects, WriteObject);
    out["materials"] = Records(root.materials, WriteMaterial);
    out["physicMaterials"] = Records(root.physicMaterials, WritePhysicMaterial);
    out["meshes"] = Records(root.meshes, WriteMesh);
    out["textures"] = Records(root.textures, WriteTexture);
    // Indents by two spaces and leaves characters outside ASCII unescaped. With the replace
    // handler, bytes that are not valid UTF-8 become replacement characters; the default handler
    // would throw an exception.
    return out.dump(2, ' ', false, ordered_json::error_handler_t::replace);
}

// Returns either the complete record or an error text. The root of the result is assigned only at
// the very end, so a half-read record never gets out.
ModJson::ReadResult ModJson::Read(std::string_view text) {
    ReadResult result;
    // Must come before the parse: the readers below recurse once per level, and a deeply nested
    // text could exhaust the stack.
    if (!JsonDepthWithin(text)) {
        result.error = "nested deeper than " + std::to_string(MaxModJsonDepth) + " levels";
        return result;
    }
    // With exceptions turned off, a syntax error gives a discarded value, which the next test
    // turns into an error text.
    const json parsed = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) {
        result.error = "not valid JSON";
        return result;
    }
    if (!parsed.is_object()) {
        result.error = "not a mod record (expected a JSON object)";
        return result;
    }
    RecordReader r;
    ModMain root;
    // The empty path marks the root level, so errors there name only the key.
    const std::string at;
    r.Text(parsed, "name", at, root.name);
    r.Text(parsed, "modType", at, root.modType);
    r.Records(parsed, "objects", at, root.objects, ReadObject);
    r.Records(parsed, "materials", at, root.materials, ReadMaterial);
    r.Records(parsed, "physicMaterials", at, root.physicMaterials, ReadPhysicMaterial);
    r.Records(parsed, "meshes", at, root.meshes, ReadMesh);
    r.Records(parsed, "textures", at, root.textures, ReadTexture);
    // One test after all the reads is enough: once a read has failed, the ones after it do nothing
    // and the first error remains.
    if (r.Failed()) {
        result.error = r.error;
        return result;
    }
    result.root = std::move(root);
    return result;
}

}  // namespace Orvex
