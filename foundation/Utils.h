#pragma once
#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/SystemRandom.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Coroutine.h"
#include "engine/scene/Event.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Ref.h"
#include "foundation/UtilsWait.h"

class Behaviour;
class Canvas;
class Component;
class GameObject;
class Material;
class MemberInfo;
class Texture2D;
class Transform;
class TypeInfo;

namespace Orvex {

// The static helper set every subsystem uses. Main thread only; the caches only grow.
//
// Contents:
//   - delayed and repeating actions as routines (WaitAndDo) and the shared wait objects
//   - pooled number texts and cleaned / case-converted texts
//   - layer, angle and range arithmetic, easing curves, shuffle, GUID text
//   - object-tree and material helpers, texture resize
//   - component attach by registered class name with field values given as text
//   - the snackbar queue (implemented in Snackbar.cpp)
class Utils {
public:
    // Unit factors.
    static constexpr float MPH_TO_KMH = 1.609344f;
    static constexpr float KMH_TO_MPH = 0.6213712f;
    static constexpr float KMH_TO_MS = 0.2777778f;
    static constexpr float MS_TO_KMH = 3.6f;
    static constexpr float MS_TO_MPH = 2.2369363f;

    enum class Easings {
        Linear = 0,
        EaseInSine = 1,
        EaseOutSine = 2,
        EaseInCubic = 3,
        EaseOutCubic = 4,  // the symmetric in-out cubic curve
        EaseInCirc = 5,
        EaseOutCirc = 6,
        EaseInExpo = 7,
        EaseOutExpo = 8,
        EaseInBack = 9,
        EaseOutBack = 10,
    };
    enum class RotationRange { Negative180ToPlus180 = 0, ZeroTo360 = 1 };
    // Switches of the world builder's configuration; nothing here reads them.
    enum class EngineBool { Undefined = 0, False = 1, True = 2 };
    enum class EngineShadow { Undefined = 0, Off = 1, On = 2, TwoSided = 3, ShadowsOnly = 4 };
    enum class EngineColliders {
        Undefined = 0,
        Mesh = 1,
        Convex_Mesh = 2,
        Convex_Mesh_Trigger = 3,
        Box = 4,
        Box_Trigger = 5,
        Sphere = 6,
        Sphere_Trigger = 7,
        None = 8,
    };
    enum class EngineAxis { Undefined = 0, X = 1, Y = 2, Z = 3, W = 4 };

    // A field (possibly a dotted path) and its value as text, for AddScript.
    struct ScriptPropertyData {
        std::string name;
        std::string value;
    };

    // A public field found by GetFieldInfo: the members from the component down to the field.
    struct FieldInfo {
        const TypeInfo* type = nullptr;               // the component's registered type
        std::vector<const MemberInfo*> path;          // outermost first; empty when not found
        std::vector<const TypeInfo*> declaringTypes;  // the type declaring each member of `path`
        explicit operator bool() const { return !path.empty(); }
    };

    using StopAction = std::function<void()>;
    using PlainAction = std::function<void()>;
    using StoppableAction = std::function<void(const StopAction& stop)>;

    // ---- Waits -------------------------------------------------------------------------------
    // Delayed and repeating actions, run by the caller with StartCoroutine.
    // - Every wait step uses GetWaitType(waitEndOfFrame, waitSeconds); waitEndOfFrame defaults to
    //   true, so seconds-based waiting needs waitEndOfFrame = false.
    // - Not repeating: wait then act, or (waitAfterAction) act then wait.
    // - Repeating: counts nominal seconds, one waitSeconds per pass, and ends once the count is
    //   above repeatUntilSeconds (0: never) or the stop action was called. A missing action is
    //   skipped but the timing goes on.
    // - The plain form cannot stop itself.
    static Coroutine WaitAndDo(PlainAction action, bool waitEndOfFrame = true, float waitSeconds = 0.0f,
                               bool repeating = false, float repeatUntilSeconds = 0.0f,
                               bool waitAfterAction = false);
    static Coroutine WaitAndDo(StoppableAction action, bool waitEndOfFrame = true, float waitSeconds = 0.0f,
                               bool repeating = false, float repeatUntilSeconds = 0.0f,
                               bool waitAfterAction = false);
    // The shared end-of-frame wait; none (next frame) when waitSeconds < 0; else the pooled wait.
    static WaitRef GetWaitType(bool waitEndOfFrame = true, float waitSeconds = 0.0f);
    // One shared wait object per exact duration, kept for the life of the program.
    static const WaitRef& GetWaitFromPool(float waitSeconds = 0.0f);
    static const WaitRef& waitFrameEnd();
    static const WaitRef& waitFixedUpdate();

    // ---- Texts -------------------------------------------------------------------------------
    // The same text object for the same number every time. With isTime, numbers up to 9 get a
    // leading zero ("05"). The first text stored for a value (customText if given) stays.
    static const std::string& GetStringFromPool(float number, bool isTime = false,
                                                std::optional<std::string_view> customText = std::nullopt);
    // Removes "(Clone)", trims, removes characters invalid in file names and paths and, unless
    // allowNumbers, every digit and hyphen. Memoised per allowNumbers value.
    static const std::string& SanitizeText(const std::string& text, bool allowNumbers = true);
    // "camelCase" -> "Camel Case". An empty text is returned as it is.
    static const std::string& CamelCaseToTitleCase(const std::string& text);
    // "HUDText" -> "h_u_d_text": every capital opens a word. An empty text is returned as it is.
    static const std::string& PascalCaseToSnakeCase(const std::string& text);

