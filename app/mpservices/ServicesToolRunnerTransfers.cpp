// The data-store transfers and the start-up watch of an mpservices run.
#include "app/mpservices/ServicesToolRunner.h"

#include "app/mpservices/ServicesToolText.h"
#include "app/toolkit/InputFile.h"
#include "engine/core/Invariant.h"
#include "engine/net/HttpUrl.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Reachability.h"
#include "multiplayer/services/DataStoreClient.h"
#include "multiplayer/services/ServicesClient.h"
#include "multiplayer/services/ServicesText.h"
#include "multiplayer/transport/MultiPlayer.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>

using namespace Orvex::MP;
using T = ServicesToolText;

// The return value tells whether an upload was started. False means the file could not be read or
// decoded and the reason is already printed; true means the request went to the store and the
// completion callback will call End.
bool ServicesToolRunner::StartUpload() {
    const auto bytes = InputFile::Read(options.arguments[0]);
    if (!bytes) {
        out << "upload " << bytes.Error() << "\n";
        return false;
    }
    // The store calls this for progress and for the result alike. A call with ok false and a
    // progress of 0 or more is an interim report: false with 0.5 prints "progress 0.500" and the
    // length, and leaves the run open. Success, or false with a negative progress, is final and
    // ends the run.
    const auto complete = [this](bool ok, const std::string& url, float progress, std::int64_t length) {
        if (!ok && progress >= 0) {
            out << "progress " << Invariant::Format("{0:0.000}", progress) << " " << length << "\n";
            return;
        }
        out << "upload " << T::Bool(ok) << " " << (url.empty() ? "-" : url) << " "
            << Invariant::ToString(progress) << " " << length << "\n";
        End(ok);
    };
    if (options.texture == ServicesToolOptions::Texture::None) {
        store->UploadByte(bytes.Value(), options.metadata, complete, options.fileName);
        return true;
    }
    // Decoding here turns away a file that is no image before the store is called; the two texture
    // uploads below take the decoded texture, not the file's bytes.
    Ref<Texture2D> texture = Texture2D::Create(1, 1, TextureFormat::RGBA32, false);
    if (!texture->LoadImage(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.Value().data()), bytes.Value().size()))) {
        out << "upload " << options.arguments[0] << " is no PNG or JPEG image\n";
        return false;
    }
    if (options.texture == ServicesToolOptions::Texture::Raw)
        store->UploadTextureRaw(*texture, options.metadata, complete, options.fileName);
    else
        store->UploadTexture(*texture, options.metadata, complete, options.fileName);
    return true;
}

void ServicesToolRunner::StartDownload() {
    // Success without a texture counts as a failure, since the lines after the check dereference
    // it.
    const auto received = [this](bool ok, Ref<Texture2D> texture) {
        if (!ok || !texture) {
            out << "download false\n";
            End(false);
            return;
        }
        out << "download true " << texture->width() << "x" << texture->height() << " "
            << texture->formatName() << "\n";
        if (options.out) {
            const auto png = texture->EncodeToPNG();
            std::ofstream file(*options.out, std::ios::binary);
            file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
            // A stream that failed to open fails this test too, so one check covers opening and
            // writing. The "download true" line is already out by then, but the run still ends as
            // failed.
            if (!file) {
                out << "download cannot write " << *options.out << "\n";
                End(false);
                return;
            }
        }
        End(true);
    };
    if (options.raw)
        store->DownloadTextureRaw(options.arguments[0], received);
    else
        store->DownloadTexture(options.arguments[0], received);
}

// The start-up checks as the game runs them: probe the services address whenever the device is
// reachable and every 10 s while the probe fails; after a good probe the latency test and the
// status at once, then the status every 10 s and the latency test every 30 s.
void ServicesToolRunner::StartWatch() {
    struct Watch {
        bool probing = false;
        bool probed = false;
        double nextProbe = 0;
        double nextStatus = 0;
        double nextLatency = 0;
        // Starts true so that a device offline from the first step still gets its one failure
        // report.
        bool reachable = true;
        std::string latencyTable = "{}";
    };
    // The step and the probe's callback both hold this pointer, so the state outlives this method
    // and a callback that comes back in a later step.
    auto watch = std::make_shared<Watch>();
    // The game looks for a session it may resume as its library component starts.
    client->ResumableSessionCheck();
    watchStep = [this, watch](double elapsed) {
        const bool reachable = Reachability::Current() != NetworkReachability::NotReachable;
        if (!reachable) {
            if (watch->reachable) client->StatusFailure("Please connect to the internet");
            watch->reachable = false;
            // Losing the network voids the last good probe, so the status and latency checks wait
            // for a new one once it returns.
            watch->probed = false;
            return;
        }
        watch->reachable = true;
        if (!watch->probed && !watch->probing && elapsed >= watch->nextProbe) {
            watch->probing = true;
            // The callback captures the time the probe started, and the retry counts from there: a
            // probe begun at 20 s that fails at 23 s is due again at 30 s.
            client->CheckSSL(client->BaseUrl(), [this, watch, elapsed](bool valid) {
                out << "probe " << HttpUrl::ForLog(client->BaseUrl()) << " " << T::Bool(valid) << "\n";
                watch->probing = false;
                mp->internetStatus = true;
                mp->sslStatus = valid;
                if (!valid) {
                    failed = true;
                    watch->nextProbe = elapsed + 10;
                    client->StatusFailure("SSL certificate not verified");
                    return;
                }
                watch->probed = true;
                // Zero makes both checks due at the next step, even when due times from before a
                // network loss still lie ahead.
                watch->nextStatus = watch->nextLatency = 0;
            });
            return;
        }
        if (!watch->probed) return;
        // The game's own latency check, report included; its table prints whenever it changes.
        if (const std::string table = client->LatencyTableJson(); table != watch->latencyTable) {
            watch->latencyTable = table;
            out << "latency " << table << "\n";
        }
        if (mp->startupLatencyCheck() && elapsed >= watch->nextLatency) {
            // Counted from this step, not from the old due time: a step at 31.2 s puts the next
            // test at 61.2 s, with no catching up.
            watch->nextLatency = elapsed + 30;
            client->LatencyCheck();
        }
        if (mp->startupStatusCheck() && elapsed >= watch->nextStatus) {
            watch->nextStatus = elapsed + 10;
            client->StatusCheck();
        }
    };
}
