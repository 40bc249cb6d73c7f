/*
 * Turns the meshes, skins and animations of a parsed glTF model into ModelData, checking indices
 * and byte ranges on the way and mirroring the geometry along X into the engine's space.
 * AccessorBytes does the bounds checks and yields a description of the bytes that GltfElementAt
 * then reads without checking again. Read must run before ReadSkins, which compares each skin with
 * the joints already stored in the meshes and also needs data.nodes filled; ReadAnimations depends
 * on neither. The first failure ends a step and names its place, leaving in data what was read
 * until then.
 */
#include "engine/assets/GltfMeshReader.h"

#include "engine/assets/GltfReader.h"

#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/Matrix4x4.h"

namespace {

// Where an accessor's elements are, after checking that all of them lie inside its view and the
// view inside its buffer. `data` is null for an accessor without a view (all zeros).
struct GltfAccessorBytes {
    // Points into the model's own buffer, so it is valid only while the model lives and that
    // buffer is unchanged.
    const std::uint8_t* data = nullptr;
    // Bytes from the start of one element to the start of the next; never less than one element.
    std::size_t stride = 0;
    std::size_t count = 0;
    int componentType = 0;
    int components = 0;
    bool normalized = false;
};

Result<GltfAccessorBytes> AccessorFailure(std::string why) {
    return Result<GltfAccessorBytes>::Failure(std::move(why));
}

// Checks the index, the element type, the view, the buffer and finally the last element, in that
// order, because each step uses what the earlier ones proved. After success, elements 0 to count -
// 1 can be read without further tests.
Result<GltfAccessorBytes> AccessorBytes(const tinygltf::Model& model, int index) {
    const std::string name = "accessor " + std::to_string(index);
    if (index < 0 || std::size_t(index) >= model.accessors.size()) return AccessorFailure("no " + name);
    const tinygltf::Accessor& accessor = model.accessors[std::size_t(index)];
    if (accessor.sparse.isSparse) return AccessorFailure(name + " is sparse, which is not read");
    GltfAccessorBytes out;
    out.components = tinygltf::GetNumComponentsInType(std::uint32_t(accessor.type));
    const int componentSize = tinygltf::GetComponentSizeInBytes(std::uint32_t(accessor.componentType));
    // tinygltf gives a negative number for a type it does not know, which the cast to size_t below
    // could turn into a huge element size.
    if (out.components <= 0 || componentSize <= 0)
        return AccessorFailure(name + " has an unknown element type");
    out.componentType = accessor.componentType;
    out.normalized = accessor.normalized;
    out.count = accessor.count;
    const std::size_t element = std::size_t(out.components * componentSize);
    out.stride = element;
    if (accessor.bufferView < 0) {
        // No buffer limits the count of an accessor without a view, so this cap keeps a small file
        // from asking for enormous arrays of zeros.
        if (out.count > GltfReader::MaxFileBytes)
            return AccessorFailure(name + " is larger than a model file");
        return Result<GltfAccessorBytes>::Success(out);
    }
    if (std::size_t(accessor.bufferView) >= model.bufferViews.size())
        return AccessorFailure(name + " names no buffer view " + std::to_string(accessor.bufferView));
    const tinygltf::BufferView& view = model.bufferViews[std::size_t(accessor.bufferView)];
    if (view.buffer < 0 || std::size_t(view.buffer) >= model.buffers.size())
        return AccessorFailure("buffer view " + std::to_string(accessor.bufferView) + " names no buffer");
    const std::vector<unsigned char>& buffer = model.buffers[std::size_t(view.buffer)].data;
    // The offset is tested first, so the subtraction cannot wrap; adding byteOffset and byteLength
    // instead could overflow.
    if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset)
        return AccessorFailure("buffer view " + std::to_string(accessor.bufferView) +
                               " reads past the end of its buffer");
    // A stride of 0 means the elements are packed, and the element size set above stays. Otherwise
    // elements may not overlap: three floats need a stride of at least 12.
    if (view.byteStride != 0) {
        if (view.byteStride < element || view.byteStride > 252)
            return AccessorFailure("buffer view " + std::to_string(accessor.bufferView) +
                                   " has a bad stride");
        out.stride = view.byteStride;
    }
    if (out.count > 0) {
        // count <= the view's length keeps the product below from overflowing.
        const std::size_t available =
            view.byteOffset <= buffer.size() && accessor.byteOffset <= view.byteLength
                ? view.byteLength - accessor.byteOffset
                : 0;
        // The last element needs only its own bytes, not a whole stride: 10 elements of 12 bytes
        // at stride 16 take 9 * 16 + 12 = 156 bytes, not 160.
        if (accessor.byteOffset > view.byteLength || out.count > available ||
            (out.count - 1) * out.stride + element > available)
            return AccessorFailure(name + " reads past the end of its buffer");
    }
    out.data = buffer.data() + view.byteOffset + accessor.byteOffset;
    return Result<GltfAccessorBytes>::Success(out);
}

