#pragma once

// The interfaces of the layout system.
//
// - ILayoutElement: a component that tells layout groups what size its object wants. The
//   Calculate steps run children first, before the sizes are read.
// - ILayoutController: a component that sets rectangles during a rebuild, horizontal pass first.
//   ILayoutSelfController sets its own object's rectangle and runs before the groups of that
//   object; ILayoutGroup sets its children.
// - ILayoutIgnorer: an object whose ignore flag takes it out of its parent group.
// A size of -1 means "no opinion"; the highest priority with an opinion wins.

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return -1.0f; }
    virtual float preferredWidth() const { return -1.0f; }
    virtual float flexibleWidth() const { return -1.0f; }
    virtual float minHeight() const { return -1.0f; }
    virtual float preferredHeight() const { return -1.0f; }
    virtual float flexibleHeight() const { return -1.0f; }
    virtual int layoutPriority() const { return 0; }
};

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

class ILayoutGroup : public ILayoutController {};
class ILayoutSelfController : public ILayoutController {};

class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

class Camera;
struct Vector2;
template <class T>
class Ref;

// A component that can refuse pointer hits at some screen points of its object and below
// (masks clip hits to their rectangle).
class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Ref<Camera>& eventCamera) const = 0;
};