    // ---- Arithmetic ----------------------------------------------------------------------------
    // True when bit (layer modulo 32) is set in the mask.
    static bool ContainsLayer(LayerMask mask, int layer);
    static float ScaleRange(float currentValue, float oldMinValue, float oldMaxValue, float newMinValue,
                            float newMaxValue);
    static float FixRotationDegrees(float degrees,
                                    RotationRange rotationRange = RotationRange::Negative180ToPlus180);
    // The eased value of the input clamped to 0..1; unknown members are linear. 32-bit floats.
    static float Easing(float input, Easings easingMethod);
    // In-place shuffle; the default seed draws a seed from the shared generator.
    template <class List>
    static void Shuffle(List& list, int seed = INT_MAX);
    // A new random GUID: 36 characters, lower-case hex in groups 8-4-4-4-12.
    static std::string RandomGUID();
    // True unless the platform reports the network as not reachable.
    static bool IsConnectedToInternet();

    // The shared generator other subsystems draw from.
    static SystemRandom& systemRandom();
    // An empty layer mask.
    static constexpr LayerMask clearLayerMask{0};
    // The NUL character and "/": invalid in file names and paths on this platform.
    static std::string_view unsafeCharacters() { return std::string_view("\0/", 2); }

    // ---- Events --------------------------------------------------------------------------------
    // Adds target's method unless a scene-data listener of the event already targets that object.
    template <class T>
    static void AddListenerOnce(Event<>& event, T* target, void (T::*method)());

    // ---- Object tree and materials -------------------------------------------------------------
    // Appends the descendants of child depth-first, pre-order; a child named in ignoreNames is
    // skipped with its subtree. The list is not cleared.
    static void GetChildrenRecursively(std::vector<Ref<Transform>>& list, Ref<Transform> child,
                                       const std::vector<std::string>* ignoreNames = nullptr);
    // Gives every renderer under target (included) one shared copy, per source material that is a
    // key of `materials`, named "<name> (Instance)"; the copies are stored as the map's values.
    static void GetInstancedMaterials(std::unordered_map<Ref<Material>, Ref<Material>>& materials,
                                      Ref<GameObject> target);
    // A new texture of targetX x targetY with the source stretched over it (bilinear).
    static Ref<Texture2D> TextureResizer(Ref<Texture2D> texture2D, int targetX, int targetY);

    // ---- Component attach by name (through the reflection registry) ----------------------------
    // The registered type with that full name ("Orvex.GameManager"), or null.
    static const TypeInfo* GetTypeByName(std::string_view fullName);
    // Adds a component of the named registered class and sets the given fields from text.
    // An unknown class logs "Class not found: <name>"; a field that is missing or whose text does
    // not convert is skipped. Returns the new component (empty when none was added).
    static Ref<Component> AddScript(Ref<GameObject> target, std::string_view className,
                                    const std::vector<ScriptPropertyData>* properties = nullptr);
    // The public field of that (dotted) name of a registered type; empty when any part is missing.
    static FieldInfo GetFieldInfo(const TypeInfo& type, std::string_view name);
    // Sets the field on the component from text (enums by member name or number). False when the
    // field is empty or the text does not convert; the component is then unchanged.
    static bool SetFieldValue(Ref<Component> fieldHolder, const FieldInfo& field, std::string_view value);

    // ---- Snackbar (Snackbar.cpp) -----------------------------------------------------------------
    // Queues a short message bar: one at a time in the order asked, a text already waiting or
    // showing is dropped. Colours are colour texts. `instance` is the asking component; bars run on
    // a process-wide host so that a caller going away never stops the queue.
    static void ShowSnackbar(Ref<Behaviour> instance, Ref<Canvas> UICanvas, const std::string& text,
                             std::optional<Vector3> endPosition = std::nullopt,
                             std::string_view barColor = "#000", std::string_view textColor = "#FFF",
                             float upOrDownDistance = 40.0f, float lerpDuration = 0.2f, float waitTime = 3.0f,
                             float opacity = 1.0f);
    // Empties the snackbar queue (and ends a bar being shown).
    static void Initialize();
};

template <class List>
void Utils::Shuffle(List& list, int seed) {
    if (seed == INT_MAX) seed = systemRandom().Next();
    SystemRandom random(seed);
    auto n = static_cast<int>(list.size());
    while (n > 1) {
        const int k = random.Next(n);
        --n;
        using std::swap;
        swap(list[k], list[n]);
    }
}

template <class T>
void Utils::AddListenerOnce(Event<>& event, T* target, void (T::*method)()) {
    if (target == nullptr || method == nullptr) return;
    const Ref<Object> self(static_cast<Object*>(target));
    for (std::size_t i = 0; i < event.PersistentCount(); ++i)
        if (event.PersistentTarget(i) == self) return;
    event.AddListener(target, method);
}

}  // namespace Orvex