// Reads one component from an address of any alignment, hence memcpy for the wider types.
// Normalised integers are scaled to 0..1 or -1..1: the unsigned byte 51 gives 0.2, while the
// signed byte -128 would give about -1.008 and is clamped to -1. Unsigned 32-bit integers are not
// converted and come out as 0, so ReadIndices reads them itself.
float GltfComponentAt(const std::uint8_t* at, int type, bool normalized) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float value;
            std::memcpy(&value, at, sizeof value);
            return value;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return normalized ? float(at[0]) / 255.0f : float(at[0]);
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            const float value = float(std::int8_t(at[0]));
            return normalized ? std::max(value / 127.0f, -1.0f) : value;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t value;
            std::memcpy(&value, at, sizeof value);
            return normalized ? float(value) / 65535.0f : float(value);
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            std::int16_t value;
            std::memcpy(&value, at, sizeof value);
            return normalized ? std::max(float(value) / 32767.0f, -1.0f) : float(value);
        }
        default:
            return 0.0f;
    }
}

// Element i's first `n` components as floats (zeros without a view).
void GltfElementAt(const GltfAccessorBytes& bytes, std::size_t i, int n, float* out) {
    if (bytes.data == nullptr) {
        for (int c = 0; c < n; ++c) out[c] = 0.0f;
        return;
    }
    const int size = tinygltf::GetComponentSizeInBytes(std::uint32_t(bytes.componentType));
    // n must not exceed bytes.components, because the bounds check covered elements of that width
    // and no more.
    const std::uint8_t* at = bytes.data + i * bytes.stride;
    for (int c = 0; c < n; ++c)
        out[c] = GltfComponentAt(at + c * size, bytes.componentType, bytes.normalized);
}

// Accepts the two forms in which fractions are stored here: floats, and unsigned integers marked
// as normalised. Plain integers are refused, since they would be read as whole numbers.
bool GltfFloatOrNormalized(const GltfAccessorBytes& bytes) {
    return bytes.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT ||
           (bytes.normalized && (bytes.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                                 bytes.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT));
}

// One primitive of one mesh being read; names it in every reason.
class GltfPrimitiveReader {
public:
    // Keeps references to the model and the mesh, so both must outlive the reader. The mesh may
    // already hold earlier primitives; this one is appended to them.
    GltfPrimitiveReader(const tinygltf::Model& model, ModelData::MeshData& mesh, std::string place)
        : model(model), mesh(mesh), place(std::move(place)) {}

