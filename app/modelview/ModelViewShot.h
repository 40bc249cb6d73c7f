#pragma once
#include <filesystem>
#include <ostream>

class Model;

// The picture modelview's "shot" takes: a model lit by a sun on a grey ground, the camera heading
// `yaw` degrees about the vertical (0 looks along +z, at the model's back; 180 at its front, since
// models face +z) and looking `pitch` degrees down, far enough away that its bounds fill the frame.
namespace ModelViewShot {
struct View {
    float yawDegrees = 150.0f;
    float pitchDegrees = 20.0f;
};
// Draws the model in a hidden window and writes the PNG; false after saying why on `err`.
bool Take(const std::filesystem::path& file, const View& view, const std::filesystem::path& png,
          std::ostream& err);
}  // namespace ModelViewShot
