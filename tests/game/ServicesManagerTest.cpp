/*
 * Runs ServicesManager, with the multiplayer library beside it, through files in the data folder,
 * settings overrides and simulated frames, and checks the player's identity, the play-time
 * counter, the analytics log and the consent form. Each test puts its files and overrides in
 * place, builds a scene with MakeScene(), lets the asynchronous answers land with Settle(), then
 * reads the results. The sign-in and consent flags are static and outlive a scene, so the
 * table-driven tests reset the engine, the process state and the files they use before building
 * each row's scene. The play-time tests step the virtual clock, so minutes of play need no real
 * waiting.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/services/ConsentForm.h"
#include "engine/services/GamesSignIn.h"
#include "foundation/EncryptedPrefs.h"
#include "tests/game/ServicesFixtures.h"
#include "tests/support/LogRecorder.h"

namespace Orvex {
namespace {

using ServicesGlueTest = ServicesTest;

// Length alone decides whether a stored id survives: 36 characters of plain text are kept as they
// are, while 35 or 37 are replaced by a new id.
TEST_F(ServicesGlueTest, PlayerGuidIsCreatedWhenMissingOrNotThirtySixCharacters) {
    const std::string kept36 = "not-a-guid-but-exactly-36-characters";
    ASSERT_EQ(kept36.size(), 36u);
    struct Case {
        const char* label;
        std::optional<std::string> stored;
        bool kept;
    };
    const Case cases[] = {
        {"missing", std::nullopt, false},
        {"36 characters, not a GUID", kept36, true},
        {"35 characters", std::string(35, 'a'), false},
        {"37 characters", std::string(37, 'a'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Engine::Reset();
        ServicesManager::ResetProcessState();
        EncryptedPrefs::DeleteKey("PlayerGUID");
        // A row without a stored value leaves the key deleted, which is how the "missing" case
        // differs from a value of the wrong length.
        if (c.stored) EncryptedPrefs::SetString("PlayerGUID", *c.stored);
        MakeScene("Start");
        Frame();  // start-up; the sign-in answers in a later frame
        const std::string id = EncryptedPrefs::GetString("PlayerGUID");
        ASSERT_EQ(id.size(), 36u);
        if (c.kept) {
            EXPECT_EQ(id, *c.stored);
        } else {
            // Comparing optionals covers both kinds of row: for "missing" the right side is empty
            // and differs from whatever id was made, and for the wrong lengths the old text must
            // be gone.
            EXPECT_NE(std::optional<std::string>(id), c.stored);
            // The 8-4-4-4-12 form of a GUID has its dashes at indexes 8, 13, 18 and 23, so these
            // two checks look at the first and the last of them.
            EXPECT_EQ(id[8], '-');
            EXPECT_EQ(id[23], '-');
        }
        // Before the sign-in service answers, the library plays under the stored id.
        EXPECT_FALSE(ServicesManager::authenticated);
        EXPECT_EQ(multiPlayer->playerInfo.id(), std::optional<std::string>(id));
    }
}

// A readable account file wins and supplies id, name and picture. Without one the id falls back to
// the stored PlayerGUID and the name to the system user name, and a generated name replaces that
// when it is empty, is "Unknown", or consent was declined.
TEST_F(ServicesGlueTest, IdentityFollowsAccountFileConsentAndSystemName) {
    struct Case {
        const char* label;
        std::string account;  // empty: no file
        std::string osName;
        bool consent;
        bool signedIn;
        std::string name;  // "*" for a generated one
        std::string avatar;
    };
    const std::string good =
        R"({"id": "acct-1", "userName": "Signed Driver", "imageUrl": "https://pics.example/a.png"})";
    const std::string noPicture = R"({"id": "acct-1", "userName": "Signed Driver", "imageUrl": ""})";
    const Case cases[] = {
        {"account file good", good, "driver", true, true, "Signed Driver", "https://pics.example/a.png"},
        {"empty picture address", noPicture, "driver", true, true, "Signed Driver", ""},
        {"no account file", "", "driver", true, false, "driver", ""},
        {"bad account file", "{not json", "driver", true, false, "driver", ""},
        {"OS name empty", "", "", true, false, "*", ""},
        {"OS name Unknown", "", "Unknown", true, false, "*", ""},
        {"no consent: generated name", "", "driver", false, false, "*", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Engine::Reset();
        ServicesManager::ResetProcessState();
        // The rows share one data folder. An account file left from the first row would sign in
        // the "no account file" row as well.
        std::filesystem::remove(folder / GamesSignIn::FileName);
        std::filesystem::remove(folder / ConsentInformation::FileName);
        if (!c.account.empty()) WriteFile(GamesSignIn::FileName, c.account);
        if (c.consent) StoreConsent("accepted");
        Settings::SetOverride("services.consent.answer", c.consent ? "accept" : "decline");
        // The fixture's systemUserName callback reads this member through its captured pointer, so
        // assigning here is enough and the callback need not be installed again.
        osUserName = c.osName;
        // Recording starts before the scene exists, so messages written during start-up are caught
        // too.
        LogRecorder log;
        MakeScene("Start");
        Settle();
        EXPECT_EQ(ServicesManager::authenticated, c.signedIn);
        // After Settle() exactly one of the two flags is set. A missing or damaged account file
        // counts as a failed sign-in, not as one still pending.
        EXPECT_EQ(ServicesManager::authenticationFailed, !c.signedIn);
        const auto& info = multiPlayer->playerInfo;
        EXPECT_EQ(info.id(), std::optional<std::string>(
                                 c.signedIn ? "acct-1" : EncryptedPrefs::GetString("PlayerGUID")));
        const std::string name = info.name().value_or("");
        if (c.name == "*") {
            EXPECT_FALSE(name.empty());
            // A generated name can't be predicted, so the row asks that it is not empty and not
            // the system name. That second check carries the weight for "Unknown" and for the
            // declined "driver".
            EXPECT_NE(name, c.osName);
        } else {
            EXPECT_EQ(name, c.name);
        }
        EXPECT_EQ(info.avatar, c.avatar);
        // An account without a picture still signs in; the gap is reported in the log and the
        // avatar stays empty.
        if (c.signedIn && c.avatar.empty()) {
            EXPECT_TRUE(log.AnyContains("no picture address"));
        }
    }
}

// The sign-in result is kept in static state, so a glue created later in the same process can hand
// the identity to its library during its first frame.
TEST_F(ServicesGlueTest, SignedInDuringStartTheWorldInstanceTakesTheIdentityAtOnce) {
    WriteFile(GamesSignIn::FileName,
              R"({"id": "acct-7", "userName": "Signed Driver", "imageUrl": "https://pics.example/7.png"})");
    MakeScene("Start");
    Settle();
    ASSERT_TRUE(ServicesManager::authenticated);
    // A new scene with a new library and glue: no asynchronous answer is waited for.
    Object::DestroyImmediate(multiPlayer->gameObject());
    Object::DestroyImmediate(services->gameObject());
    MakeScene("World");
    // One plain Frame() instead of Settle(): waiting longer would also let a fresh sign-in pass
    // and hide the loss of the kept identity.
    Frame();
    EXPECT_EQ(multiPlayer->playerInfo.id(), std::optional<std::string>("acct-7"));
    EXPECT_EQ(multiPlayer->playerInfo.avatar, "https://pics.example/7.png");
    EXPECT_TRUE(ServicesManager::inGame);
}

// With no account file the stored PlayerGUID is the player's id. Its first 16 characters must not
// appear together in a log line, while the sign-in line must still show the first 8 for support.
TEST_F(ServicesGlueTest, SignInLogShowsOnlyTheStartOfThePlayerId) {
    std::vector<std::string> lines;
    Debug::SetEnabled(true);
    const int id = Debug::AddListener(
        [&](const std::string& text, const std::string&, LogType) { lines.push_back(text); });
    MakeScene("Start");
    // The text is 16 + 16 + 4 = 36 characters long, so start-up keeps it instead of making a new
    // id that the search below could not know.
    EncryptedPrefs::SetString("PlayerGUID", "0123456789abcdef0123456789abcdef0123");
    Settle();
    Debug::RemoveListener(id);
    bool found = false;
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("0123456789abcdef"), std::string::npos) << line;
        // Each line with "Sign-in" overwrites the flag, so the last such line decides the result.
        if (line.find("Sign-in") != std::string::npos) found = line.find("01234567") != std::string::npos;
    }
    EXPECT_TRUE(found);
}

// The play-time loop on the engine's virtual clock.
class PlayTimeTest : public ServicesTest {
protected:
    // A quarter second is exact in binary, so the sum does not drift: 59 seconds are 236 frames
    // and 1.5 seconds are 6. A length that is not a multiple of 0.25 is rounded up to the next
    // frame.
    void Advance(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.25f) Frame(0.25f);
    }
    // The default of -1 separates "nothing was ever stored" from a stored zero.
    int Stored() const { return EncryptedPrefs::GetInt("Play Time", -1); }
};

TEST_F(PlayTimeTest, StartSceneCountsNothing) {
    MakeScene("Start");
    Settle();
    // More than two full minutes, so a running counter would have stored at least twice.
    Advance(130.0f);
    EXPECT_FALSE(services->playTimeRunning());
    EXPECT_EQ(Stored(), -1);
}

TEST_F(PlayTimeTest, FirstMinuteIsStoredSixtySecondsAfterTheTestsPass) {
    MakeScene("World");
    EncryptedPrefs::SetInt("Play Time", 41);  // under the pair the glue opened the store with
    Settle();
    // The minute is measured from the moment analytics is ready, so this must hold before the
    // clock is moved on.
    ASSERT_TRUE(services->analyticsReady());
    // The checks at 59 and 60.5 seconds bracket the minute and leave room for the few frames
    // Settle() has already used.
    Advance(59.0f);
    EXPECT_EQ(Stored(), 41);
    Advance(1.5f);
    EXPECT_EQ(Stored(), 42);
    EXPECT_EQ(services->playTime, 42);
    const auto lines = AnalyticsLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("\"playtime\""), std::string::npos);
    EXPECT_NE(lines.back().find("\"time\":42"), std::string::npos) << lines.back();
}

// The pause is examined when a minute begins, not when it ends. After 30 + 31 seconds the running
// minute is stored although the pause began halfway; a further 120 paused seconds add nothing, and
// the next minute starts from zero once the pause ends.
TEST_F(PlayTimeTest, PauseDuringTheWaitStillCountsThatMinuteAndDelaysTheNext) {
    MakeScene("World");
    Settle();
    Advance(30.0f);
    {
        // The guard holds the pause until the closing brace, so the inner block marks exactly how
        // long the game is paused.
        Physics::ScriptModeGuard paused;  // the game manager's pause
        Advance(31.0f);
        EXPECT_EQ(Stored(), 1);  // begun before the pause
        Advance(120.0f);
        EXPECT_EQ(Stored(), 1);
    }
    Advance(59.0f);
    EXPECT_EQ(Stored(), 1);
    Advance(1.5f);
    EXPECT_EQ(Stored(), 2);
}

TEST_F(PlayTimeTest, TimeScaleZeroCountsNothing) {
    MakeScene("World");
    Settle();
    Time::SetTimeScale(0.0f);
    // Frames keep running for 200 seconds while scaled time stands still. None of that may be
    // credited later, which is why 61 seconds at normal scale give 1.
    Advance(200.0f);
    EXPECT_EQ(Stored(), -1);
    Time::SetTimeScale(1.0f);
    Advance(61.0f);
    EXPECT_EQ(Stored(), 1);
}

// Each return of the connection adds one scene-change handler and one analytics check, and the
// earlier handlers stay subscribed.
TEST_F(ServicesGlueTest, EachReturnOfTheConnectionRunsTheStartUpAgain) {
    MakeScene("Start");
    Settle();
    const int handlers = ServicesManager::SceneChangeHandlers();
    const int checks = services->analyticsChecks();
    for (int round = 0; round < 2; ++round) {
        Settings::SetOverride("services.reachability", "none");
        // The loss has to be noticed before the connection comes back, or there would be no return
        // to react to; the 70 frames give the glue time for that in both directions.
        for (int i = 0; i < 70; ++i) Frame();
        Settings::SetOverride("services.reachability", "local");
        for (int i = 0; i < 70; ++i) Frame();
    }
    Analytics::WaitForChecks();
    EXPECT_EQ(ServicesManager::SceneChangeHandlers(), handlers + 2);
    EXPECT_EQ(services->analyticsChecks(), checks + 2);
    // The handlers outlive the glue: a scene change after it is gone signs in again without it.
    Object::DestroyImmediate(services->gameObject());
    Debug::SetEnabled(true);
    int changes = 0;
    const int id = Debug::AddListener([&](const std::string& text, const std::string&, LogType) {
        if (text.find("Sahne Degisti: Next") != std::string::npos) ++changes;
    });
    SceneManager::SetActiveScene(SceneManager::CreateScene("Next"));
    Debug::RemoveListener(id);
    // Every subscribed handler logs the change once, so the number of lines equals the number of
    // handlers: the starting ones plus one for each of the two rounds.
    EXPECT_EQ(changes, handlers + 2);
}

// An event reaches the file when the analytics check has passed and consent is given; if either is
// lacking it is dropped.
TEST_F(ServicesGlueTest, EventsAreWrittenOnlyAfterTheCheckAndWithConsent) {
    struct Case {
        const char* label;
        const char* answer;
        bool settle;
        bool written;
    };
    const Case cases[] = {
        {"check not passed", "accept", false, false},
        {"declined", "decline", true, false},
        {"accepted", "accept", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Engine::Reset();
        ServicesManager::ResetProcessState();
        std::filesystem::remove(folder / ConsentInformation::FileName);
        std::filesystem::remove(folder / Analytics::FileName);
        Settings::SetOverride("services.consent.answer", c.answer);
        // The `settle` column works through this switch: with analytics disabled the check does
        // not pass, although Settle() below runs for every row.
        Settings::SetOverride("services.analytics.enabled", c.settle ? "true" : "false");
        LogRecorder log;
        MakeScene("Start");
        Settle();
        ServicesManager::LogAnalyticsEvent("roadside_event_triggered", "type: Distress",
                                           {AnalyticsParameter("type", "Distress")});
        // A count of exactly one also shows that start-up adds no lines of its own.
        EXPECT_EQ(AnalyticsLines().size(), c.written ? 1u : 0u);
        if (!c.settle) {
            EXPECT_TRUE(log.AnyContains("has not finished checking"));
        }
    }
}

// The "already asked" state is static, so new scenes and new glue objects inherit it and the form
// stays closed even when the stored answer has disappeared.
TEST_F(ServicesGlueTest, ConsentIsAskedOncePerProcessAcrossSceneLoads) {
    MakeScene("Start");
    Settle();
    ASSERT_TRUE(ServicesManager::consentInitialized);
    ASSERT_TRUE(ServicesManager::consentDebugSettings.has_value());
    EXPECT_EQ(ServicesManager::consentDebugSettings->debugGeography,
              ConsentRequestParameters::DebugGeography::EEA);
    EXPECT_TRUE(ServicesManager::ConsentGiven());
    // Forget the answer: a second scene of the same process does not ask again.
    std::filesystem::remove(folder / ConsentInformation::FileName);
    Settings::SetOverride("services.consent.answer", "");
    for (const char* scene : {"World", "Start"}) {
        Object::DestroyImmediate(services->gameObject());
        Object::DestroyImmediate(multiPlayer->gameObject());
        MakeScene(scene);
        Settle();
        EXPECT_FALSE(ConsentForm::IsShown()) << scene;
    }
    // Nothing wrote the answer file again, so the later scenes did not record an answer silently
    // either.
    EXPECT_FALSE(std::filesystem::exists(folder / ConsentInformation::FileName));
}

// While the form is open no event is recorded. Pressing a button stores the answer and closes the
// form, and a damaged stored answer is logged and then treated like a missing one.
TEST_F(ServicesGlueTest, TheFormsButtonsDecideWhatIsRecorded) {
    struct Case {
        const char* label;
        const char* stored;  // nullptr: none
        bool accept;
        bool damagedLogged;
    };
    const Case cases[] = {
        {"Accept", nullptr, true, false},
        {"Decline", nullptr, false, false},
        {"damaged stored answer, then Accept", "{\"answer\": \"acc", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Engine::Reset();
        ServicesManager::ResetProcessState();
        std::filesystem::remove(folder / ConsentInformation::FileName);
        std::filesystem::remove(folder / Analytics::FileName);
        if (c.stored) WriteFile(ConsentInformation::FileName, c.stored);
        Settings::SetOverride("services.consent.answer", "");
        LogRecorder log;
        MakeScene("Start");
        Settle();
        ASSERT_TRUE(ConsentForm::IsShown());
        EXPECT_EQ(log.AnyContains("damaged"), c.damagedLogged);
        ServicesManager::LogAnalyticsEvent("playtime", "Time: 1", {AnalyticsParameter("time", 1)});
        EXPECT_TRUE(AnalyticsLines().empty()) << "nothing is recorded before the answer";
        ASSERT_TRUE(ConsentForm::Press(c.accept));
        Settle();
        EXPECT_FALSE(ConsentForm::IsShown());
        EXPECT_EQ(ServicesManager::ConsentGiven(), c.accept);
        // The same event as before the answer. After Accept the file holds one line, not two, so
        // the earlier event was discarded and not queued.
        ServicesManager::LogAnalyticsEvent("playtime", "Time: 1", {AnalyticsParameter("time", 1)});
        EXPECT_EQ(AnalyticsLines().size(), c.accept ? 1u : 0u);
    }
}

}  // namespace
}  // namespace Orvex
