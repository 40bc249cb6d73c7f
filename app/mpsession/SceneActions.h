#pragma once
#include "engine/core/Result.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Ref.h"

#include <iosfwd>
#include <string>
#include <vector>

class GameObject;

// The timed changes and the watches mpsession applies to a loaded scene: "--at S TARGET ACTION VALUE"
// changes the object at a hierarchy path S seconds after the session is ready, "--watch PATH" prints
// the object's local pose and active flag every 0.1 s (or that it was destroyed).
class SceneActions {
public:
    struct Change {
        double at = 0.0;
        std::string target;
        std::string action;  // position, rotation, scale, active, name, parent, destroy
        std::string value;
        Vector3 vector;  // the parsed X,Y,Z of position, rotation and scale
        bool done = false;
    };
    // Reads one --at's four words; the error names what is wrong.
    static Result<Change> ParseChange(const std::string& seconds, const std::string& target,
                                      const std::string& action, const std::string& value);

    void Add(Change change) { changes.push_back(std::move(change)); }
    void Watch(std::string path) { watches.push_back({std::move(path), {}, false, false}); }
    bool Empty() const { return changes.empty() && watches.empty(); }

    // One frame: `sinceReady` seconds after the session became ready (negative before that).
    void Step(double sinceReady, std::ostream& out);

    // The object at a hierarchy path ("A/B/C"), inactive objects included; empty when none.
    static Ref<GameObject> FindByPath(const std::string& path);

private:
    struct Watched {
        std::string path;
        Ref<GameObject> object;
        bool found = false;
        bool reportedGone = false;
    };
    void Apply(const Change& change, std::ostream& out);
    static void Print(const Watched& watched, std::ostream& out);

    std::vector<Change> changes;
    std::vector<Watched> watches;
    double nextWatch = 0.0;
};
