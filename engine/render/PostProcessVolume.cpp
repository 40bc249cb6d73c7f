/*
 * Blends the enabled volumes into one set of bloom and colour values for drawing. Blended()
 * gathers and sorts the volumes on each call and keeps nothing between calls, so edits to a volume
 * show in the next result. Changes() then tells whether that result would alter the picture at
 * all.
 */
#include "engine/render/PostProcessVolume.h"

#include <algorithm>
#include <vector>

#include "engine/scene/Find.h"
#include "engine/scene/Reflection.h"

void Bloom::Reflect(TypeBuilder<Bloom>& type) {
    type.Field("active", &Bloom::active)
        .Field("intensity", &Bloom::intensity)
        .Field("scatter", &Bloom::scatter)
        .Field("threshold", &Bloom::threshold)
        .Field("tint", &Bloom::tint);
}

void ColorAdjustments::Reflect(TypeBuilder<ColorAdjustments>& type) {
    type.Field("active", &ColorAdjustments::active)
        .Field("postExposure", &ColorAdjustments::postExposure)
        .Field("contrast", &ColorAdjustments::contrast)
        .Field("saturation", &ColorAdjustments::saturation)
        .Field("colorFilter", &ColorAdjustments::colorFilter);
}

// Bloom counts by its intensity alone, since its threshold, scatter and tint have no effect at
// intensity 0. The filter's alpha is not compared. Exact float comparison works because values
// that no volume touched still hold their defaults.
bool PostProcessValues::Changes() const {
    const ColorAdjustments& c = colorAdjustments;
    const bool adjusts = c.postExposure != 0.0f || c.contrast != 0.0f || c.saturation != 0.0f ||
                         c.colorFilter.r != 1.0f || c.colorFilter.g != 1.0f || c.colorFilter.b != 1.0f;
    return bloom.intensity > 0.0f || adjusts;
}

PostProcessValues PostProcessVolume::Blended() {
    std::vector<Ref<PostProcessVolume>> volumes;
    for (const Ref<PostProcessVolume>& v : FindObjectsOfType<PostProcessVolume>())
        if (v && v->isActiveAndEnabled()) volumes.push_back(v);
    // A stable sort keeps volumes of equal priority in the order they were found, and the later
    // one has the last word.
    std::stable_sort(volumes.begin(), volumes.end(),
                     [](const auto& a, const auto& b) { return a->priority < b->priority; });
    PostProcessValues values;
    // Bloom starts from the neutral intensity 0 with the first volume's other settings.
    bool bloomSeen = false;
    for (const Ref<PostProcessVolume>& v : volumes) {
        // A weight of 1 replaces what lower priorities left, and 0 leaves it as it was; clamping
        // stops a weight such as 1.5 from overshooting the volume's own value.
        const float w = std::clamp(v->weight, 0.0f, 1.0f);
        const Bloom& b = v->bloom;
        if (b.active) {
            // The first active bloom hands over its threshold and scatter whole, so a low weight
            // fades the glow's strength without mixing in the default 0.9 and 0.7.
            if (!bloomSeen) values.bloom.threshold = b.threshold, values.bloom.scatter = b.scatter;
            bloomSeen = true;
            Bloom& out = values.bloom;
            // From 0, a volume of intensity 2 at weight 0.5 gives 1; a second of intensity 4 at
            // weight 0.25 then gives 1 + 3 * 0.25 = 1.75.
            out.intensity += (b.intensity - out.intensity) * w;
            out.threshold += (b.threshold - out.threshold) * w;
            out.scatter += (b.scatter - out.scatter) * w;
            out.tint = Color::Lerp(out.tint, b.tint, w);
        }
        const ColorAdjustments& c = v->colorAdjustments;
        // Needs no first-volume case like bloom's, because the defaults here are already neutral.
        if (c.active) {
            ColorAdjustments& out = values.colorAdjustments;
            out.postExposure += (c.postExposure - out.postExposure) * w;
            out.contrast += (c.contrast - out.contrast) * w;
            out.saturation += (c.saturation - out.saturation) * w;
            out.colorFilter = Color::Lerp(out.colorFilter, c.colorFilter, w);
        }
    }
    return values;
}

void PostProcessVolume::Reflect(TypeBuilder<PostProcessVolume>& type) {
    type.Base<Behaviour>()
        .Field("isGlobal", &PostProcessVolume::isGlobal)
        .Field("weight", &PostProcessVolume::weight)
        .Field("priority", &PostProcessVolume::priority)
        .Field("bloom", &PostProcessVolume::bloom)
        .Field("colorAdjustments", &PostProcessVolume::colorAdjustments);
}
