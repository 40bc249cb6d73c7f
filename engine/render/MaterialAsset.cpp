/*
 * Builds a Material from JSON text and plugs that into Resources as the loader for material files.
 * The loader reads the file's bytes and passes them to Read, which checks each part before
 * applying it and uses SetValue for the entries of "values". Failures inside Read go through Fail,
 * which logs once and returns null. The half-filled material is owned by a unique_ptr, so an early
 * return destroys it and callers get a complete material or none.
 */
#include "engine/render/MaterialAsset.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

namespace {

using Json = nlohmann::json;
constexpr const char* Tag = "MaterialAsset";
constexpr std::size_t MaxKeywords = 64;

// Returns null so that a caller can log and leave in one return statement.
std::unique_ptr<Material> Fail(const std::string& source, const std::string& why) {
    Log::Error(Tag, "{0}: {1}", source, why);
    return nullptr;
}

// True for an empty list; the caller checks the length first.
bool FiniteNumbers(const Json& list) {
    for (const Json& entry : list)
        if (!entry.is_number() || !std::isfinite(entry.get<double>())) return false;
    return true;
}

// Sets one value; false with `why` set when the JSON is not one of the value forms.
bool SetValue(Material& material, const std::string& name, const Json& value, std::string& why) {
    // A bare number becomes a float even when written as 3; an integer property needs the {"int":
    // 3} form.
    if (value.is_number()) {
        // The comma expression sets the message first and then returns false.
        if (!std::isfinite(value.get<double>())) return why = "is not finite", false;
        material.SetFloat(name, value.get<float>());
        return true;
    }
    if (value.is_array() && (value.size() == 4 || value.size() == 16) && FiniteNumbers(value)) {
        if (value.size() == 4) {
            material.SetVector(name, Vector4(value[0].get<float>(), value[1].get<float>(),
                                             value[2].get<float>(), value[3].get<float>()));
            return true;
        }
        Matrix4x4 matrix;
        // The list is row by row, so entry 6 lands in row 1, column 2.
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                matrix(row, column) = value[std::size_t(row * 4 + column)].get<float>();
        material.SetMatrix(name, matrix);
        return true;
    }
    // Demanding exactly one key rejects objects with extra entries, which then reach the general
    // message at the end.
    if (value.is_object() && value.size() == 1 && value.contains("int")) {
        const Json& number = value["int"];
        // Tests the JSON type, not just the value, so 3.0 is refused because it is parsed as a
        // floating-point number.
        if (!number.is_number_integer() || number.get<std::int64_t>() < INT32_MIN ||
            number.get<std::int64_t>() > INT32_MAX)
            return why = "is not a 32-bit whole number", false;
        material.SetInt(name, number.get<int>());
        return true;
    }
    if (value.is_object() && value.size() == 1 && value.contains("texture")) {
        const Json& path = value["texture"];
        if (path.is_null()) {
            material.SetTexture(name, Ref<Texture>());
            return true;
        }
        // The path is checked before loading, so Load is called only with paths that CleanPath
        // accepts.
        if (!path.is_string() || !Resources::CleanPath(path.get<std::string>()))
            return why = "does not name a resource path", false;
        const Ref<Texture2D> texture = Resources::Load<Texture2D>(path.get<std::string>());
        if (!texture) return why = "names no texture", false;
        // Rewraps the Texture2D pointer as a handle to its base type, which is what materials
        // store.
        material.SetTexture(name, Ref<Texture>(texture.Get()));
        return true;
    }
    // Also reached by lists of the wrong length or with an entry that is not a number, such as [1,
    // 2, 3].
    why = "is not a number, {\"int\": n}, 4 or 16 numbers or {\"texture\": path}";
    return false;
}

}  // namespace

std::unique_ptr<Material> MaterialAsset::Read(std::string_view text, const std::string& source) {
    // Checked before parsing, so oversized text costs no parse.
    if (text.size() > MaxBytes) return Fail(source, "larger than 1 MB");
    // With exceptions off, bad text yields a discarded value, which the next line tests.
    const Json json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) return Fail(source, "not valid JSON");
    if (!json.is_object()) return Fail(source, "a material file is one JSON object");
    const auto shaderName = json.find("shader");
    if (shaderName == json.end() || !shaderName->is_string())
        return Fail(source, "\"shader\" is missing or not a text");
    const Ref<Shader> shader = Shader::Find(shaderName->get<std::string>());
    if (!shader) return Fail(source, "no shader \"" + shaderName->get<std::string>() + "\"");

    auto material = std::make_unique<Material>(shader);
    // A source of "Vehicle/Glass" gives "Glass"; an extension in the source would stay in the
    // name.
    std::string name = std::filesystem::path(source).filename().string();
    if (const auto given = json.find("name"); given != json.end()) {
        if (!given->is_string() || given->get<std::string>().empty())
            return Fail(source, "\"name\" is not a text");
        name = given->get<std::string>();
    }
    material->SetName(name);
    // An absent key leaves the override at -1, the same as writing -1.
    if (const auto queue = json.find("renderQueue"); queue != json.end()) {
        if (!queue->is_number_integer() || queue->get<std::int64_t>() < -1 ||
            queue->get<std::int64_t>() > 5000)
            return Fail(source, "\"renderQueue\" is not -1 or a whole number 0 .. 5000");
        material->SetRenderQueue(queue->get<int>());
    }
    if (const auto keywords = json.find("keywords"); keywords != json.end()) {
        // The limit counts list entries, so repeated keywords count towards it although the
        // material keeps each just once.
        if (!keywords->is_array() || keywords->size() > MaxKeywords)
            return Fail(source, "\"keywords\" is not a list of at most 64 texts");
        for (const Json& keyword : *keywords) {
            if (!keyword.is_string() || keyword.get<std::string>().empty())
                return Fail(source, "a keyword is not a text");
            material->EnableKeyword(keyword.get<std::string>());
        }
    }
    if (const auto values = json.find("values"); values != json.end()) {
        if (!values->is_object() || values->size() > MaxValues)
            return Fail(source, "\"values\" is not an object of at most 256 values");
        // The first bad value ends the read, so one error is logged however many values are wrong.
        for (const auto& [key, value] : values->items()) {
            if (key.empty()) return Fail(source, "a value has an empty name");
            std::string why;
            if (!SetValue(*material, key, value, why)) return Fail(source, "value \"" + key + "\" " + why);
        }
    }
    return material;
}

void MaterialAsset::RegisterLoader() {
    static bool registered = false;
    if (registered) return;
    // Set before registering, so later calls return without adding a second loader.
    registered = true;
    Resources::RegisterLoader<Material>(
        {".mat"},
        [](const std::filesystem::path& file, const std::string& path) -> std::unique_ptr<Material> {
            std::ifstream in(file, std::ios::binary);
            // One byte more than the limit lets Read notice a larger file without loading it all:
            // a 3 MB file yields 1,048,577 bytes and is refused.
            std::string text(MaxBytes + 1, '\0');
            in.read(text.data(), static_cast<std::streamsize>(text.size()));
            // Cuts the buffer to what was read. A file that cannot be opened gives empty text,
            // which Read reports as invalid JSON.
            text.resize(static_cast<std::size_t>(in.gcount()));
            return Read(text, path);
        });
}