    // Positions come first because their count fixes the vertex range that the other attributes
    // must match and the limit for the indices. vertexBudget is the caller's running total and is
    // lowered here, so many small primitives cannot pass the limit together.
    Result<void> Read(const tinygltf::Primitive& primitive, std::size_t& vertexBudget,
                      std::vector<std::string>& notes) {
        const auto position = primitive.attributes.find("POSITION");
        if (position == primitive.attributes.end()) return Failure("has no POSITION attribute");
        auto positions = Accessor(position->second);
        if (!positions) return Result<void>::Failure(positions.Error());
        const GltfAccessorBytes& p = positions.Value();
        if (p.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || p.components != 3)
            return Failure("has positions that are not three floats");
        if (p.count > vertexBudget)
            return Failure("takes the model past 4,000,000 vertices (more than a model may hold)");
        vertexBudget -= p.count;
        // The mesh's vertex count before this primitive. If earlier ones added 100 vertices, this
        // one starts at 100, and its own index 0 becomes 100 in Triangulate.
        base = mesh.positions.size();
        mesh.positions.reserve(base + p.count);
        for (std::size_t i = 0; i < p.count; ++i) {
            float v[3];
            GltfElementAt(p, i, 3, v);
            if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2]))
                return Failure("has a position that is not finite");
            // Negating x is the mirror. Normals, tangents, bind matrices and animation keys must
            // be mirrored the same way, or they no longer fit the positions.
            mesh.positions.emplace_back(-v[0], v[1], v[2]);
        }
        if (auto read = ReadAttributes(primitive); !read) return read;
        return ReadIndices(primitive, p.count, notes);
    }

