/*
 * Turns the bytes of a glTF file into a checked ModelData in the engine's space, or fails with one
 * reason. ReadFile loads the bytes and passes them to ReadBytes, which parses them with tinygltf
 * through callbacks that restrict file access and keep images encoded. Those callbacks record
 * refusals in two objects local to ReadBytes, which it consults when the load fails. After
 * parsing, nodes and materials are read here, then meshes, skins and animations by GltfMeshReader,
 * and images last. The order matters: later steps rely on what earlier ones stored, and the image
 * step empties the parsed model's images.
 */
#include "engine/assets/GltfReader.h"

#include <tiny_gltf.h>

#include <cmath>
#include <fstream>
#include <string>

#include "engine/assets/GltfMeshReader.h"
#include "engine/core/Matrix4x4.h"

namespace {

// The file access tinygltf gets: only bare file names in the model's folder, within the byte
// budget of the whole model. The reason of the first refusal is kept for the caller.
struct GltfFileGuard {
    std::string folder;  // without a trailing '/'
    // Bytes that may still be read; GuardReadFile lowers it with each file.
    std::size_t budget = 0;
    std::string refused;

    // The bare file name a path names in the folder, or empty when it names anything else.
    std::string BareName(const std::string& path) {
        // With the folder "models/tree", the path "models/tree/bark.bin" gives "bark.bin".
        // "models/tree/../x.bin" leaves "../x.bin", which is refused for its slash.
        const std::string prefix = folder + "/";
        if (path.compare(0, prefix.size(), prefix) != 0) return {};
        std::string name = path.substr(prefix.size());
        // The explicit length 4 keeps the NUL in the set of forbidden characters; built from the
        // literal alone, the string would end before it. A NUL matters because system calls would
        // cut the path there, and a colon can name a drive on Windows.
        const bool plain = !name.empty() && name != "." && name != ".." &&
                           name.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
        if (!plain) {
            if (refused.empty())
                refused = "the URI \"" + name + "\" is not a plain file name beside the model";
            return {};
        }
        return name;
    }
};

bool GuardFileExists(const std::string& path, void* user) {
    auto* guard = static_cast<GltfFileGuard*>(user);
    if (guard->BareName(path).empty()) return false;
    // The overload taking an error code returns false on failure instead of throwing through the
    // loader. Directories are turned down as well.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::string GuardExpandPath(const std::string& path, void*) {
    return path;  // no "~" or variables: the path stays what the file says
}

bool GuardReadFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    auto* guard = static_cast<GltfFileGuard*>(user);
    if (guard->BareName(path).empty()) return false;
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) {
        if (err) *err = "cannot be read";
        return false;
    }
    // Testing against the budget first keeps the subtraction below from wrapping and bounds the
    // allocation. After a 100 MB .gltf, 156 MB remain, so a 200 MB buffer is refused. ReadBytes
    // recognises this reason by its opening words "more than", so the two must change together.
    if (size > guard->budget) {
        if (guard->refused.empty()) guard->refused = "more than 256 MB with its buffers";
        return false;
    }
    // The size is charged before the read, so a file named twice counts twice.
    guard->budget -= std::size_t(size);
    std::ifstream in(path, std::ios::binary);
    out->resize(std::size_t(size));
    in.read(reinterpret_cast<char*>(out->data()), std::streamsize(size));
    // A file that delivers fewer bytes than its reported size sets the stream's fail state and
    // counts as unreadable.
    return bool(in);
}

bool GuardWriteFile(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}

// Images are kept encoded: the render layer decodes them, and one that does not decode only costs
// its texture. Embedded images are range-checked here, since tinygltf hands over the view as is.
struct GltfImageSink {
    // Points at the model still being loaded, so it must stay alive and in place until the load
    // ends.
    const tinygltf::Model* model = nullptr;
    std::string refused;
};

