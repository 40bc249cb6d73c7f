#pragma once
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/ui/PointerEventData.h"

template <class T>
class TypeBuilder;

class Canvas;

// Finds the graphics of its canvas under a screen point for the event system. Graphics below a
// nested canvas that has its own raycaster are left to that raycaster.
class GraphicRaycaster : public Behaviour {
public:
    bool ignoreReversedGraphics = true;  // graphics turned away from the screen take no hits

    // Appends the hits at the screen point, each with its canvas order and draw depth.
    void Raycast(Vector2 screenPoint, std::vector<RaycastResult>& results) const;
    Ref<Canvas> canvas() const;

    // The enabled raycasters, in the order they were enabled.
    static const std::vector<Ref<GraphicRaycaster>>& ActiveRaycasters();
    // Every hit of every raycaster, topmost first: higher canvas order first, then later drawn.
    static void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results);

    static void Reflect(TypeBuilder<GraphicRaycaster>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
    void OnEnable() override;
    void OnDisable() override;
};
