#pragma once
#include "engine/core/Time.h"
#include "engine/scene/SceneSingleton.h"

namespace Orvex {

// The scene's one component of a kind (a class or a role) as a step that runs every frame keeps
// it: found once and held by its handle, looked for again only once that handle reads empty, and
// while there is none at most once every RetryFrames frames. A frame step then costs no search
// of the scene, also where the component is missing for good (a lab or test scene without it).
template <class T>
class KeptInstance {
public:
    static constexpr int RetryFrames = 60;

    // The kept component; once it is gone, a fresh search (unless the last one found none lately).
    Ref<T> Get() {
        if (kept) return kept;
        const int frame = Time::frameCount();
        // A frame count that went back (an engine reset) always allows a search.
        if (missed && frame >= lastMiss && frame - lastMiss < RetryFrames) return {};
        kept = FindInstance<T>();
        missed = !kept;
        lastMiss = frame;
        return kept;
    }

private:
    Ref<T> kept;
    int lastMiss = 0;  // frame of the last search that found none
    bool missed = false;
};

}  // namespace Orvex
