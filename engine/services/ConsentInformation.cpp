/*
 * Decides whether the player must be asked for consent, obtains the answer from a setting or from
 * the form, and stores it. Update sets the in-memory status from the answer file and has to run
 * first; LoadAndShowConsentFormIfRequired then acts on that status alone. Both ways of answering
 * meet in StoreConsentAnswer, which moves the status to Obtained only after the file is written.
 * Results leave through Complete, which logs an error at once and posts the callback to the main
 * thread.
 */
#include "engine/services/ConsentInformation.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/MainThread.h"
#include "engine/services/ConsentForm.h"
#include "engine/services/JsonFields.h"
#include "engine/store/AtomicFile.h"
#include "engine/store/DamagedFile.h"
#include "engine/store/Folders.h"
#include "engine/store/Settings.h"

namespace {

constexpr const char* Tag = "Consent";
constexpr std::size_t MaxFileBytes = 64u << 10;

// Held in memory only and rebuilt from the answer file by Update.
ConsentStatus status = ConsentStatus::Unknown;

// Values for FormError::errorCode; they start at 1 because 0 is that field's default.
enum FormErrorCode { NotUpdated = 1, NoAnswer = 2, StoreFailed = 3, FormShown = 4 };

std::filesystem::path AnswerPath() {
    return Folders::PersistentData() / ConsentInformation::FileName;
}

struct Stored {
    // Empty both when nothing was answered and when the file held no usable answer.
    std::optional<bool> answer;
    bool damagedInPlace = false;  // a damaged file could not be set aside and must not be replaced
};

// The stored answer; a file that holds none is set aside (DamagedFile) with one logged error.
Stored ReadAnswer() {
    const auto path = AnswerPath();
    std::string error;
    const auto text = AtomicFile::Read(path, MaxFileBytes, &error);
    if (!text && error.empty()) return {};  // not answered yet
    if (text) {
        // With exceptions turned off, malformed JSON gives a discarded value instead of throwing.
        // The comparison is exact, so "Accepted" or a missing field counts as damage.
        const auto answer = JsonFields::String(nlohmann::json::parse(*text, nullptr, false), "answer");
        if (answer == "accepted") return {true};
        if (answer == "declined") return {false};
        error = "no \"accepted\" or \"declined\" answer";
    }
    // Reached by read errors and by unusable content alike. The flag is the negated result: a file
    // that was moved away leaves the path free for a new answer.
    return {std::nullopt, !DamagedFile::SetAsideLogged(path, Tag, error)};
}

// An engine reset forgets the status (the stored answer stays).
void HookReset() {
    // Registered once, on the first Update, as later calls find the static already initialised.
    [[maybe_unused]] static const auto hook =
        Engine::AddHook(EngineHook::Reset, [](float) { status = ConsentStatus::Unknown; });
}

void Complete(ConsentInformation::Completion done, std::optional<FormError> error) {
    if (error) Log::Error(Tag, error->message);
    // Posting lets the calling function return before its callback runs, even when the outcome is
    // known at once.
    MainThread::Post([done = std::move(done), error = std::move(error)] {
        if (done) done(error);
    });
}

// Stores the answer atomically; a damaged answer that could not be set aside is never replaced.
void StoreConsentAnswer(bool accepted, ConsentInformation::Completion done) {
    // Only "answer" is read back by ReadAnswer; the time is there for the record.
    const nlohmann::json stored = {{"answer", accepted ? "accepted" : "declined"},
                                   {"time", DateTime::UtcNow().ToString("yyyy-MM-dd'T'HH:mm:ss'Z'")}};
    // Reading again just before the write gives a damaged file the chance to be set aside, since
    // the write would otherwise replace it.
    if (ReadAnswer().damagedInPlace) {
        Complete(
            std::move(done),
            FormError{StoreFailed, "the damaged stored answer cannot be moved aside, so it is not replaced"});
        return;
    }
    std::string error;
    if (!AtomicFile::Write(AnswerPath(), stored.dump(2), &error)) {
        Complete(std::move(done), FormError{StoreFailed, "cannot store the consent answer: " + error});
        return;
    }
    // Set only after a successful write; after a failure the status stays Required and a later
    // request can ask again.
    status = ConsentStatus::Obtained;
    Complete(std::move(done), std::nullopt);
}

}  // namespace

std::optional<bool> ConsentInformation::StoredAnswer() {
    return ReadAnswer().answer;
}

void ConsentInformation::Update(const ConsentRequestParameters& parameters, Completion done) {
    (void)parameters;  // the under-age tag and debug settings change nothing on this machine
    HookReset();
    // A stored answer outranks the setting, and a declined one also counts as Obtained: the status
    // says that the question was answered, not how.
    if (StoredAnswer().has_value()) {
        status = ConsentStatus::Obtained;
    } else {
        status = Settings::GetBool("services.consent.required", true) ? ConsentStatus::Required
                                                                      : ConsentStatus::NotRequired;
    }
    Complete(std::move(done), std::nullopt);
}

void ConsentInformation::LoadAndShowConsentFormIfRequired(Completion done) {
    if (status == ConsentStatus::Unknown) {
        Complete(std::move(done), FormError{NotUpdated, "the consent information has not been updated"});
        return;
    }
    // NotRequired and Obtained both succeed without a form.
    if (status != ConsentStatus::Required) {
        Complete(std::move(done), std::nullopt);
        return;
    }
    const auto answer = Settings::GetString("services.consent.answer");
    // A configured answer takes the same storing path as a button press, so it is written to the
    // file as well.
    if (answer == "accept" || answer == "decline") {
        StoreConsentAnswer(answer == "accept", std::move(done));
        return;
    }
    if (!answer.empty()) {
        Complete(std::move(done), FormError{NoAnswer,
                                            "the setting services.consent.answer is neither "
                                            "\"accept\", \"decline\" nor empty"});
        return;
    }
    // Ask the player; the answer completes the request.
    auto shared = std::make_shared<Completion>(std::move(done));
    // The completion is shared because Show takes over the lambda even when it refuses; the
    // pointer kept here can then still report the error. Only one of the two paths runs, so it is
    // moved out once.
    if (!ConsentForm::Show([shared](bool accepted) { StoreConsentAnswer(accepted, std::move(*shared)); }))
        Complete(std::move(*shared), FormError{FormShown, "a consent form is already shown"});
}

ConsentStatus ConsentInformation::Status() {
    return status;
}

void ConsentInformation::ResetStatus() {
    status = ConsentStatus::Unknown;
}
