#pragma once
#include <functional>
#include <optional>

#include "engine/services/ConsentRequestParameters.h"
#include "engine/services/FormError.h"

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };

// The user's advertising consent: a stored answer in "<data>/consent.json" and the form that asks for it.
//
// - Update reads the stored answer: Obtained when there is one, otherwise Required (or NotRequired
//   when the setting "services.consent.required" is false).
// - LoadAndShowConsentFormIfRequired shows nothing unless the status is Required. The setting
//   "services.consent.answer" ("accept" or "decline") answers at once, for tests and CI; empty, the
//   consent form (ConsentForm) asks the player and completes when a button is pressed. The answer is
//   stored atomically and the status becomes Obtained. Any other setting completes with an error.
// - A stored file without a readable answer counts as no answer, with one logged error, and is set
//   aside under a name of its own (DamagedFile); it is never saved over.
// - Both complete on the main thread in a later frame; the argument is the error, or nothing on success.
// Main thread only.
class ConsentInformation {
public:
    using Completion = std::function<void(std::optional<FormError>)>;
    static constexpr const char* FileName = "consent.json";

    static void Update(const ConsentRequestParameters& parameters, Completion done);
    static void LoadAndShowConsentFormIfRequired(Completion done);

    static ConsentStatus Status();
    // The stored answer: true accepted, false declined, nothing when not answered.
    static std::optional<bool> StoredAnswer();
    // Forgets the in-memory status (the stored answer stays); an engine reset does the same.
    static void ResetStatus();
};