// Runs during the load, once tinygltf has located an image's bytes. It copies them unchanged into
// the image, from where ReadGltfImages later moves them out.
bool KeepEncodedImage(tinygltf::Image* image, const int index, std::string*, std::string*, int, int,
                      const unsigned char* bytes, int size, void* user) {
    auto* sink = static_cast<GltfImageSink*>(user);
    if (image->bufferView >= 0) {
        const auto& view = sink->model->bufferViews[std::size_t(image->bufferView)];
        const auto& buffer = sink->model->buffers[std::size_t(view.buffer)];
        // Comparing the length with what is left after the offset avoids an overflowing sum. In a
        // buffer of 100 bytes, offset 90 and length 20 fail because 20 exceeds the 10 left. This
        // has to come before the copy below, which reads the bytes.
        if (view.byteOffset > buffer.data.size() || view.byteLength > buffer.data.size() - view.byteOffset) {
            sink->refused = "image " + std::to_string(index) + " reads past the end of its buffer";
            return false;
        }
    }
    if (size < 0) return false;
    image->image.assign(bytes, bytes + size);
    // Marks the data as the encoded file rather than decoded pixels.
    image->as_is = true;
    return true;
}

// Cuts a loader message to its first line so it fits inside a one-line reason; text without a line
// break is kept whole, apart from trailing spaces and carriage returns.
std::string GltfFirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

// ---- Nodes ------------------------------------------------------------------------------------

// glTF node poses, mirrored along X into the engine's space.
void ReadGltfPose(const tinygltf::Node& source, ModelData::NodeData& node) {
    // A node with a full matrix takes its pose from that alone; the separate translation, rotation
    // and scale below are not looked at.
    if (source.matrix.size() == 16) {
        // Column-major; the mirror is M * m * M with M = diag(-1, 1, 1, 1).
        Matrix4x4 m;
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row) {
                // The mirror negates an element when exactly one of its row and column is 0.
                // Source element 12 (column 3, row 0) is the x translation, so 5 becomes -5, while
                // element 0 keeps its sign.
                const float sign = ((row == 0) != (column == 0)) ? -1.0f : 1.0f;
                m(row, column) = sign * float(source.matrix[std::size_t(column * 4 + row)]);
            }
        node.position = Vector3(m(0, 3), m(1, 3), m(2, 3));
        const Vector3 axisX(m(0, 0), m(1, 0), m(2, 0)), axisY(m(0, 1), m(1, 1), m(2, 1)),
            axisZ(m(0, 2), m(1, 2), m(2, 2));
        // The column lengths are the scale, and dividing by them gives LookRotation unit axes. If
        // one is zero the rotation stays the identity, which avoids a division by zero.
        node.scale = Vector3(axisX.Magnitude(), axisY.Magnitude(), axisZ.Magnitude());
        if (node.scale.x > 0 && node.scale.y > 0 && node.scale.z > 0)
            node.rotation = Quaternion::LookRotation(axisZ / node.scale.z, axisY / node.scale.y);
        return;
    }
    // Each part is optional: one that is absent leaves the value NodeData starts with.
    if (source.translation.size() == 3)
        node.position = Vector3(-float(source.translation[0]), float(source.translation[1]),
                                float(source.translation[2]));
    // A turn about Y of (0, 0.6, 0, 0.8) becomes (0, -0.6, 0, 0.8), while a turn about X stays as
    // it is.
    if (source.rotation.size() == 4)
        node.rotation = Quaternion(float(source.rotation[0]), -float(source.rotation[1]),
                                   -float(source.rotation[2]), float(source.rotation[3]));
    // Scale needs no mirroring, since M * S * M equals S when S is diagonal.
    if (source.scale.size() == 3)
        node.scale = Vector3(float(source.scale[0]), float(source.scale[1]), float(source.scale[2]));
}

