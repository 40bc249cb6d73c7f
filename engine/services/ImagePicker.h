#pragma once
#include <filesystem>
#include <functional>
#include <optional>

#include "engine/services/PickerPermission.h"

// The native picker of one image file. There is no dialog on this machine: the picked file is the
// setting "services.imagePicker.path" (or its environment variable TRUCKGAME_SERVICES_IMAGEPICKER_PATH).
//
// - The answer comes on the main thread in a later frame: the path of an existing, decodable PNG or
//   JPEG file, or nothing for a cancel (no path given, a missing file, or one that is not an image,
//   each logged).
// - While a pick is under way the picker is busy and a further pick is refused (Denied, no answer);
//   an engine reset, which drops the queued answer, ends the pick.
// Main thread only.
class ImagePicker {
public:
    using Completion = std::function<void(std::optional<std::filesystem::path> picked)>;

    static PickerPermission PickImage(Completion done);
    static bool IsBusy();
};