private:
    Result<void> Failure(const std::string& why) const { return Result<void>::Failure(place + " " + why); }

    Result<GltfAccessorBytes> Accessor(int index) const {
        auto bytes = AccessorBytes(model, index);
        if (!bytes) return AccessorFailure(place + ": " + bytes.Error());
        return bytes;
    }

    // Fills an array that this primitive lacks (or that earlier primitives lacked) with a default.
    template <class T>
    static void PadTo(std::vector<T>& values, std::size_t size, T fill) {
        // Only grows the array, so values already read are never cut off.
        if (values.size() < size) values.resize(size, fill);
    }

    // Keeps target either empty or as long as mesh.positions after each primitive. With 100
    // vertices already there and 50 new ones, a first TEXCOORD_0 gets 100 defaults and then its 50
    // values; a later primitive without it gets defaults for its own vertices. accepts must refuse
    // more than four components, because v has room for four.
    template <class T, class Convert>
    Result<void> ReadAttribute(const tinygltf::Primitive& primitive, const char* name, std::vector<T>& target,
                               T fill, bool (*accepts)(const GltfAccessorBytes&), Convert convert) {
        const auto found = primitive.attributes.find(name);
        const std::size_t end = mesh.positions.size();
        if (found == primitive.attributes.end()) {
            // An attribute that no primitive has used so far stays empty instead of being filled
            // with defaults.
            if (!target.empty()) PadTo(target, end, fill);
            return Result<void>::Success();
        }
        auto bytes = Accessor(found->second);
        if (!bytes) return Result<void>::Failure(bytes.Error());
        const GltfAccessorBytes& b = bytes.Value();
        if (!accepts(b)) return Failure("has a " + std::string(name) + " attribute of an unsupported type");
        // A different count would shift the values of later primitives against their positions.
        if (b.count != end - base)
            return Failure("has a " + std::string(name) + " count unlike its positions'");
        PadTo(target, base, fill);
        target.reserve(end);
        for (std::size_t i = 0; i < b.count; ++i) {
            // The preset 1 stays in v[3] when only three components are read, which makes a
            // three-component colour opaque.
            float v[4] = {0, 0, 0, 1};
            GltfElementAt(b, i, b.components, v);
            target.push_back(convert(v));
        }
        return Result<void>::Success();
    }

    Result<void> ReadAttributes(const tinygltf::Primitive& primitive) {
        const auto floats3 = [](const GltfAccessorBytes& b) {
            return b.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT && b.components == 3;
        };
        const auto floats4 = [](const GltfAccessorBytes& b) {
            return b.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT && b.components == 4;
        };
        const auto uvs = [](const GltfAccessorBytes& b) {
            return b.components == 2 && GltfFloatOrNormalized(b);
        };
        const auto colors = [](const GltfAccessorBytes& b) {
            return (b.components == 3 || b.components == 4) && GltfFloatOrNormalized(b);
        };
        // glTF measures v from the top of the image; the flip measures it from the bottom, so 0.25
        // becomes 0.75.
        const auto uv = [](const float* v) { return Vector2(v[0], 1.0f - v[1]); };
        // Each attribute is read only if the one before succeeded, so result carries the first
        // failure out. A missing normal becomes straight up when other primitives of the mesh have
        // normals.
        Result<void> result = ReadAttribute(primitive, "NORMAL", mesh.normals, Vector3(0, 1, 0), +floats3,
                                            [](const float* v) { return Vector3(-v[0], v[1], v[2]); });
        // The mirror reverses handedness, so the tangent's w, which gives the direction of the
        // bitangent, changes sign along with x.
        if (result)
            result = ReadAttribute(primitive, "TANGENT", mesh.tangents, Vector4(1, 0, 0, 1), +floats4,
                                   [](const float* v) { return Vector4(-v[0], v[1], v[2], -v[3]); });
        if (result) result = ReadAttribute(primitive, "TEXCOORD_0", mesh.uv0, Vector2(), +uvs, uv);
        if (result) result = ReadAttribute(primitive, "TEXCOORD_1", mesh.uv1, Vector2(), +uvs, uv);
        if (result)
            result = ReadAttribute(primitive, "COLOR_0", mesh.colors, Color(1, 1, 1, 1), +colors,
                                   [](const float* v) { return Color(v[0], v[1], v[2], v[3]); });
        if (result) result = ReadJoints(primitive);
        return result;
    }

    // JOINTS_0 and WEIGHTS_0 come as a pair: four whole joint numbers and four weights per vertex.
    Result<void> ReadJoints(const tinygltf::Primitive& primitive) {
        const auto joints = primitive.attributes.find("JOINTS_0");
        const auto weights = primitive.attributes.find("WEIGHTS_0");
        const std::size_t end = mesh.positions.size();
        const bool hasJoints = joints != primitive.attributes.end();
        if (hasJoints != (weights != primitive.attributes.end()))
            return Failure("has JOINTS_0 or WEIGHTS_0 without the other");
        if (!hasJoints) {
            // Once another primitive has filled the joints, one without skinning needs default
            // entries, or the array would fall out of step with the positions.
            if (!mesh.joints.empty()) PadTo(mesh.joints, end, ModelData::VertexJoints{});
            return Result<void>::Success();
        }
        auto j = Accessor(joints->second);
        if (!j) return Result<void>::Failure(j.Error());
        auto w = Accessor(weights->second);
        if (!w) return Result<void>::Failure(w.Error());
        const GltfAccessorBytes& jb = j.Value();
        const GltfAccessorBytes& wb = w.Value();
        // Joint numbers must be plain integers: normalised bytes would be scaled, and joint 51
        // would arrive as 0.2 and be cut to 0.
        if (jb.components != 4 || jb.normalized ||
            (jb.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
             jb.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT))
            return Failure("has a JOINTS_0 attribute of an unsupported type");
        if (wb.components != 4 || !GltfFloatOrNormalized(wb))
            return Failure("has a WEIGHTS_0 attribute of an unsupported type");
        if (jb.count != end - base || wb.count != end - base)
            return Failure("has a JOINTS_0 or WEIGHTS_0 count unlike its positions'");
        PadTo(mesh.joints, base, ModelData::VertexJoints{});
        mesh.joints.reserve(end);
        for (std::size_t i = 0; i < jb.count; ++i) {
            float index[4], weight[4];
            GltfElementAt(jb, i, 4, index);
            GltfElementAt(wb, i, 4, weight);
            ModelData::VertexJoints& out = mesh.joints.emplace_back();
            for (int k = 0; k < 4; ++k) {
                // Weights are checked but not rescaled, so their sum stays as the file gives it. A
                // failure here leaves the vertices before it in the mesh.
                if (!std::isfinite(weight[k]) || weight[k] < 0.0f)
                    return Failure("has a weight that is negative or not finite");
                // The way through float is exact, since the accepted types end at 65535 and a
                // float holds whole numbers up to 16777216. Whether the joint exists is tested in
                // ReadSkins, where the skin is known.
                out.joint[k] = std::uint16_t(index[k]);
                out.weight[k] = weight[k];
            }
        }
        return Result<void>::Success();
    }

    Result<void> ReadIndices(const tinygltf::Primitive& primitive, std::size_t vertexCount,
                             std::vector<std::string>& notes) {
        // -1 means that the primitive has no material, and it is stored as such.
        if (primitive.material < -1 || primitive.material >= int(model.materials.size()))
            return Failure("names no material " + std::to_string(primitive.material));
        // Each primitive that gets this far adds one submesh, even one of points or lines, whose
        // index list then stays empty.
        ModelData::SubMesh& sub = mesh.subMeshes.emplace_back();
        sub.material = primitive.material;
        std::vector<std::uint32_t> order;
        if (primitive.indices >= 0) {
            auto indices = Accessor(primitive.indices);
            if (!indices) return Result<void>::Failure(indices.Error());
            const GltfAccessorBytes& b = indices.Value();
            const int type = b.componentType;
            if (b.components != 1 || (type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                                      type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
                                      type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT))
                return Failure("has indices that are not unsigned whole numbers");
            order.resize(b.count);
            for (std::size_t i = 0; i < b.count; ++i) {
                std::uint32_t index = 0;
                // Without a view the accessor is all zeros, so index stays 0. The integers are
                // read directly because a float could not hold large 32-bit ones exactly.
                if (b.data != nullptr) {
                    const std::uint8_t* at = b.data + i * b.stride;
                    if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
                        index = at[0];
                    } else if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
                        std::uint16_t value;
                        std::memcpy(&value, at, sizeof value);
                        index = value;
                    } else {
                        std::memcpy(&index, at, sizeof index);
                    }
                }
                // Tested against this primitive's own vertices, before the offset is added;
                // afterwards a wrong index could land on another primitive's vertex unnoticed.
                // With 24 vertices, 23 is the last index that passes.
                if (index >= vertexCount)
                    return Failure("has the index " + std::to_string(index) + " past its " +
                                   std::to_string(vertexCount) + " vertices");
                order[i] = index;
            }
        } else {
            // Without an index list the vertices are used in their stored order: 0, 1, 2 and so
            // on.
            order.resize(vertexCount);
            for (std::size_t i = 0; i < vertexCount; ++i) order[i] = std::uint32_t(i);
        }
        return Triangulate(primitive.mode, order, sub, notes);
    }

    // Writes order to sub.indices as a plain triangle list, whatever the mode, and adds offset to
    // go from the primitive's numbering to the mesh's.
    Result<void> Triangulate(int mode, const std::vector<std::uint32_t>& order, ModelData::SubMesh& sub,
                             std::vector<std::string>& notes) {
        const std::uint32_t offset = std::uint32_t(base);
        std::vector<std::uint32_t>& out = sub.indices;
        const std::size_t n = order.size();
        switch (mode) {
            // Each triangle (a, b, c) of glTF's order is kept as (a, c, b): the mirror leaves a
            // face counter-clockwise seen from outside, and the engine's front faces are clockwise.
            case TINYGLTF_MODE_TRIANGLES:
                // The loop below reads three entries at a time, so a remainder would take it past
                // the end of order.
                if (n % 3 != 0) return Failure("has " + std::to_string(n) + " indices, not whole triangles");
                out.reserve(n);
                for (std::size_t i = 0; i < n; i += 3)
                    out.insert(out.end(), {order[i] + offset, order[i + 2] + offset, order[i + 1] + offset});
                return Result<void>::Success();
            case TINYGLTF_MODE_TRIANGLE_STRIP:
                // Comparing i + 2 with n also holds for fewer than three entries, where n - 2
                // would wrap to a huge number; such a strip gives no triangles.
                for (std::size_t i = 0; i + 2 < n; ++i) {
                    // Every second triangle of a strip runs the other way round, so its last two
                    // corners trade places. Entries 0, 1, 2, 3 give (0, 2, 1) for i = 0 and (1, 2,
                    // 3) for i = 1.
                    const std::size_t odd = i % 2;
                    out.insert(out.end(),
                               {order[i] + offset, order[i + 2 - odd] + offset, order[i + 1 + odd] + offset});
                }
                return Result<void>::Success();
            case TINYGLTF_MODE_TRIANGLE_FAN:
                // The fan's triangle (0, i, i + 1) is written as (i, 0, i + 1), which is the
                // reversed order begun at another corner. Four entries give (1, 0, 2) and (2, 0,
                // 3).
                for (std::size_t i = 1; i + 1 < n; ++i)
                    out.insert(out.end(), {order[i] + offset, order[0] + offset, order[i + 1] + offset});
                return Result<void>::Success();
            case TINYGLTF_MODE_POINTS:
            case TINYGLTF_MODE_LINE:
            case TINYGLTF_MODE_LINE_LOOP:
            case TINYGLTF_MODE_LINE_STRIP:
                // This is a note and not a failure, so the rest of the model still loads; the
                // vertices already read stay in the mesh.
                notes.push_back(place + " is points or lines, which are not drawn");
                return Result<void>::Success();
            default:
                return Failure("has the unknown mode " + std::to_string(mode));
        }
    }

    const tinygltf::Model& model;
    ModelData::MeshData& mesh;
    std::string place;
    std::size_t base = 0;
};

}  // namespace