// An empty list passes, so properties the file leaves out count as finite.
bool GltfFinite(const std::vector<double>& values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// Checks the node graph is a forest no deeper than MaxNodeDepth and picks the scene's roots.
Result<void> ReadGltfNodes(const tinygltf::Model& model, ModelData& data) {
    const std::size_t count = model.nodes.size();
    // The node that claimed each node as a child, or -1 while none has.
    std::vector<int> parent(count, -1);
    for (std::size_t i = 0; i < count; ++i) {
        const tinygltf::Node& source = model.nodes[i];
        if (!GltfFinite(source.translation) || !GltfFinite(source.rotation) || !GltfFinite(source.scale) ||
            !GltfFinite(source.matrix))
            return Result<void>::Failure("node " + std::to_string(i) + " has a pose that is not finite");
        // The mesh count is cast to int so that -1, meaning no mesh, compares as a negative
        // number; against an unsigned count it would look huge and be refused.
        if (source.mesh < -1 || source.mesh >= int(model.meshes.size()))
            return Result<void>::Failure("node " + std::to_string(i) + " names no mesh " +
                                         std::to_string(source.mesh));
        for (int child : source.children) {
            if (child < 0 || std::size_t(child) >= count)
                return Result<void>::Failure("node " + std::to_string(i) + " names no child node " +
                                             std::to_string(child));
            // The parent test also catches a child listed twice by the same node.
            if (std::size_t(child) == i || parent[std::size_t(child)] != -1)
                return Result<void>::Failure("the nodes form a cycle or share a child (node " +
                                             std::to_string(child) + ")");
            parent[std::size_t(child)] = int(i);
        }
    }
    // Every node reached from a parentless one is in a tree; with one parent each, a node never
    // reached lies on a cycle.
    std::vector<bool> reached(count, false);
    std::vector<std::pair<int, int>> stack;  // (node, depth)
    for (std::size_t i = 0; i < count; ++i) {
        if (parent[i] != -1) continue;
        // A root has depth 1, so a chain of 64 nodes passes and a 65th fails. The explicit stack
        // keeps the walk from using call stack for each level.
        stack.emplace_back(int(i), 1);
        while (!stack.empty()) {
            const auto [node, depth] = stack.back();
            stack.pop_back();
            if (depth > GltfReader::MaxNodeDepth)
                return Result<void>::Failure("the nodes nest deeper than " +
                                             std::to_string(GltfReader::MaxNodeDepth) + " levels");
            reached[std::size_t(node)] = true;
            for (int child : model.nodes[std::size_t(node)].children) stack.emplace_back(child, depth + 1);
        }
    }
    // If nodes 0 and 1 name each other as children, both have a parent, no walk starts at either,
    // and node 0 is reported here.
    for (std::size_t i = 0; i < count; ++i)
        if (!reached[i])
            return Result<void>::Failure("the nodes form a cycle (node " + std::to_string(i) + ")");

    // Filled only once the whole graph has passed. Entries keep the file's order, so child, root
    // and joint indices apply to them directly.
    data.nodes.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const tinygltf::Node& source = model.nodes[i];
        ModelData::NodeData& node = data.nodes[i];
        node.name = source.name.empty() ? "Node" + std::to_string(i) : source.name;
        node.mesh = source.mesh;
        node.children = source.children;
        ReadGltfPose(source, node);
    }
    // Without a default scene the first one is used; -1 means the file has no scenes, and then
    // every parentless node becomes a root.
    const int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : (model.scenes.empty() ? -1 : 0);
    if (sceneIndex >= int(model.scenes.size()))
        return Result<void>::Failure("the default scene " + std::to_string(sceneIndex) + " does not exist");
    if (sceneIndex < 0) {
        for (std::size_t i = 0; i < count; ++i)
            if (parent[i] == -1) data.roots.push_back(int(i));
        return Result<void>::Success();
    }
    for (int root : model.scenes[std::size_t(sceneIndex)].nodes) {
        if (root < 0 || std::size_t(root) >= count)
            return Result<void>::Failure("the scene names no node " + std::to_string(root));
        // Such a node would otherwise be reached twice, under its parent and as a root.
        if (parent[std::size_t(root)] != -1)
            return Result<void>::Failure("the scene's node " + std::to_string(root) + " is also a child");
        data.roots.push_back(root);
    }
    return Result<void>::Success();
}

// ---- Materials and images ---------------------------------------------------------------------

