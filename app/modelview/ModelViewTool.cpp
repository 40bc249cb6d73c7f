/*
 * Runs the modelview command line and returns its exit code: 0 when done, 1 when a file or the
 * picture failed, 2 for a usage mistake. Run picks the command from the first argument; info and
 * check read files through GltfReader, while shot only parses its options and leaves reading and
 * drawing to ModelViewShot::Take. Reports go to out and mistakes to err, except that check writes
 * the reasons for refused files to out, among its other results. Whatever the command was, the
 * engine is reset before Run returns its code.
 */
#include "ModelViewTool.h"

#include <cstdlib>
#include <optional>

#include "ModelViewShot.h"
#include "engine/assets/GltfReader.h"
#include "engine/core/Invariant.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Model.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Engine.h"

namespace {

constexpr const char* Usage =
    "usage: modelview info FILE\n"
    "       modelview check FILE...\n"
    "       modelview shot FILE --out PNG [--yaw DEGREES] [--pitch DEGREES]\n"
    "Reads glTF 2.0 model files (.glb, or .gltf with its buffers beside it). info prints the nodes,\n"
    "meshes, vertex and triangle counts, materials and bounds; check prints \"FILE: ok\" or the reason\n"
    "a file is refused, and exits 1 when any is; shot draws the model lit on a grey ground, the\n"
    "camera framing its bounds and looking along the heading --yaw (0: along +z, at the model's back;\n"
    "default 150, its front left) and --pitch degrees down (default 20), and needs a display.\n";

std::string Vector(Vector3 v) {
    return "(" + Invariant::ToString(v.x) + ", " + Invariant::ToString(v.y) + ", " +
           Invariant::ToString(v.z) + ")";
}

std::string ColourText(Color c) {
    return "(" + Invariant::ToString(c.r) + ", " + Invariant::ToString(c.g) + ", " +
           Invariant::ToString(c.b) + ", " + Invariant::ToString(c.a) + ")";
}

// Tests from the highest queue down: 2000 and below is opaque, 2001 to 2999 cut-out, 3000 and
// above transparent. 2450 fails the first test, passes the second and prints "cut-out".
std::string QueueName(int queue) {
    if (queue >= 3000) return "transparent";
    if (queue > 2000) return "cut-out";
    return "opaque";
}

void PrintInfo(const Model& model, std::ostream& out) {
    out << "nodes: " << model.nodes().size() << "\n";
    for (const Model::Node& node : model.nodes()) {
        out << "  " << node.path << "  position " << Vector(node.localPosition);
        // A negative index marks a node without a mesh. The test must come before the cast, which
        // would turn -1 into a huge index.
        if (node.mesh >= 0) out << "  mesh \"" << model.meshes()[std::size_t(node.mesh)]->name() << "\"";
        out << "\n";
    }
    std::size_t vertices = 0, triangles = 0;
    out << "meshes: " << model.meshes().size() << "\n";
    for (const Ref<Mesh>& mesh : model.meshes()) {
        // The triangle list is flat, three vertex indices to a triangle: 36 indices make 12
        // triangles.
        const std::size_t count = mesh->triangles().size() / 3;
        // Totals are summed over the meshes, not the nodes, so a mesh that two nodes share counts
        // once.
        vertices += std::size_t(mesh->vertexCount()), triangles += count;
        out << "  \"" << mesh->name() << "\": " << mesh->vertexCount() << " vertices, " << count
            << " triangles, " << mesh->subMeshCount() << " sub-meshes\n";
    }
    out << "materials: " << model.materials().size() << "\n";
    for (const Ref<Material>& material : model.materials()) {
        // The texture may be empty, which prints as "none"; its name is read only when there is
        // one.
        const Ref<Texture> texture = material->GetTexture("_MainTex");
        out << "  \"" << material->name() << "\": colour " << ColourText(material->GetColor("_Color"))
            << ", texture " << (texture ? "\"" + texture->name() + "\"" : std::string("none")) << ", "
            << QueueName(material->renderQueue()) << ", "
            << (material->GetInt("_Cull") == 0 ? "double" : "single") << "-sided\n";
    }
    const Bounds box = model.bounds();
    out << "vertices: " << vertices << "\ntriangles: " << triangles << "\n";
    // The extents are half the size of the box: a centre of 1 with extents of 2 on an axis prints
    // -1 and 3.
    out << "bounds: min " << Vector(box.center - box.extents) << " max " << Vector(box.center + box.extents)
        << "\n";
}

// Takes the text only when strtof used all of it: "12.5" gives 12.5, but "12x" stops at the x and
// gives nothing. Empty text needs its own test, since there the end pointer already stands on the
// terminator.
std::optional<float> Number(const std::string& text) {
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (text.empty() || *end != '\0') return std::nullopt;
    return value;
}

int Info(const std::string& file, std::ostream& out, std::ostream& err) {
    auto data = GltfReader::ReadFile(file);
    if (!data) {
        err << file << ": " << data.Error() << "\n";
        return 1;
    }
    // The data is moved into the model, so it must not be read after this line.
    const auto model = Model::FromData(std::move(data).Value(), file, file);
    out << "file: " << file << "\n";
    PrintInfo(*model, out);
    return 0;
}

// Goes on after a refused file so that every file gets its line; once set to 1, the code is not
// put back by a later good file.
int Check(const std::vector<std::string>& files, std::ostream& out) {
    int code = 0;
    for (const std::string& file : files) {
        const auto data = GltfReader::ReadFile(file);
        if (data) {
            out << file << ": ok (" << data.Value().nodes.size() << " nodes, " << data.Value().VertexCount()
                << " vertices, " << data.Value().TriangleCount() << " triangles)\n";
        } else {
            out << file << ": " << data.Error() << "\n";
            code = 1;
        }
    }
    return code;
}

// Gets the whole command line: the command at 0, the model file at 1, options from 2 on. A
// repeated option overwrites the earlier value.
int Shot(const std::vector<std::string>& arguments, std::ostream& err) {
    ModelViewShot::View view;
    std::string out;
    for (std::size_t i = 2; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Every option of shot takes a value, so this can be tested before the name is looked at.
        if (i + 1 >= arguments.size()) {
            err << "modelview: " << option << " needs a value\n" << Usage;
            return 2;
        }
        const std::string& value = arguments[++i];
        if (option == "--out") {
            out = value;
        } else if (option == "--yaw" || option == "--pitch") {
            const auto number = Number(value);
            if (!number) {
                err << "modelview: " << option << " takes a number of degrees, not \"" << value << "\"\n";
                return 2;
            }
            (option == "--yaw" ? view.yawDegrees : view.pitchDegrees) = *number;
        } else {
            err << "modelview: unknown option " << option << "\n" << Usage;
            return 2;
        }
    }
    if (out.empty()) {
        err << "modelview: shot needs --out PNG\n" << Usage;
        return 2;
    }
    return ModelViewShot::Take(arguments[1], view, out, err) ? 0 : 1;
}

}  // namespace

int ModelViewTool::Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    // Help that was asked for goes to out with code 0; a bare command prints the same text on err
    // and gives 2.
    if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "-h") {
        (arguments.empty() ? err : out) << Usage;
        return arguments.empty() ? 2 : 0;
    }
    const std::string& command = arguments[0];
    // Stays 2 when no command matches; a command that runs replaces it.
    int code = 2;
    if (command == "info" && arguments.size() == 2) {
        code = Info(arguments[1], out, err);
    } else if (command == "check" && arguments.size() >= 2) {
        code = Check(std::vector<std::string>(arguments.begin() + 1, arguments.end()), out);
    } else if (command == "shot" && arguments.size() >= 2) {
        code = Shot(arguments, err);
    } else {
        err << "modelview: unknown command or missing file\n" << Usage;
    }
    Engine::Reset();  // frees what the command built, so runs inside one process start clean
    return code;
}
