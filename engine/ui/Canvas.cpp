#include "engine/ui/Canvas.h"
#include "engine/ui/UiFrame.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiScreen.h"

namespace {

std::vector<Ref<Canvas>>& Registry() {
    static std::vector<Ref<Canvas>> canvases;
    return canvases;
}

}  // namespace

void Canvas::SetScaleFactor(float value) {
    if (value > 0.0f) scale = value;
}

bool Canvas::isRootCanvas() const {
    const Transform* self = Owner() != nullptr ? Owner()->TransformPtr() : nullptr;
    if (self == nullptr) return true;
    for (Transform* t = self->parent().Get(); t != nullptr; t = t->parent().Get()) {
        for (const Ref<Canvas>& other : t->gameObject()->GetComponents<Canvas>())
            if (other->isActiveAndEnabled()) return false;
    }
    return true;
}

Ref<Canvas> Canvas::rootCanvas() const {
    Ref<Canvas> root(const_cast<Canvas*>(this));
    const Transform* self = Owner() != nullptr ? Owner()->TransformPtr() : nullptr;
    if (self == nullptr) return root;
    for (Transform* t = self->parent().Get(); t != nullptr; t = t->parent().Get()) {
        for (const Ref<Canvas>& other : t->gameObject()->GetComponents<Canvas>())
            if (other->isActiveAndEnabled()) root = other;
    }
    return root;
}

int Canvas::EffectiveSortingOrder() const {
    if (overrideSorting || isRootCanvas()) return sortingOrder;
    // The nearest canvas above that sorts on its own decides.
    for (Transform* t = Owner()->TransformPtr()->parent().Get(); t != nullptr; t = t->parent().Get()) {
        for (const Ref<Canvas>& other : t->gameObject()->GetComponents<Canvas>())
            if (other->isActiveAndEnabled() && (other->overrideSorting || other->isRootCanvas()))
                return other->sortingOrder;
    }
    return sortingOrder;
}

Ref<Camera> Canvas::EventCamera() const {
    // Camera-space canvases are laid out like overlays (world space = screen pixels), so only
    // world-space canvases need their camera to map screen points.
    const Ref<Canvas> root = rootCanvas();
    if (root->renderMode != RenderMode::WorldSpace) return {};
    return root->worldCamera;
}

Ref<RectTransform> Canvas::rectTransform() const {
    return GetComponent<RectTransform>();
}

void Canvas::FitScreen() {
    if (renderMode == RenderMode::WorldSpace || !isRootCanvas()) return;
    const Ref<RectTransform> rect = rectTransform();
    if (!rect) return;
    const Vector2 screen = ScreenSize();
    const Vector2 size = screen / scale;
    // Written only when different: every write dirties the world pose of the whole tree. The
    // anchors meet in a point, so the size is the screen's whatever the parent's rectangle is
    // (stretched anchors under a parent would add the parent's size to it).
    if (rect->anchorMin() != rect->anchorMax()) {
        rect->SetAnchorMin({0.5f, 0.5f});
        rect->SetAnchorMax({0.5f, 0.5f});
    }
    if (rect->pivot() != Vector2(0.5f, 0.5f)) rect->SetPivot({0.5f, 0.5f});
    if (rect->sizeDelta() != size) rect->SetSizeDelta(size);
    const Vector3 centre(screen.x * 0.5f, screen.y * 0.5f, 0.0f);
    if (rect->localPosition() != centre) rect->SetLocalPosition(centre);
    const Vector3 scale3(scale, scale, scale);
    if (rect->localScale() != scale3) rect->SetLocalScale(scale3);
    if (rect->localRotation() != Quaternion::identity) rect->SetLocalRotation(Quaternion::identity);
}

const std::vector<Ref<Canvas>>& Canvas::ActiveCanvases() {
    auto& canvases = Registry();
    std::erase_if(canvases, [](const Ref<Canvas>& c) { return !c; });
    return canvases;
}

Vector2 Canvas::ScreenSize() {
    return UiScreen::Size();
}
float Canvas::ScreenDpi() {
    return UiScreen::Dpi();
}

void Canvas::Awake() {
    SetFrameSteps(FrameSteps::None);
    // A canvas needs a rectangle; adding one replaces the plain transform in place.
    if (!GetComponent<RectTransform>() && Owner() != nullptr) Owner()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    UiFrame::EnsureInstalled();
    auto& canvases = Registry();
    const Ref<Canvas> self(this);
    if (std::find(canvases.begin(), canvases.end(), self) == canvases.end()) canvases.push_back(self);
    FitScreen();
}

void Canvas::OnDisable() {
    auto& canvases = Registry();
    const Ref<Canvas> self(this);
    std::erase_if(canvases, [&](const Ref<Canvas>& c) { return !c || c == self; });
}

void Canvas::Reflect(TypeBuilder<Canvas>& type) {
    type.Base<Behaviour>()
        .Field("renderMode", &Canvas::renderMode)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("planeDistance", &Canvas::planeDistance)
        .Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit)
        .Property("scaleFactor", &Canvas::scaleFactor, &Canvas::SetScaleFactor);
}