constexpr std::pair<std::string_view, ModelData::AlphaMode> GltfAlphaModes[] = {
    {"OPAQUE", ModelData::AlphaMode::Opaque},
    {"MASK", ModelData::AlphaMode::Mask},
    {"BLEND", ModelData::AlphaMode::Blend},
};

// Adds one entry per glTF material in file order, so the material indices of primitives stay valid
// in `data.materials`.
Result<void> ReadGltfMaterials(const tinygltf::Model& model, ModelData& data) {
    for (std::size_t i = 0; i < model.materials.size(); ++i) {
        const tinygltf::Material& source = model.materials[i];
        const std::string place = "material " + std::to_string(i);
        ModelData::MaterialData material;
        material.name = source.name.empty() ? "Material" + std::to_string(i) : source.name;
        const auto& pbr = source.pbrMetallicRoughness;
        if (!GltfFinite(pbr.baseColorFactor) || !GltfFinite(source.emissiveFactor) ||
            !std::isfinite(pbr.metallicFactor) || !std::isfinite(pbr.roughnessFactor) ||
            !std::isfinite(source.alphaCutoff))
            return Result<void>::Failure(place + " has a value that is not finite");
        // A factor list of any other length leaves the default colour of MaterialData.
        if (pbr.baseColorFactor.size() == 4)
            material.baseColor = Color(float(pbr.baseColorFactor[0]), float(pbr.baseColorFactor[1]),
                                       float(pbr.baseColorFactor[2]), float(pbr.baseColorFactor[3]));
        if (source.emissiveFactor.size() == 3)
            material.emission = Color(float(source.emissiveFactor[0]), float(source.emissiveFactor[1]),
                                      float(source.emissiveFactor[2]), 1.0f);
        material.metallic = float(pbr.metallicFactor);
        material.roughness = float(pbr.roughnessFactor);
        material.alphaCutoff = float(source.alphaCutoff);
        material.doubleSided = source.doubleSided;
        bool knownMode = false;
        for (const auto& [name, mode] : GltfAlphaModes)
            if (source.alphaMode == name) material.alphaMode = mode, knownMode = true;
        // An empty mode is accepted and leaves the default, Opaque.
        if (!knownMode && !source.alphaMode.empty())
            return Result<void>::Failure(place + " has the unknown alpha mode \"" + source.alphaMode + "\"");
        // A material names a texture and the texture names an image; only the image index is kept.
        if (const int texture = pbr.baseColorTexture.index; texture >= 0) {
            if (std::size_t(texture) >= model.textures.size())
                return Result<void>::Failure(place + " names no texture " + std::to_string(texture));
            const int image = model.textures[std::size_t(texture)].source;
            // The cast to int lets a texture without a source (-1) through, which leaves the
            // material with no image.
            if (image >= int(model.images.size()))
                return Result<void>::Failure("texture " + std::to_string(texture) + " names no image " +
                                             std::to_string(image));
            material.baseColorImage = image;
        }
        data.materials.push_back(std::move(material));
    }
    return Result<void>::Success();
}

// Keeps an entry even for an image without bytes, since materials refer to images by position. The
// bytes are moved, not copied, so the parsed model's images are empty afterwards.
void ReadGltfImages(tinygltf::Model& model, ModelData& data) {
    for (std::size_t i = 0; i < model.images.size(); ++i) {
        tinygltf::Image& source = model.images[i];
        ModelData::ImageData image;
        // A data URI is skipped as a name because it holds the content itself.
        image.name = !source.name.empty()                                       ? source.name
                     : !source.uri.empty() && source.uri.rfind("data:", 0) != 0 ? source.uri
                                                                                : "Image" + std::to_string(i);
        image.bytes = std::move(source.image);
        if (image.bytes.empty())
            image.problem = source.uri.empty() ? "it has no data" : "\"" + source.uri + "\" is missing";
        data.images.push_back(std::move(image));
    }
}

}  // namespace

// Counts stored vertices: a mesh used by several nodes counts once.
std::size_t ModelData::VertexCount() const {
    std::size_t count = 0;
    for (const auto& mesh : meshes) count += mesh.positions.size();
    return count;
}

