/*
 * Drives the consent flow from the information update through the form to the stored answer.
 * Update decides whether consent is required, already obtained or not required, and the form call
 * then stores an answer or finishes without one. The status lives in static state that ResetStatus
 * clears, while the answer lives in a file that survives the reset; the tests use this difference
 * to imitate a new launch. Completions arrive in a later frame, so the tests pump the engine until
 * the callback has run.
 */
#include "engine/services/ConsentInformation.h"

#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/services/ConsentForm.h"
#include "engine/ui/Canvas.h"

#include "tests/engine/services/ServicesTestSupport.h"

class ConsentInformationTest : public ServicesTest {
protected:
    // The status is shared by the whole process, so it is cleared before and after each test to
    // keep one test's result from deciding the next one's.
    ConsentInformationTest() { ConsentInformation::ResetStatus(); }
    ~ConsentInformationTest() override { ConsentInformation::ResetStatus(); }

    // Runs one asynchronous consent call to its completion and returns its error.
    template <class Call>
    std::optional<FormError> Run(Call call) {
        // An empty error means success, so the error alone can't show whether the callback ran.
        // The separate flag does, and a call that never completes fails the pump expectation
        // below.
        bool done = false;
        std::optional<FormError> error;
        call([&](std::optional<FormError> e) {
            done = true;
            error = std::move(e);
        });
        // Checked before any frame is pumped, so a callback made from inside the call itself is
        // caught here.
        EXPECT_FALSE(done) << "consent answers must come in a later frame";
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        return error;
    }
    // The debug geography doesn't settle the outcome alone: with services.consent.required set to
    // "false" the same request ends as NotRequired.
    std::optional<FormError> Update() {
        ConsentRequestParameters parameters;
        parameters.debugSettings.debugGeography = ConsentRequestParameters::DebugGeography::EEA;
        parameters.debugSettings.testDeviceHashedIds = {"0123456789ABCDEF0123456789ABCDEF"};
        return Run([&](auto done) { ConsentInformation::Update(parameters, done); });
    }
    // Suits only cases where the form finishes without a button press, because Run pumps until the
    // completion arrives.
    std::optional<FormError> ShowForm() {
        return Run([](auto done) { ConsentInformation::LoadAndShowConsentFormIfRequired(done); });
    }
};

TEST_F(ConsentInformationTest, ConfiguredAnswerIsStoredAndKeptForTheNextLaunch) {
    Settings::SetOverride("services.consent.answer", "accept");
    EXPECT_FALSE(Update().has_value());
    // Nothing is stored yet, and a configured answer doesn't count as consent until the form call
    // has applied it.
    EXPECT_EQ(ConsentInformation::Status(), ConsentStatus::Required);
    EXPECT_FALSE(ShowForm().has_value());
    EXPECT_EQ(ConsentInformation::Status(), ConsentStatus::Obtained);
    EXPECT_EQ(ConsentInformation::StoredAnswer(), std::optional<bool>(true));

    // The next launch: the stored answer means no form is needed, whatever the setting says now.
    ConsentInformation::ResetStatus();
    // The setting now contradicts the stored answer. If the form call applied it again, the stored
    // value would turn from true to false and the last expectation would fail.
    Settings::SetOverride("services.consent.answer", "decline");
    EXPECT_FALSE(Update().has_value());
    EXPECT_EQ(ConsentInformation::Status(), ConsentStatus::Obtained);
    EXPECT_FALSE(ShowForm().has_value());
    EXPECT_EQ(ConsentInformation::StoredAnswer(), std::optional<bool>(true));
}

TEST_F(ConsentInformationTest, FormErrorsAreReportedAndChangeNothing) {
    // No Update has run since the reset in the constructor, so the form call has no consent
    // information to work from.
    const auto early = ShowForm();
    ASSERT_TRUE(early.has_value()) << "a form before the information update must fail";

    // "maybe" is neither "accept" nor "decline". The update still succeeds, because the answer
    // matters only at the form, and the failed form leaves the status at Required with nothing
    // stored.
    Settings::SetOverride("services.consent.answer", "maybe");
    EXPECT_FALSE(Update().has_value());
    const auto unanswered = ShowForm();
    ASSERT_TRUE(unanswered.has_value());
    EXPECT_FALSE(unanswered->message.empty());
    EXPECT_EQ(ConsentInformation::Status(), ConsentStatus::Required);
    EXPECT_FALSE(ConsentInformation::StoredAnswer().has_value());
}

