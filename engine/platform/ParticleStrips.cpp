/*
 * Turns particles into vertices of one triangle strip, appended to the caller's vector. Quads gets
 * two half-axes per particle from QuadAxes and writes the four corners around its position; Trails
 * has StripBuilder::Path build each trail apart and then joins it on. Both return the number of
 * vertices they appended, not floats, counting the repeated ones that form triangles without area.
 */
#include "engine/platform/ParticleStrips.h"

#include <cmath>

#include "engine/render/ParticleSystem.h"

namespace {
// Appends one vertex of StripBuilder's layout.
void PutParticleVertex(std::vector<float>& out, Vector3 v, Vector3 normal, float u, float w, Color c) {
    out.insert(out.end(), {v.x, v.y, v.z, normal.x, normal.y, normal.z, u, w, c.r, c.g, c.b, c.a});
}

// The quad's two half-axes for a particle in the renderer's mode.
void QuadAxes(const ParticleSystem::Particle& p, const ParticleSystemRenderer& renderer,
              const StripBuilder::View& view, Vector3& across, Vector3& along) {
    const float half = 0.5f * p.size;
    using Mode = ParticleSystemRenderer::RenderMode;
    switch (renderer.renderMode) {
        case Mode::HorizontalBillboard:
            across = Vector3(half, 0, 0), along = Vector3(0, 0, half);
            return;
        case Mode::VerticalBillboard: {
            Vector3 side(view.right.x, 0.0f, view.right.z);
            // The camera's right is flattened onto the ground; when the camera is rolled so far
            // that right points up or down, almost nothing is left to normalise and the x axis
            // stands in.
            side = side.SqrMagnitude() > 1e-8f ? side.Normalized() : Vector3(1, 0, 0);
            across = side * half, along = Vector3(0, half, 0);
            return;
        }
        case Mode::Stretch: {
            const Vector3 toEye = view.orthographic ? -view.forward : (view.eye - p.position).Normalized();
            const float speed = p.velocity.Magnitude();
            Vector3 side = speed > 1e-6f ? Vector3::Cross(p.velocity / speed, toEye) : Vector3{};
            // With unit vectors the cross product's length is the sine of the angle between motion
            // and eye direction, so it vanishes when they line up.
            if (side.SqrMagnitude() > 1e-8f) {
                // Half the length each way from the particle, along its motion.
                const float length = p.size * renderer.lengthScale + speed * renderer.velocityScale;
                // Size 0.2, lengthScale 2, speed 10 and velocityScale 0.05 give a length of 0.4 +
                // 0.5 = 0.9, so 0.45 each way.
                across = side.Normalized() * half, along = p.velocity / speed * (0.5f * length);
                return;
            }
            break;  // at rest or flying straight at the eye: a square
        }
        default:
            break;
    }
    across = view.right * half, along = view.up * half;
}
}  // namespace

int ParticleStrips::Quads(const ParticleSystem& system, const ParticleSystemRenderer& renderer,
                          const StripBuilder::View& view, std::vector<float>& out) {
    std::vector<ParticleSystem::Particle> particles;
    system.GetParticles(particles);
    // One normal serves all vertices, against the view direction, even for quads that lie flat.
    const Vector3 toEye = -view.forward;
    int count = 0;
    const auto put = [&](Vector3 v, float u, float w, Color c) {
        PutParticleVertex(out, v, toEye, u, w, c);
        ++count;
    };
    for (const ParticleSystem::Particle& p : particles) {
        if (p.size <= 0.0f) continue;
        Vector3 r, u;
        QuadAxes(p, renderer, view, r, u);
        const Vector3 corners[4] = {p.position - r - u, p.position - r + u, p.position + r - u,
                                    p.position + r + u};
        // A repeated vertex before and after each quad keeps the quads apart in one strip.
        if (count > 0) put(corners[0], 0, 0, p.color);
        // The first quad takes 5 vertices and later ones 6, so the real corners start at 0, 6, 12
        // and so on. These are even places in the strip, which keeps the winding the same from
        // quad to quad.
        put(corners[0], 0, 0, p.color);
        put(corners[1], 0, 1, p.color);
        put(corners[2], 1, 0, p.color);
        put(corners[3], 1, 1, p.color);
        put(corners[3], 1, 1, p.color);
    }
    return count;
}

int ParticleStrips::Trails(const ParticleSystem& system, const StripBuilder::View& view,
                           std::vector<float>& out) {
    std::vector<ParticleSystem::Particle> particles;
    system.GetParticles(particles);
    const float widthScale = system.trails.widthOverTrail.Evaluate();
    std::vector<Vector3> path;
    std::vector<float> one;
    int count = 0;
    for (const ParticleSystem::Particle& p : particles) {
        // A single point gives no segment to draw.
        if (p.trail.size() < 2) continue;
        path.assign(p.trail.rbegin(), p.trail.rend());  // from the particle back
        Color head = system.trails.inheritParticleColor ? p.color : Color(1, 1, 1, 1), tail = head;
        tail.a = 0.0f;
        one.clear();
        const float width = p.size * widthScale;
        const int n = StripBuilder::Path(path, width, width, head, tail, view, one);
        if (n == 0) continue;
        // Repeated last and first vertices join this trail to the one before without a triangle.
        if (count > 0) {
            // Copied out first because a vector can't take a range of its own elements in insert;
            // growing would move them.
            const std::vector<float> last(out.end() - StripBuilder::Floats, out.end());
            out.insert(out.end(), last.begin(), last.end());
            out.insert(out.end(), one.begin(), one.begin() + StripBuilder::Floats);
            count += 2;
        }
        out.insert(out.end(), one.begin(), one.end());
        count += n;
    }
    return count;
}