namespace {

// glTF's column-major matrix mirrored along X into the engine's space: M * m * M with
// M = diag(-1, 1, 1, 1).
Matrix4x4 MirroredMatrix(const float* columnMajor) {
    Matrix4x4 m;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            // The two mirrors cancel at (0, 0) and wherever neither row nor column is 0, so only
            // the rest of the first row and first column changes sign.
            const float sign = ((row == 0) != (column == 0)) ? -1.0f : 1.0f;
            // The source holds whole columns one after another: the x translation, row 0 of column
            // 3, comes from entry 12 and is negated.
            m(row, column) = sign * columnMajor[column * 4 + row];
        }
    return m;
}

// Fills one skin whose inverseBindMatrices line up with joints, one matrix per joint in the same
// order.
Result<void> ReadSkin(const tinygltf::Model& model, std::size_t index, ModelData::SkinData& skin) {
    const tinygltf::Skin& source = model.skins[index];
    const std::string place = "skin " + std::to_string(index);
    skin.name = source.name.empty() ? "Skin" + std::to_string(index) : source.name;
    if (source.joints.empty()) return Result<void>::Failure(place + " has no joints");
    for (int joint : source.joints)
        if (joint < 0 || std::size_t(joint) >= model.nodes.size())
            return Result<void>::Failure(place + " names no joint node " + std::to_string(joint));
    // -1 means that the skin names no skeleton node, and it passes.
    if (source.skeleton < -1 || source.skeleton >= int(model.nodes.size()))
        return Result<void>::Failure(place + " names no skeleton node " + std::to_string(source.skeleton));
    skin.joints = source.joints;
    skin.skeleton = source.skeleton;
    // glTF takes identity matrices for a skin that brings none, so the early return below already
    // leaves a full list.
    skin.inverseBindMatrices.assign(skin.joints.size(), Matrix4x4::identity);
    if (source.inverseBindMatrices < 0) return Result<void>::Success();
    auto bytes = AccessorBytes(model, source.inverseBindMatrices);
    if (!bytes) return Result<void>::Failure(place + ": " + bytes.Error());
    const GltfAccessorBytes& b = bytes.Value();
    if (b.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || b.components != 16)
        return Result<void>::Failure(place + " has inverse bind matrices that are not 4x4 floats");
    // A surplus of matrices is accepted; the loop reads only as many as there are joints.
    if (b.count < skin.joints.size())
        return Result<void>::Failure(place + " has fewer inverse bind matrices than joints");
    for (std::size_t j = 0; j < skin.joints.size(); ++j) {
        float m[16];
        GltfElementAt(b, j, 16, m);
        for (float v : m)
            if (!std::isfinite(v)) return Result<void>::Failure(place + " has a matrix that is not finite");
        skin.inverseBindMatrices[j] = MirroredMatrix(m);
    }
    return Result<void>::Success();
}

}  // namespace

