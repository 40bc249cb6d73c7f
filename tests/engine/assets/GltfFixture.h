#pragma once
// Small glTF files made by hand for the model tests: typed arrays become one buffer with a view
// and an accessor each, and the JSON around them is edited directly. Written as ".glb", or as
// ".gltf" with its buffer embedded (base64) or in a ".bin" file beside it.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class GltfFixture {
public:
    static constexpr int Byte = 5121, Short = 5123, Int = 5125, Float = 5126;

    nlohmann::json json = {{"asset", {{"version", "2.0"}}}};
    std::vector<std::uint8_t> bin;

    // Adds the values as one accessor (with its own view) and returns its index.
    template <class T>
    int Accessor(const std::vector<T>& values, int componentType, const char* type, int components) {
        while (bin.size() % 4 != 0) bin.push_back(0);
        const std::size_t offset = bin.size();
        bin.resize(offset + values.size() * sizeof(T));
        if (!values.empty()) std::memcpy(bin.data() + offset, values.data(), values.size() * sizeof(T));
        json["bufferViews"].push_back(
            {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", values.size() * sizeof(T)}});
        json["accessors"].push_back({{"bufferView", json["bufferViews"].size() - 1},
                                     {"componentType", componentType},
                                     {"count", values.size() / std::size_t(components)},
                                     {"type", type}});
        return int(json["accessors"].size() - 1);
    }
    int Vec3(const std::vector<float>& xyz) { return Accessor(xyz, Float, "VEC3", 3); }
    int Vec4(const std::vector<float>& xyzw) { return Accessor(xyzw, Float, "VEC4", 4); }
    int Vec2(const std::vector<float>& uv) { return Accessor(uv, Float, "VEC2", 2); }
    int Indices(const std::vector<std::uint8_t>& i) { return Accessor(i, Byte, "SCALAR", 1); }
    int Indices(const std::vector<std::uint16_t>& i) { return Accessor(i, Short, "SCALAR", 1); }
    int Indices(const std::vector<std::uint32_t>& i) { return Accessor(i, Int, "SCALAR", 1); }

    int Mesh(const std::string& name, nlohmann::json primitives) {
        json["meshes"].push_back({{"name", name}, {"primitives", std::move(primitives)}});
        return int(json["meshes"].size() - 1);
    }
    int Node(nlohmann::json node) {
        json["nodes"].push_back(std::move(node));
        return int(json["nodes"].size() - 1);
    }
    int Material(nlohmann::json material) {
        json["materials"].push_back(std::move(material));
        return int(json["materials"].size() - 1);
    }
    void Scene(std::vector<int> roots) {
        json["scenes"] = nlohmann::json::array({{{"nodes", roots}}});
        json["scene"] = 0;
    }

    // A triangle in the XY plane facing -Z, as one mesh on one node named `name`.
    static GltfFixture Triangle(const std::string& name = "Tri") {
        GltfFixture f;
        const int p = f.Vec3({0, 0, 0, 1, 0, 0, 0, 1, 0});
        const int i = f.Indices(std::vector<std::uint16_t>{0, 1, 2});
        const int mesh = f.Mesh(name, {{{"attributes", {{"POSITION", p}}}, {"indices", i}}});
        f.Scene({f.Node({{"name", name}, {"mesh", mesh}})});
        return f;
    }

    // A strip 1 wide and 2 tall under "Arm": the skinned mesh on node "Skin", moved by the joints
    // "Root" (at the origin) and its child "Tip" (at (0.25, 1, 0)). The bottom row follows Root, the
    // middle row both halves, the top row Tip; Tip's inverse bind matrix undoes its place. Its
    // animation "Bend" moves both joints.
    static GltfFixture SkinnedArm() {
        GltfFixture f;
        const int p = f.Vec3({-0.5f, 0, 0, 0.5f, 0, 0, -0.5f, 1, 0, 0.5f, 1, 0, -0.5f, 2, 0, 0.5f, 2, 0});
        const int joints = f.Accessor(
            std::vector<std::uint8_t>{0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
            Byte, "VEC4", 4);
        const int weights =
            f.Vec4({1, 0, 0, 0, 1, 0, 0, 0, 0.5f, 0.5f, 0, 0, 0.5f, 0.5f, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
        const int i = f.Indices(std::vector<std::uint16_t>{0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4});
        const int mesh =
            f.Mesh("Arm", {{{"attributes", {{"POSITION", p}, {"JOINTS_0", joints}, {"WEIGHTS_0", weights}}},
                            {"indices", i}}});
        const int bind = f.Accessor(std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0,      0,  0, 1,
                                                       1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -0.25f, -1, 0, 1},
                                    Float, "MAT4", 16);
        f.json["skins"] = {
            {{"name", "ArmSkin"}, {"joints", {2, 3}}, {"inverseBindMatrices", bind}, {"skeleton", 2}}};
        // "Bend": Tip turns 90 degrees about z in a second, Root slides 1 along x in two; Tip's
        // scale channel is one the engine does not play.
        const int oneSecond = f.Accessor(std::vector<float>{0, 1}, Float, "SCALAR", 1);
        const int twoSeconds = f.Accessor(std::vector<float>{0, 2}, Float, "SCALAR", 1);
        const int turns = f.Vec4({0, 0, 0, 1, 0, 0, 0.70710678f, 0.70710678f});
        const int slides = f.Vec3({0, 0, 0, 1, 0, 0});
        const int scales = f.Vec3({1, 1, 1, 2, 2, 2});
        f.json["animations"] = {{{"name", "Bend"},
                                 {"samplers",
                                  {{{"input", oneSecond}, {"output", turns}},
                                   {{"input", twoSeconds}, {"output", slides}},
                                   {{"input", oneSecond}, {"output", scales}}}},
                                 {"channels",
                                  {{{"sampler", 0}, {"target", {{"node", 3}, {"path", "rotation"}}}},
                                   {{"sampler", 1}, {"target", {{"node", 2}, {"path", "translation"}}}},
                                   {{"sampler", 2}, {"target", {{"node", 3}, {"path", "scale"}}}}}}}};
        f.Node({{"name", "Arm"}, {"children", {1, 2}}});
        f.Node({{"name", "Skin"}, {"mesh", mesh}, {"skin", 0}});
        f.Node({{"name", "Root"}, {"children", {3}}});
        f.Node({{"name", "Tip"}, {"translation", {0.25f, 1, 0}}});
        f.Scene({0});
        return f;
    }

    std::vector<std::uint8_t> Glb() const {
        nlohmann::json document = json;
        document["buffers"] = {{{"byteLength", bin.size()}}};
        std::string text = document.dump();
        while (text.size() % 4 != 0) text.push_back(' ');
        std::vector<std::uint8_t> body = bin;
        while (body.size() % 4 != 0) body.push_back(0);
        std::vector<std::uint8_t> out;
        out.reserve(28 + text.size() + body.size());
        const auto put32 = [&out](std::uint32_t v) {
            for (int b = 0; b < 4; ++b) out.push_back(std::uint8_t(v >> (8 * b)));
        };
        const std::uint32_t total =
            12 + 8 + std::uint32_t(text.size()) + (body.empty() ? 0 : 8 + std::uint32_t(body.size()));
        put32(0x46546C67);  // "glTF"
        put32(2);
        put32(total);
        put32(std::uint32_t(text.size()));
        put32(0x4E4F534A);  // "JSON"
        for (char c : text) out.push_back(std::uint8_t(c));
        if (!body.empty()) {
            put32(std::uint32_t(body.size()));
            put32(0x004E4942);  // "BIN"
            for (std::uint8_t b : body) out.push_back(b);
        }
        return out;
    }

    // The JSON of a ".gltf" whose buffer is `uri` (default: the bytes embedded as base64).
    std::string Gltf(const std::string& uri = {}) const {
        nlohmann::json document = json;
        document["buffers"] = {
            {{"byteLength", bin.size()},
             {"uri", uri.empty() ? "data:application/octet-stream;base64," + Base64(bin) : uri}}};
        return document.dump();
    }

    void WriteGlb(const std::filesystem::path& file) const { Save(file, Glb()); }
    // Writes the ".gltf" and, when `binName` is given, its buffer beside it under that name.
    void WriteGltf(const std::filesystem::path& file, const std::string& binName = {}) const {
        const std::string text = Gltf(binName);
        Save(file, std::vector<std::uint8_t>(text.begin(), text.end()));
        if (!binName.empty()) Save(file.parent_path() / binName, bin);
    }

    static void Save(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    static std::string Base64(const std::vector<std::uint8_t>& bytes) {
        static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        for (std::size_t i = 0; i < bytes.size(); i += 3) {
            const std::uint32_t n = (std::uint32_t(bytes[i]) << 16) |
                                    (i + 1 < bytes.size() ? std::uint32_t(bytes[i + 1]) << 8 : 0) |
                                    (i + 2 < bytes.size() ? std::uint32_t(bytes[i + 2]) : 0);
            out += digits[(n >> 18) & 63];
            out += digits[(n >> 12) & 63];
            out += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
            out += i + 2 < bytes.size() ? digits[n & 63] : '=';
        }
        return out;
    }
};
