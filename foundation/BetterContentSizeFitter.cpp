/*
 * Resizes a rectangle to fit its children when Fit is called. Fit picks the axes, and each axis
 * pass walks the counted children in sibling order, carrying the previous child's size along to
 * work out the gap before the next one. Only the size delta of the fitted axis changes.
 */
#include "foundation/BetterContentSizeFitter.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/LayoutUtility.h"

namespace Orvex {

namespace {

// The children's rectangles that take part, in order.
std::vector<Ref<RectTransform>> CountedChildren(const Transform& parent) {
    std::vector<Ref<RectTransform>> counted;
    for (int i = 0; i < parent.childCount(); ++i) {
        const Ref<RectTransform> child = RefCast<RectTransform>(parent.GetChild(i));
        // A child without a RectTransform makes the cast come back empty and is left out, so it
        // adds neither size nor gap.
        if (child && !LayoutUtility::IgnoresLayout(*child->gameObject())) counted.push_back(child);
    }
    return counted;
}

}  // namespace

Ref<RectTransform> BetterContentSizeFitter::OwnRect() {
    if (!rectTransform) rectTransform = GetComponent<RectTransform>();
    return rectTransform;
}

void BetterContentSizeFitter::Fit() {
    if (fitDirection == FitDirection::Horizontal || fitDirection == FitDirection::Both) FitHorizontal();
    if (fitDirection == FitDirection::Vertical || fitDirection == FitDirection::Both) FitVertical();
    // Raised even when fitDirection is Any, which fits neither axis.
    onFit.Invoke();
}

void BetterContentSizeFitter::FitHorizontal() {
    const Ref<RectTransform> own = OwnRect();
    if (!own) return;
    _totalWidth = 0;
    _lastWidth = 0;
    for (const Ref<RectTransform>& child : CountedChildren(*own)) {
        _width = child->rect().width;
        _xPos = child->anchoredPosition().x;
        // For children at x 0 (width 100) and x 120 (width 50), the gaps are 0 - 0 = 0 and 120 -
        // 100 = 20, so the total is 100 + 20 + 50 = 170.
        _spaceBetweenX = std::abs(_xPos) - std::abs(_lastWidth);
        _totalWidth += _spaceBetweenX + _width;
        _lastWidth = _width;
    }
    own->SetSizeDelta({_totalWidth, own->sizeDelta().y});
}

void BetterContentSizeFitter::FitVertical() {
    const Ref<RectTransform> own = OwnRect();
    if (!own) return;
    _totalHeight = 0;
    _lastHeight = 0;
    for (const Ref<RectTransform>& child : CountedChildren(*own)) {
        _height = child->rect().height;
        _yPos = child->anchoredPosition().y;
        // The absolute value lets children placed downwards, at negative y, count by their
        // distance: -120 after a height of 100 gives a gap of 20.
        _spaceBetweenY = std::abs(_yPos) - std::abs(_lastHeight);
        _totalHeight += _spaceBetweenY + _height;
        _lastHeight = _height;
    }
    own->SetSizeDelta({own->sizeDelta().x, _totalHeight});
}

void BetterContentSizeFitter::Reflect(TypeBuilder<BetterContentSizeFitter>& type) {
    type.Base<Behaviour>()
        .Field("fitDirection", &BetterContentSizeFitter::fitDirection)
        .Field("onFit", &BetterContentSizeFitter::onFit)
        .Method("Fit", &BetterContentSizeFitter::Fit);
}

}  // namespace Orvex