// Reads the skins first and then visits the nodes, because checking a node needs the joint count
// of its skin. A node gets its skin number only after its checks have passed.
Result<void> GltfMeshReader::ReadSkins(const tinygltf::Model& model, ModelData& data) {
    data.skins.resize(model.skins.size());
    for (std::size_t s = 0; s < model.skins.size(); ++s)
        if (auto read = ReadSkin(model, s, data.skins[s]); !read) return read;
    for (std::size_t n = 0; n < model.nodes.size() && n < data.nodes.size(); ++n) {
        const int skin = model.nodes[n].skin;
        if (skin < 0) continue;
        const std::string place = "node " + std::to_string(n);
        if (std::size_t(skin) >= data.skins.size())
            return Result<void>::Failure(place + " names no skin " + std::to_string(skin));
        const int mesh = data.nodes[n].mesh;
        if (mesh < 0) return Result<void>::Failure(place + " has a skin but no mesh");
        // Every weighted joint of the mesh must be one the skin has.
        const std::size_t joints = data.skins[std::size_t(skin)].joints.size();
        // A stored joint number counts into the skin's joint list, not into the model's nodes.
        // With 20 joints, number 20 fails if its weight is above 0; with weight 0 it passes, so
        // code that looks joints up must skip weights of 0.
        for (const ModelData::VertexJoints& v : data.meshes[std::size_t(mesh)].joints)
            for (int k = 0; k < 4; ++k)
                if (v.weight[k] > 0.0f && v.joint[k] >= joints)
                    return Result<void>::Failure(place + ": its mesh names the joint " +
                                                 std::to_string(v.joint[k]) + " past the " +
                                                 std::to_string(joints) + " of skin " + std::to_string(skin));
        data.nodes[n].skin = skin;
    }
    return Result<void>::Success();
}

