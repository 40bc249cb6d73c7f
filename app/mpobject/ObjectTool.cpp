/*
 * Produces three text reports on networked objects: the effective settings, the statistics record,
 * and a blend followed frame by frame. Spec and Stats load a scene and look their objects up by
 * path, while Blend creates the objects it needs. Stats runs a SyncLayer and decodes the packet it
 * queued, so its output is what a receiver would read. A failure comes back as a Result with a
 * message in place of any report.
 */
#include "ObjectTool.h"

#include "engine/core/Invariant.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "multiplayer/sync/NetworkObject.h"
#include "multiplayer/sync/NetworkObjectConfig.h"
#include "multiplayer/sync/SyncLayer.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/NetworkPackage.h"

#include <memory>
#include <sstream>

namespace MpObject {
namespace {

using namespace Orvex::MP;

std::string VectorText(Vector3 v) {
    return "(" + Invariant::ToString(v.x) + ", " + Invariant::ToString(v.y) + ", " +
           Invariant::ToString(v.z) + ")";
}

// The object at a hierarchy path below the loaded roots, inactive ones included.
Ref<GameObject> FindPath(const std::vector<Ref<GameObject>>& roots, const std::string& path) {
    // "Truck/Body" splits into the root name "Truck" and the rest "Body". Roots that share the
    // name are tried in turn until one has the rest below it.
    const auto slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (const Ref<GameObject>& root : roots) {
        if (!root || root->name() != first) continue;
        if (slash == std::string::npos) return root;
        if (const Ref<Transform> found = root->transform()->Find(path.substr(slash + 1)))
            return found->gameObject();
    }
    return {};
}

Result<std::vector<Ref<GameObject>>> Load(const nlohmann::json& scene) {
    const SceneDataResult result = SceneData::LoadScene(scene, "mpobject");
    // Roots are handed on only when the loader reports success; otherwise its error text becomes
    // the failure of the calling report.
    if (!result.Ok()) return Result<std::vector<Ref<GameObject>>>::Failure(result.ErrorText());
    return Result<std::vector<Ref<GameObject>>>::Success(result.roots);
}

// The library component: the scene's, or a new one; the local player is accepted with server id 1.
Ref<MultiPlayer> Library(const std::vector<Ref<GameObject>>& roots) {
    Ref<MultiPlayer> mp;
    for (const Ref<GameObject>& root : roots) {
        // The condition assigns and tests at once: mp keeps the first component found, or is null
        // after the last root, in which case one is created below.
        if (root && (mp = root->GetComponentInChildren<MultiPlayer>(true))) break;
    }
    if (!mp) mp = GameObject::Create("Multiplayer")->AddComponent<MultiPlayer>();
    mp->networkInfo.playerReady = true;
    mp->playerInfo.playerServerId = 1;
    return mp;
}

}  // namespace

Result<std::string> Spec(const nlohmann::json& scene, const std::string& path) {
    const auto roots = Load(scene);
    if (!roots) return Result<std::string>::Failure(roots.Error());
    const Ref<GameObject> object = FindPath(roots.Value(), path);
    if (!object) return Result<std::string>::Failure("no object at \"" + path + "\"");
    const Ref<NetworkObject> component = object->GetComponent<NetworkObject>();
    if (!component) return Result<std::string>::Failure("\"" + path + "\" has no Orvex.MP.NetworkObject");
    const NetworkObjectSpecs& specs = *component->specs;
    std::ostringstream out;
    const Ref<NetworkObjectConfig> config = component->config();
    // A null config means the object is connected to no shared settings, which prints as "none".
    out << "connectedSpecs = "
        << (config ? "config \"" + config->gameObject()->name() + "\"" : std::string("none")) << "\n";
    // Each setting carries its own name and text function, so a setting added to the copy order
    // shows up here without a change to this loop.
    for (const NetworkObjectSpecs::Setting* setting : NetworkObjectSpecs::CopyOrder()) {
        out << setting->name << " = " << setting->text(specs) << "\n";
    }
    return Result<std::string>::Success(out.str());
}

// The order of steps matters: attach the layer, apply the shifts, register the objects, and only
// then open the packet and send.
Result<std::string> Stats(const nlohmann::json& scene, const StatsOptions& options) {
    const auto roots = Load(scene);
    if (!roots) return Result<std::string>::Failure(roots.Error());
    const Ref<MultiPlayer> mp = Library(roots.Value());
    const auto layer = std::make_shared<SyncLayer>(mp);
    mp->AttachSync(layer);
    mp->serverSendStatsSensitive = options.floatForm;
    // The shifts run one after another before any object is registered; their combined effect
    // appears in the FloatingOriginClient line of the output.
    for (const Vector3& shift : options.shifts) layer->FloatingOriginSet(shift.x, shift.y, shift.z);
    for (const ReadyObject& ready : options.ready) {
        const Ref<GameObject> object = FindPath(roots.Value(), ready.path);
        if (!object) return Result<std::string>::Failure("no object at \"" + ready.path + "\"");
        const Ref<NetworkObject> component = object->GetComponent<NetworkObject>();
        if (!component)
            return Result<std::string>::Failure("\"" + ready.path + "\" has no Orvex.MP.NetworkObject");
        component->ready = true;
        component->objectServerId = ready.serverId;
        // Id 1 is the one Library gave the local player, so this makes the local player the owner.
        // Objects with another ownership setting keep the playerServerId they had.
        if (component->specs->whoIsTheOwner() == WhoIsTheOwner::Owned) component->playerServerId = 1;
        layer->Register(component);
        // Ties the server's id to the local instance id, so the object is known under both.
        layer->MapServerId(ready.serverId, component->instanceId);
    }
    // Opened after the registrations, so that the packet read back below holds what
    // SendServerStats queues.
    mp->tcpNetworkPackage->CommandBegin();
    layer->SendServerStats(options.camera, options.objectServerId, nullptr);

    // Read back what was queued, as the server would.
    const auto packet = mp->tcpNetworkPackage->CommandFinish(false);
    // The reader works on a copy that this function owns, which stays valid for the whole parse
    // loop.
    const std::vector<std::uint8_t> bytes(packet.begin(), packet.end());
    NetworkPackage reader;
    std::ostringstream out;
    out << "FloatingOriginClient " << VectorText(mp->FloatingOriginClient) << "\n";
    // With an empty packet the report is just the origin line, and that still counts as success.
    if (!bytes.empty() && reader.ReceiveBegin(bytes)) {
        while (reader.ReceiveParse(false)) {
            if (reader.Receive_Command != "Stats") continue;
            out << "Stats object id " << reader.Receive_ObjectId << "\n";
            // The held type tells the form: integers for fixed point, floats when floatForm was
            // set.
            if (const auto* ints = std::get_if<std::vector<std::int32_t>>(&reader.Receive_Data)) {
                for (const std::int32_t v : *ints) out << v << "\n";
            } else if (const auto* floats = std::get_if<std::vector<float>>(&reader.Receive_Data)) {
                for (const float v : *floats) out << Invariant::ToString(v) << "\n";
            }
        }
    }
    return Result<std::string>::Success(out.str());
}

Result<std::string> Blend(const BlendOptions& options) {
    const Ref<MultiPlayer> mp = GameObject::Create("Multiplayer")->AddComponent<MultiPlayer>();
    mp->networkInfo.playerReady = true;
    mp->playerInfo.playerServerId = 1;
    mp->FloatingOriginClient = options.floatingOrigin;
    const Ref<GameObject> object = GameObject::Create("Remote");
    const Ref<NetworkObject> component = object->AddComponent<NetworkObject>();
    component->playerServerId = 2;  // another player's object: this device blends it
    NetworkObjectSpecs& specs = *component->specs;

    // The pointers start on the position fields and are moved for the other channels, so the
    // set-up and the frame loop below are written once for all three.
    std::int32_t* latency = &component->positionLastLatency;
    float* t = &component->positionLerp;
    std::int32_t* divider = &component->positionLerpDivider;
    Vector3 *prev = &component->positionPrev, *next = &component->positionNext;
    // An empty mode counts as already known, so the name searches are skipped and the channel
    // keeps its default mode.
    bool known = options.mode.empty();
    if (options.channel == "position") {
        specs.syncPosition(true);
        // Finds the mode by comparing the names of values 0 to 4. An enumerator of 5 or above
        // would need a higher bound here and in the loop for the other channels.
        for (int i = 0; i < 5 && !known; ++i) {
            const auto mode = static_cast<NetworkObjectPositionMovement>(i);
            if (options.mode == NameOf(mode)) specs.syncPositionLerp(mode), known = true;
        }
    } else if (options.channel == "rotation" || options.channel == "scale") {
        const bool rotation = options.channel == "rotation";
        rotation ? specs.syncRotation(true) : specs.syncScale(true);
        latency = rotation ? &component->rotationLastLatency : &component->scaleLastLatency;
        t = rotation ? &component->rotationLerp : &component->scaleLerp;
        divider = rotation ? &component->rotationLerpDivider : &component->scaleLerpDivider;
        prev = rotation ? &component->rotationPrev : &component->scalePrev;
        next = rotation ? &component->rotationNext : &component->scaleNext;
        // Rotation and scale share this search, which compares rotation names and then casts the
        // same index to the channel's own enumeration. Both enumerations must therefore keep the
        // same names at the same values.
        for (int i = 0; i < 5 && !known; ++i) {
            if (options.mode != NameOf(static_cast<NetworkObjectRotationLerp>(i))) continue;
            if (rotation) {
                specs.syncRotationLerp(static_cast<NetworkObjectRotationLerp>(i));
            } else {
                specs.syncScaleLerp(static_cast<NetworkObjectScaleLerp>(i));
            }
            known = true;
        }
    } else {
        return Result<std::string>::Failure("channel is position, rotation or scale, not \"" +
                                            options.channel + "\"");
    }
    if (!known)
        return Result<std::string>::Failure("no mode \"" + options.mode + "\" for the " + options.channel);

    // A received value: latency, previous and next, t = 0 (-999 for -1) and d = 1.
    *latency = options.latencyMs;
    *t = options.latencyMs == -1 ? -999.0f : 0.0f;
    *divider = 1;
    *prev = options.from;
    *next = options.to;
    std::ostringstream out;
    // Integer division: 40 ms gives 25 and 30 ms gives 33. A latency of 0 or -1 prints 0, and the
    // test also keeps zero out of the divisor.
    out << "k = " << (options.latencyMs > 0 ? 1000 / options.latencyMs : 0) << "\n";
    Transform& transform = *object->transform();
    for (int frame = 1; frame <= options.frames; ++frame) {
        // t points into the component that BlendStep works on, so the value used by this frame has
        // to be saved before the step.
        const float before = *t;
        component->BlendStep(*mp, options.frameTime);
        out << "frame " << frame << " t " << Invariant::ToString(before) << " -> " << Invariant::ToString(*t)
            << " d " << *divider << " ";
        if (options.channel == "position") {
            out << "position " << VectorText(transform.position());
        } else if (options.channel == "rotation") {
            out << "rotation " << VectorText(transform.eulerAngles());
        } else {
            out << "scale " << VectorText(transform.localScale());
        }
        out << "\n";
    }
    // transform refers into this object, so it is destroyed only after the last frame has been
    // printed.
    Object::DestroyImmediate(object);
    Object::DestroyImmediate(mp->gameObject());
    return Result<std::string>::Success(out.str());
}

}  // namespace MpObject