// Sub-meshes of points or lines have no indices and so add nothing.
std::size_t ModelData::TriangleCount() const {
    std::size_t count = 0;
    for (const auto& mesh : meshes)
        for (const auto& sub : mesh.subMeshes) count += sub.indices.size() / 3;
    return count;
}

Result<ModelData> GltfReader::ReadFile(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error) return Result<ModelData>::Failure("cannot be read");
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > MaxFileBytes) return Result<ModelData>::Failure("more than 256 MB");
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size));
    if (!in) return Result<ModelData>::Failure("cannot be read");
    std::filesystem::path folder = file.parent_path();
    // For a bare file name the parent path is empty, and BareName would then expect paths to start
    // with "/".
    if (folder.empty()) folder = ".";
    return ReadBytes(bytes, folder);
}

Result<ModelData> GltfReader::ReadBytes(std::span<const std::uint8_t> bytes,
                                        const std::filesystem::path& folder) {
    // Repeated here because callers can enter without ReadFile; it also keeps the budget
    // subtraction below from wrapping and the size within an unsigned int.
    if (bytes.size() > MaxFileBytes) return Result<ModelData>::Failure("more than 256 MB");
    tinygltf::Model model;
    GltfFileGuard files;
    files.folder = folder.string();
    while (files.folder.size() > 1 && files.folder.back() == '/') files.folder.pop_back();
    files.budget = MaxFileBytes - bytes.size();
    GltfImageSink images;
    images.model = &model;

    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks(
        tinygltf::FsCallbacks{&GuardFileExists, &GuardExpandPath, &GuardReadFile, &GuardWriteFile, &files});
    loader.SetImageLoader(&KeepEncodedImage, &images);
    std::string err, warn;
    bool loaded = false;
    // The first four bytes choose the parser, not the file's extension.
    const bool binary = bytes.size() >= 4 && std::equal(bytes.begin(), bytes.begin() + 4, "glTF");
    try {
        loaded = binary ? loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(),
                                                      static_cast<unsigned int>(bytes.size()), files.folder)
                        : loader.LoadASCIIFromString(&model, &err, &warn,
                                                     reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<unsigned int>(bytes.size()), files.folder);
    } catch (const std::exception& thrown) {
        loaded = false;
        err = thrown.what();
    }
    if (!loaded) {
        // The most specific reason wins. A refused file is blamed only if the loader's error says
        // a file was not found or the budget ran out, because a refused image can leave a reason
        // behind without being what stopped the load.
        if (!images.refused.empty()) return Result<ModelData>::Failure(images.refused);
        if (!files.refused.empty() && err.find("File not found") != std::string::npos)
            return Result<ModelData>::Failure(files.refused);
        if (!files.refused.empty() && files.refused.rfind("more than", 0) == 0)
            return Result<ModelData>::Failure(files.refused);
        return Result<ModelData>::Failure("not a glTF 2.0 file (" + GltfFirstLine(err.empty() ? warn : err) +
                                          ")");
    }
    // Accepts any 2.x version; "1.0" or an empty version fails.
    if (model.asset.version.rfind("2.", 0) != 0)
        return Result<ModelData>::Failure("not a glTF 2.0 file (asset version \"" + model.asset.version +
                                          "\")");

    ModelData data;
    if (auto nodes = ReadGltfNodes(model, data); !nodes) return Result<ModelData>::Failure(nodes.Error());
    if (auto materials = ReadGltfMaterials(model, data); !materials)
        return Result<ModelData>::Failure(materials.Error());
    if (auto meshes = GltfMeshReader::Read(model, MaxVertices, data); !meshes)
        return Result<ModelData>::Failure(meshes.Error());
    if (auto skins = GltfMeshReader::ReadSkins(model, data); !skins)
        return Result<ModelData>::Failure(skins.Error());
    if (auto animations = GltfMeshReader::ReadAnimations(model, data); !animations)
        return Result<ModelData>::Failure(animations.Error());
    ReadGltfImages(model, data);
    return Result<ModelData>::Success(std::move(data));
}