namespace {

// Copies the keys of one channel. out.times grows together with either out.rotations or
// out.positions, one entry per key, so the same index finds a key's time and value.
Result<void> ReadChannel(const tinygltf::Model& model, const tinygltf::Animation& source,
                         const tinygltf::AnimationChannel& channel, const std::string& place,
                         ModelData::AnimationData::Channel& out) {
    if (channel.target_node < 0 || std::size_t(channel.target_node) >= model.nodes.size())
        return Result<void>::Failure(place + " names no node " + std::to_string(channel.target_node));
    if (channel.sampler < 0 || std::size_t(channel.sampler) >= source.samplers.size())
        return Result<void>::Failure(place + " names no sampler " + std::to_string(channel.sampler));
    const tinygltf::AnimationSampler& sampler = source.samplers[std::size_t(channel.sampler)];
    auto input = AccessorBytes(model, sampler.input);
    if (!input) return Result<void>::Failure(place + ": " + input.Error());
    auto output = AccessorBytes(model, sampler.output);
    if (!output) return Result<void>::Failure(place + ": " + output.Error());
    const GltfAccessorBytes& in = input.Value();
    const GltfAccessorBytes& values = output.Value();
    if (in.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || in.components != 1)
        return Result<void>::Failure(place + " has times that are not floats");
    // The caller lets only translation and rotation through, so whatever is not a rotation is read
    // as three translation values.
    const bool rotation = channel.target_path == "rotation";
    const int components = rotation ? 4 : 3;
    if (values.components != components || !GltfFloatOrNormalized(values))
        return Result<void>::Failure(place + " has values of an unsupported type");
    // Cubic spline keys hold an in-tangent, the value and an out-tangent each.
    const std::size_t stride = sampler.interpolation == "CUBICSPLINE" ? 3 : 1;
    // Five times need 5 values, or 15 for a cubic spline. This also keeps the element index below
    // within the checked range.
    if (values.count != in.count * stride)
        return Result<void>::Failure(place + " has values unlike its times");
    out.node = channel.target_node;
    out.times.reserve(in.count);
    for (std::size_t k = 0; k < in.count; ++k) {
        float t = 0.0f;
        GltfElementAt(in, k, 1, &t);
        // Two equal times in a row pass, while a step back fails. The test for an empty list keeps
        // back() from being called at the first key.
        if (!std::isfinite(t) || (!out.times.empty() && t < out.times.back()))
            return Result<void>::Failure(place + " has times that are not finite and rising");
        out.times.push_back(t);
        float v[4] = {0, 0, 0, 1};
        // A cubic spline's value is the middle one of its three, so key 2 reads element 2 * 3 + 1
        // = 7; the tangents are not kept.
        GltfElementAt(values, k * stride + (stride == 3 ? 1 : 0), components, v);
        for (int c = 0; c < components; ++c)
            if (!std::isfinite(v[c])) return Result<void>::Failure(place + " has a value that is not finite");
        // Mirroring along X keeps a turn about x and reverses turns about y and z, hence the two
        // minus signs. Normalising also evens out the rounding of rotations stored as integers.
        if (rotation)
            out.rotations.push_back(Quaternion(v[0], -v[1], -v[2], v[3]).Normalized());
        else
            out.positions.emplace_back(-v[0], v[1], v[2]);
    }
    return Result<void>::Success();
}

}  // namespace

