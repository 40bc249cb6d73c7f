/*
 * Stands in for an image picker by offering the file named in a setting. PickImage tests the file
 * during the call and posts the outcome to the main thread; the busy flag spans that gap, so only
 * one pick is pending at a time. The callback gets a path only for an image that decodes, and
 * nothing for a cancelled or unusable pick.
 */
#include "engine/services/ImagePicker.h"

#include <fstream>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/MainThread.h"
#include "engine/store/Settings.h"

namespace {

constexpr const char* Tag = "ImagePicker";

// True from an accepted pick until its posted answer runs or the engine resets.
bool busy = false;

// An engine reset drops the queued answer, so it also ends the pick.
void HookReset() {
    [[maybe_unused]] static const auto hook = Engine::AddHook(EngineHook::Reset, [](float) { busy = false; });
}

// True for a regular file within the image size limit that decodes as PNG or JPEG.
bool IsDecodableImage(const std::filesystem::path& path) {
    // The overloads with an error code report failures through it instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        Log::Warning(Tag, "the picked file does not exist or is not a regular file");
        return false;
    }
    const auto size = std::filesystem::file_size(path, error);
    // Tested before the buffer is allocated, so a huge file is turned away without being loaded.
    if (error || size == 0 || size > Texture2D::MaxImageFileBytes) {
        Log::Warning(Tag, "the picked file is empty, unreadable or larger than an image may be");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // Fails as well when the file has become shorter than the size just measured.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        Log::Warning(Tag, "cannot read the picked file");
        return false;
    }
    // The size of 1 x 1 is only a start for LoadImage; the decoded picture is thrown away and just
    // the verdict is used.
    Texture2D probe(1, 1, TextureFormat::RGBA32, false);
    if (!probe.LoadImage(bytes)) {
        Log::Warning(Tag, "the picked file is not a decodable image");
        return false;
    }
    return true;
}

}  // namespace

// Denied means that a pick is already pending and this callback will not be called. Granted says
// only that the pick began: a cancelled or unusable picture is also Granted and shows as an empty
// path in the callback.
PickerPermission ImagePicker::PickImage(Completion done) {
    if (busy) {
        Log::Warning(Tag, "a pick is already under way");
        return PickerPermission::Denied;
    }
    HookReset();
    busy = true;
    std::optional<std::filesystem::path> picked;
    const auto configured = Settings::GetString("services.imagePicker.path");
    if (configured.empty()) {
        Log::Info(Tag, "no picture given; the pick counts as cancelled");
    } else if (IsDecodableImage(configured)) {
        picked = std::filesystem::path(configured);
    }
    MainThread::Post([done = std::move(done), picked = std::move(picked)] {
        // Cleared before the callback, so that the callback may start the next pick.
        busy = false;
        if (done) done(picked);
    });
    return PickerPermission::Granted;
}

bool ImagePicker::IsBusy() {
    return busy;
}