TEST_F(ConsentInformationTest, NoFormIsShownWhenConsentIsNotRequired) {
    Settings::SetOverride("services.consent.required", "false");
    // An answer is configured on purpose: if the form step ran in spite of NotRequired, it would
    // store true and the last check would notice.
    Settings::SetOverride("services.consent.answer", "accept");
    EXPECT_FALSE(Update().has_value());
    EXPECT_EQ(ConsentInformation::Status(), ConsentStatus::NotRequired);
    EXPECT_FALSE(ShowForm().has_value());
    EXPECT_FALSE(ConsentInformation::StoredAnswer().has_value());
}

TEST_F(ConsentInformationTest, AnUnreadableStoredAnswerIsSetAsideAndKept) {
    // Two kinds of damage: the first text breaks off inside a string and doesn't parse, the second
    // is valid JSON whose answer is not a known one.
    const std::string damaged[] = {"{\"answer\": \"accep", R"({"answer": "maybe"})"};
    for (const std::string& content : damaged) {
        SCOPED_TRACE(content);
        // The previous round ended as Obtained with a good file on disk. The reset drops the
        // status, and the write below puts the damaged text in place of the file.
        ConsentInformation::ResetStatus();
        WriteData(ConsentInformation::FileName, content);
        Settings::SetOverride("services.consent.answer", "accept");
        EXPECT_FALSE(Update().has_value());
        EXPECT_EQ(ConsentInformation::Status(), ConsentStatus::Required) << "no readable answer is stored";
        EXPECT_TRUE(Logged("damaged"));
        EXPECT_FALSE(ShowForm().has_value());
        EXPECT_EQ(ConsentInformation::StoredAnswer(), std::optional<bool>(true));
    }
    // Both originals must still be there after the second round, so setting one aside may not
    // overwrite the other. The list is sorted to match the order in which DamagedCopies is
    // compared.
    std::vector<std::string> expected(std::begin(damaged), std::end(damaged));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(DamagedCopies(ConsentInformation::FileName), expected)
        << "each damaged answer is kept as it was";
}

TEST_F(ConsentInformationTest, WithoutAConfiguredAnswerTheFormAsksAndStoresTheButtonPressed) {
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "Accept" : "Decline");
        ConsentInformation::ResetStatus();
        // ResetStatus leaves the stored answer alone. Without this removal the second round would
        // find the first round's "accept", report Obtained and show no form.
        std::filesystem::remove(Data() / ConsentInformation::FileName);
        Settings::SetOverride("services.consent.answer", "");
        EXPECT_FALSE(Update().has_value());
        bool done = false;
        std::optional<FormError> error;
        // Called directly and not through ShowForm, which would pump for a completion that can't
        // come before a button is pressed.
        ConsentInformation::LoadAndShowConsentFormIfRequired([&](std::optional<FormError> e) {
            done = true;
            error = std::move(e);
        });
        // Three frames give the form time to appear and would also expose a completion that comes
        // without the player.
        for (int i = 0; i < 3; ++i) Engine::Tick(0.02f);
        EXPECT_FALSE(done) << "the form waits for the player";
        ASSERT_TRUE(ConsentForm::IsShown());
        const Ref<GameObject> form = ConsentForm::Current();
        ASSERT_TRUE(form->GetComponent<Canvas>());
        EXPECT_EQ(form->GetComponent<Canvas>()->sortingOrder, ConsentForm::SortingOrder);
        for (const char* path : {"Panel/Title", "Panel/Text", "Panel/Accept", "Panel/Decline"})
            EXPECT_TRUE(form->transform()->Find(path)) << path;
        // Kept across a scene load.
        SceneManager::SetActiveScene(SceneManager::CreateScene("Other"));
        Engine::Tick(0.02f);
        ASSERT_TRUE(ConsentForm::IsShown());
        // The refused call must leave the form on screen as it is; the press below still has to
        // complete the first request.
        EXPECT_FALSE(ConsentForm::Show([](bool) {})) << "one form at a time";

        ASSERT_TRUE(ConsentForm::Press(accept));
        EXPECT_FALSE(done) << "completion comes on the main thread in a later frame";
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        EXPECT_FALSE(error.has_value());
        EXPECT_FALSE(ConsentForm::IsShown());
        EXPECT_EQ(ConsentInformation::Status(), ConsentStatus::Obtained);
        // A decline is stored as false, which differs from having no stored answer. The status is
        // Obtained for both buttons, since it tells that the player answered and not what was
        // chosen.
        EXPECT_EQ(ConsentInformation::StoredAnswer(), std::optional<bool>(accept));
    }
}