Result<void> GltfMeshReader::ReadAnimations(const tinygltf::Model& model, ModelData& data) {
    for (std::size_t a = 0; a < model.animations.size(); ++a) {
        const tinygltf::Animation& source = model.animations[a];
        ModelData::AnimationData& animation = data.animations.emplace_back();
        animation.name = source.name.empty() ? "Animation" + std::to_string(a) : source.name;
        for (std::size_t c = 0; c < source.channels.size(); ++c) {
            const tinygltf::AnimationChannel& channel = source.channels[c];
            const std::string place = "animation \"" + animation.name + "\" channel " + std::to_string(c);
            // Other targets, such as scale, leave a note and are skipped, so an animation can end
            // up with fewer channels than its source, or none.
            if (channel.target_path != "translation" && channel.target_path != "rotation") {
                data.notes.push_back(place + " animates " + channel.target_path + ", which is not played");
                continue;
            }
            // Filled apart from the animation, so a channel that fails halfway is not added to it.
            ModelData::AnimationData::Channel read;
            if (auto result = ReadChannel(model, source, channel, place, read); !result) return result;
            animation.channels.push_back(std::move(read));
        }
    }
    return Result<void>::Success();
}

Result<void> GltfMeshReader::Read(const tinygltf::Model& model, std::size_t maxVertices, ModelData& data) {
    // One budget for the whole model: it is lowered by each primitive and not reset between
    // meshes.
    std::size_t budget = maxVertices;
    data.meshes.reserve(model.meshes.size());
    for (std::size_t m = 0; m < model.meshes.size(); ++m) {
        const tinygltf::Mesh& source = model.meshes[m];
        ModelData::MeshData& mesh = data.meshes.emplace_back();
        // An unnamed mesh is called after its index, Mesh0 for the first, so that reasons and
        // notes can still point to it.
        mesh.name = source.name.empty() ? "Mesh" + std::to_string(m) : source.name;
        for (std::size_t p = 0; p < source.primitives.size(); ++p) {
            // A new reader for each primitive, because its place and first vertex belong to that
            // primitive alone; the shared mesh collects the results.
            GltfPrimitiveReader reader(model, mesh,
                                       "mesh \"" + mesh.name + "\" primitive " + std::to_string(p));
            if (auto read = reader.Read(source.primitives[p], budget, data.notes); !read) return read;
        }
    }
    return Result<void>::Success();
}
