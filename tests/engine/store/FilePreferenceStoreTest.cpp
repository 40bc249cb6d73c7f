/*
 * Checks that the preference store writes every change to its file, reads it back with its type,
 * and copes with damaged, blocked or half-written files. The usual pattern is to change values
 * through one store, open another on the same path and compare, so that what is read has come from
 * the disk. Loading happens in the constructor, which is why an error recorder is created before
 * the store whose errors it should catch. Damaged content is kept in separate copies beside the
 * file, which the fixture collects by name.
 */
#include "engine/store/FilePreferenceStore.h"

#include "tests/engine/store/StoreTestFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <limits>
#include <set>

namespace {

class FilePreferenceStoreTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    // Built from the folder above, so the folder has to stay declared first: members are
    // initialised in the order of their declaration.
    std::filesystem::path file = folder.Path() / "prefs.json";

    std::vector<std::filesystem::path> DamagedCopies() const {
        std::vector<std::filesystem::path> copies;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            // Matches the name up to the dash; what follows it differs from copy to copy.
            if (entry.path().filename().string().starts_with("prefs.json.damaged-"))
                copies.push_back(entry.path());
        }
        return copies;
    }
};

// The inner block destroys the first store before the second opens the file, so the values below
// come from the disk and not from memory.
TEST_F(FilePreferenceStoreTest, ValuesSurviveARestartWithTheirTypes) {
    {
        FilePreferenceStore store(file);
        EXPECT_TRUE(store.SetInt("LIMIT_FPS", 60));
        EXPECT_TRUE(store.SetInt("negative", std::numeric_limits<int>::min()));
        EXPECT_TRUE(store.SetFloat("RESOLUTION", 0.75f));
        EXPECT_TRUE(store.SetFloat("tiny", 1.0e-40f));  // a subnormal float survives exactly
        EXPECT_TRUE(store.SetFloat("far", std::numeric_limits<float>::infinity()));
        EXPECT_TRUE(store.SetString("QUALITY_PRESET", "Ultra"));
        // Mixes a two-byte and a four-byte UTF-8 character with quotes and a line break, which
        // JSON must escape.
        EXPECT_TRUE(store.SetString("name", "Jos\xC3\xA9 \xF0\x9F\x9A\x9A \"quoted\"\n"));
        EXPECT_TRUE(store.SetString("empty", ""));
        EXPECT_TRUE(store.SetInt("replaced", 1));
        // The second set changes the key's type. The old number has to disappear, or the read as
        // an int at the end would still find 1.
        EXPECT_TRUE(store.SetString("replaced", "now a text"));
    }
    FilePreferenceStore reopened(file);
    EXPECT_EQ(reopened.GetInt("LIMIT_FPS", 0), 60);
    EXPECT_EQ(reopened.GetInt("negative", 0), std::numeric_limits<int>::min());
    EXPECT_EQ(reopened.GetFloat("RESOLUTION", 0), 0.75f);
    EXPECT_EQ(reopened.GetFloat("tiny", 0), 1.0e-40f);
    EXPECT_EQ(reopened.GetFloat("far", 0), std::numeric_limits<float>::infinity());
    EXPECT_EQ(reopened.GetString("QUALITY_PRESET", ""), "Ultra");
    EXPECT_EQ(reopened.GetString("name", ""), "Jos\xC3\xA9 \xF0\x9F\x9A\x9A \"quoted\"\n");
    EXPECT_TRUE(reopened.HasKey("empty"));
    // A stored empty text is a value of its own and must not be mistaken for an absent key, which
    // would give the default.
    EXPECT_EQ(reopened.GetString("empty", "default"), "");
    EXPECT_EQ(reopened.GetString("replaced", ""), "now a text");
    EXPECT_EQ(reopened.GetInt("replaced", -1), -1) << "a key holds one value of one type";
}

TEST_F(FilePreferenceStoreTest, ReadsOfAMissingKeyOrAnotherTypeGiveTheDefault) {
    FilePreferenceStore store(file);
    store.SetInt("int", 3);
    store.SetFloat("float", 2.5f);
    store.SetString("text", "7");
    struct Case {
        const char* why;
        bool matches;
    };
    // The reads run while the array is built. Each default differs from what a conversion would
    // give: the float 2.5 would become 2 and the text 7 would become 7, but 11 must come back.
    const Case cases[] = {
        {"missing int", store.GetInt("missing", 11) == 11},
        {"missing float", store.GetFloat("missing", 1.5f) == 1.5f},
        {"missing text", store.GetString("missing", "x") == "x"},
        {"float read as int", store.GetInt("float", 11) == 11},
        {"text read as int", store.GetInt("text", 11) == 11},
        {"int read as float", store.GetFloat("int", 1.5f) == 1.5f},
        {"int read as text", store.GetString("int", "x") == "x"},
    };
    for (const Case& c : cases) EXPECT_TRUE(c.matches) << c.why;
    EXPECT_FALSE(store.HasKey("missing"));
    EXPECT_TRUE(store.HasKey("float"));
}

TEST_F(FilePreferenceStoreTest, DeletesAreWrittenThrough) {
    {
        FilePreferenceStore store(file);
        store.SetInt("kept", 1);
        store.SetInt("gone", 2);
        EXPECT_TRUE(store.DeleteKey("gone"));
        EXPECT_FALSE(store.HasKey("gone"));
        // Deleting a key that is not there counts as success, since the file already is as the
        // caller wants it.
        EXPECT_TRUE(store.DeleteKey("never there"));
    }
    {
        // A new store on the same file shows that the deletion reached the disk; the store after
        // this block does the same for DeleteAll.
        FilePreferenceStore store(file);
        EXPECT_TRUE(store.HasKey("kept"));
        EXPECT_FALSE(store.HasKey("gone"));
        EXPECT_TRUE(store.DeleteAll());
    }
    FilePreferenceStore store(file);
    EXPECT_FALSE(store.HasKey("kept"));
}

TEST_F(FilePreferenceStoreTest, AcknowledgedWritesSurviveAKilledProcess) {
    struct Case {
        const char* why;
        bool sigkill;
    };
    for (const Case c : {Case{"_exit without cleanup", false}, Case{"SIGKILL", true}}) {
        SCOPED_TRACE(c.why);
        // Removes the file of the previous case, whose values would otherwise let this one pass
        // without a write.
        std::filesystem::remove(file);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // No destructors, no flush at exit: only what the setters wrote can survive.
            FilePreferenceStore store(file);
            // The last round stores 19, the value the parent looks for after the child is gone.
            for (int i = 0; i < 20; ++i) store.SetInt("counter", i);
            const bool saved = store.SetString("last", "acknowledged");
            // SIGKILL cannot be caught, so the process ends here. In the other case the exit code
            // carries the answer of the last set: 0 if it was acknowledged, 3 if not.
            if (c.sigkill) ::kill(::getpid(), SIGKILL);
            ::_exit(saved ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Makes sure the child ended in the way the case names, so that a crash elsewhere is not
        // taken for the intended kill.
        if (c.sigkill) {
            ASSERT_TRUE(WIFSIGNALED(status));
        } else {
            ASSERT_TRUE(WIFEXITED(status));
            ASSERT_EQ(WEXITSTATUS(status), 0);
        }
        FilePreferenceStore store(file);
        EXPECT_EQ(store.GetInt("counter", -1), 19);
        EXPECT_EQ(store.GetString("last", ""), "acknowledged");
    }
}

TEST_F(FilePreferenceStoreTest, ADamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* why;
        std::string content;
    };
    // The last content needs an explicit length of 3 because it begins with a zero byte, at which
    // a plain literal would end.
    const Case cases[] = {
        {"not JSON", "{\"format\": 1, \"ints\": {\"a\": 1"},
        {"not an object", "[1, 2, 3]"},
        {"unknown format", R"({"format": 99, "ints": {"a": 1}})"},
        {"binary garbage", std::string("\x00\xFF\x10", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Clears the copies of the previous case, so that exactly one is expected after each load.
        for (const auto& old : DamagedCopies()) std::filesystem::remove(old);
        WriteText(file, c.content);
        ErrorRecorder recorder;
        FilePreferenceStore store(file);
        EXPECT_FALSE(store.HasKey("a"));
        ASSERT_EQ(recorder.errors.size(), 1u);
        EXPECT_NE(recorder.errors[0].find("damaged"), std::string::npos) << recorder.errors[0];

        const auto copies = DamagedCopies();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(ReadText(copies[0]), c.content) << "the damaged file is kept as it was";
        // The damaged file was moved, not copied: until the first set writes a new one, there is
        // no file under the store's name.
        EXPECT_FALSE(std::filesystem::exists(file));

        EXPECT_TRUE(store.SetInt("fresh", 1));
        // Opens a temporary second store on the file, so the value is read from disk.
        EXPECT_EQ(FilePreferenceStore(file).GetInt("fresh", 0), 1) << "the store works on after the damage";
    }
}

// One entry that does not read costs that entry only: a full profile with one damaged key keeps every
// other entry, names the key in one error, and the file as it was is kept aside.
TEST_F(FilePreferenceStoreTest, AnEntryThatDoesNotReadIsDroppedAloneAndTheRestKept) {
    const std::string ints =
        R"("Money": 125000, "Energy": 80, "DailyStreak": 6, "Orientation": 2, "Trucks": 3)";
    const std::string floats = R"("Sensitivity": 0.75, "MusicVolume": -12.5)";
    const std::string strings =
        R"("PlayerName": "Jo", "OwnedTrucks": "[1,4,7]", "LastClaim": "12/27/2026 08:00:00")";
    // Puts a profile together from three sound sections and adds the given text to the end of
    // each. An addition starts with its own comma, so the ints can end in "Trucks": 3, "Fuel": 1.5
    // and the whole is still valid JSON.
    const auto profile = [&](const std::string& extraInts, const std::string& extraFloats,
                             const std::string& extraStrings) {
        return "{\"format\": 1, \"ints\": {" + ints + extraInts + "}, \"floats\": {" + floats + extraFloats +
               "}, \"strings\": {" + strings + extraStrings + "}}";
    };
    struct Case {
        const char* why;
        std::string content;
        std::string key;  // the damaged key, named in the error
    };
    // Each case spoils a single entry. 4294967296 is 2 to the power of 32, too large for an int of
    // 32 bits, and 1e300 is far beyond the largest float, about 3.4e38. In the last case Money is
    // already among the ints; that entry must win and the text be dropped.
    const Case cases[] = {
        {"a fraction among the ints", profile(R"(, "Fuel": 1.5)", "", ""), "Fuel"},
        {"null among the ints", profile(R"(, "Fuel": null)", "", ""), "Fuel"},
        {"a number as text among the ints", profile(R"(, "Fuel": "1")", "", ""), "Fuel"},
        {"a word among the ints", profile(R"(, "Fuel": "yes")", "", ""), "Fuel"},
        {"an int out of range", profile(R"(, "Fuel": 4294967296)", "", ""), "Fuel"},
        {"a float out of range", profile("", R"(, "Fuel": 1e300)", ""), "Fuel"},
        {"a number among the texts", profile("", "", R"(, "Fuel": 5)"), "Fuel"},
        {"a flag among the texts", profile("", "", R"(, "Fuel": true)"), "Fuel"},
        {"a key in two sections", profile("", "", R"(, "Money": "x")"), "Money"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        for (const auto& old : DamagedCopies()) std::filesystem::remove(old);
        WriteText(file, c.content);
        ErrorRecorder recorder;
        {
            FilePreferenceStore store(file);
            ASSERT_EQ(recorder.errors.size(), 1u);
            // The key is searched together with its quotes, so a message that merely contains the
            // word is not enough.
            EXPECT_NE(recorder.errors[0].find("\"" + c.key + "\""), std::string::npos) << recorder.errors[0];
            EXPECT_EQ(store.GetInt("Fuel", -1), -1);
            EXPECT_FALSE(store.HasKey("Fuel"));
        }
        const auto copies = DamagedCopies();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(ReadText(copies[0]), c.content) << "the file as it was is kept aside";

        // A restart reads the kept entries back from the rewritten file, with no further error.
        FilePreferenceStore reopened(file);
        // The recorder is still listening from the first load, so a count of 1 shows that the
        // second load found nothing to complain about.
        EXPECT_EQ(recorder.errors.size(), 1u);
        EXPECT_EQ(reopened.GetInt("Money", 0), 125000);
        EXPECT_EQ(reopened.GetInt("Energy", 0), 80);
        EXPECT_EQ(reopened.GetInt("DailyStreak", 0), 6);
        EXPECT_EQ(reopened.GetInt("Orientation", 0), 2);
        EXPECT_EQ(reopened.GetInt("Trucks", 0), 3);
        EXPECT_EQ(reopened.GetFloat("Sensitivity", 0), 0.75f);
        EXPECT_EQ(reopened.GetFloat("MusicVolume", 0), -12.5f);
        EXPECT_EQ(reopened.GetString("PlayerName", ""), "Jo");
        EXPECT_EQ(reopened.GetString("OwnedTrucks", ""), "[1,4,7]");
        EXPECT_EQ(reopened.GetString("LastClaim", ""), "12/27/2026 08:00:00");
    }
}

TEST_F(FilePreferenceStoreTest, ASectionOfTheWrongKindCostsOnlyThatSection) {
    // The ints are a list where an object is expected. There is no floats section at all, and the
    // single error expected below shows that an absent section is not counted as damage.
    const std::string content = R"({"format": 1, "ints": [1, 2], "strings": {"PlayerName": "Jo"}})";
    WriteText(file, content);
    ErrorRecorder recorder;
    FilePreferenceStore store(file);
    ASSERT_EQ(recorder.errors.size(), 1u);
    EXPECT_NE(recorder.errors[0].find("\"ints\""), std::string::npos) << recorder.errors[0];
    EXPECT_EQ(store.GetString("PlayerName", ""), "Jo");
    ASSERT_EQ(DamagedCopies().size(), 1u);
    EXPECT_EQ(ReadText(DamagedCopies()[0]), content);
}

// A file that exists but cannot be opened is not damaged: it is neither moved nor written over.
TEST_F(FilePreferenceStoreTest, AFileThatCannotBeOpenedIsLeftAloneAndReported) {
    // Creating the inner folder makes the store's own path a folder, and one with content, whose
    // survival can be checked afterwards.
    std::filesystem::create_directories(file / "inside");  // a folder where the file should be
    ErrorRecorder recorder;
    FilePreferenceStore store(file);
    EXPECT_NE(store.OpenError().find(file.string()), std::string::npos) << store.OpenError();
    EXPECT_NE(store.OpenError().find("not a regular file"), std::string::npos) << store.OpenError();
    EXPECT_TRUE(recorder.errors.empty()) << "not reported as damage";
    // The set must fail although the store object exists, because saving would replace something
    // that could not be read.
    EXPECT_FALSE(store.SetInt("a", 1));
    EXPECT_TRUE(std::filesystem::is_directory(file / "inside"));
    EXPECT_TRUE(DamagedCopies().empty());

    if (::geteuid() == 0) return;  // root opens any file: the permission case needs another user
    std::filesystem::remove_all(file);
    const std::string content = R"({"format": 1, "ints": {"Money": 1500}})";
    WriteText(file, content);
    // With no permission bits the file exists but this user cannot open it, which is a different
    // failure from unreadable content.
    std::filesystem::permissions(file, std::filesystem::perms::none);
    FilePreferenceStore locked(file);
    EXPECT_NE(locked.OpenError().find("Permission denied"), std::string::npos) << locked.OpenError();
    EXPECT_FALSE(locked.SetInt("Money", 0)) << "the unreadable save is not replaced";
    // Gives the owner read access again so the test itself can compare the content.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    EXPECT_EQ(ReadText(file), content);
    EXPECT_TRUE(DamagedCopies().empty());
}

TEST_F(FilePreferenceStoreTest, EveryDamagedLoadKeepsItsOwnCopy) {
    // Loads a few milliseconds apart: most share one second, the case that used to reuse a name.
    const std::set<std::string> contents = {"damaged one {", "damaged two [", "damaged three \"", "four"};
    for (const std::string& content : contents) {
        WriteText(file, content);
        ErrorRecorder recorder;
        FilePreferenceStore store(file);
        EXPECT_TRUE(store.SetInt("written", 1)) << "the fresh store saves again";
        // Removes the newly saved file, so each round starts from damaged content alone.
        std::filesystem::remove(file);
    }
    // Had one copy overwritten another, its text would be missing here and the two sets would
    // differ.
    std::set<std::string> kept;
    for (const auto& copy : DamagedCopies()) kept.insert(ReadText(copy));
    EXPECT_EQ(kept, contents) << "a later damaged file replaced an earlier copy";
}

TEST_F(FilePreferenceStoreTest, AFailedWriteIsReportedLoggedOnceAndRetried) {
    // A regular file where the store's folder should be makes every write fail.
    const std::filesystem::path blocked = folder.Path() / "blocked";
    WriteText(blocked, "not a folder");
    const std::filesystem::path inside = blocked / "prefs.json";

    ErrorRecorder recorder;
    FilePreferenceStore store(inside);
    EXPECT_FALSE(store.SetInt("a", 1));
    // Setting the same value again must not be skipped as unchanged and reported as success, since
    // the earlier write did not reach the disk.
    EXPECT_FALSE(store.SetInt("a", 1)) << "an unchanged value is still not durable";
    EXPECT_FALSE(store.SetInt("b", 2));
    EXPECT_EQ(store.GetInt("a", 0), 1) << "the value is readable in this process";
    EXPECT_EQ(recorder.errors.size(), 1u) << "one error per failure streak";

    // With the blocking file gone, the folder can be created. One Save then has to write both
    // values, although each of their own writes failed.
    std::filesystem::remove(blocked);
    EXPECT_TRUE(store.Save());
    FilePreferenceStore reopened(inside);
    EXPECT_EQ(reopened.GetInt("a", 0), 1);
    EXPECT_EQ(reopened.GetInt("b", 0), 2);
}

TEST_F(FilePreferenceStoreTest, InvalidUtf8ReadsTheSameBeforeAndAfterARestart) {
    // The byte FF cannot occur in UTF-8. The literal is split because the b of the next word is a
    // hex digit and would be read as part of the escape.
    const std::string broken =
        "bad\xFF"
        "byte";
    std::string before;
    {
        FilePreferenceStore store(file);
        // Uses the broken text as the key too, so looking it up with the same broken bytes has to
        // work in this store and after reopening.
        EXPECT_TRUE(store.SetString(broken, broken));
        before = store.GetString(broken, "");
        // The bad byte comes back as EF BF BD, the UTF-8 form of the replacement character U+FFFD,
        // even before anything is reloaded.
        EXPECT_EQ(before,
                  "bad\xEF\xBF\xBD"
                  "byte");
    }
    FilePreferenceStore reopened(file);
    EXPECT_EQ(reopened.GetString(broken, ""), before);
}

TEST_F(FilePreferenceStoreTest, ALeftoverTemporaryFileDoesNotReplaceTheStore) {
    {
        FilePreferenceStore store(file);
        store.SetInt("a", 1);
    }
    // What a crash between writing the temporary file and renaming it leaves behind.
    WriteText(folder.Path() / "prefs.json.tmp", R"({"format": 1, "ints": {"a": 2}})");
    FilePreferenceStore store(file);
    // The value comes from the store's own file, not the 2 in the leftover.
    EXPECT_EQ(store.GetInt("a", 0), 1);
    // The leftover must not get in the way of a later write either.
    EXPECT_TRUE(store.SetInt("a", 3));
    EXPECT_EQ(FilePreferenceStore(file).GetInt("a", 0), 3);
}

TEST_F(FilePreferenceStoreTest, OpeningRemovesTheTemporaryFileOfACrashedWrite) {
    {
        FilePreferenceStore store(file);
        store.SetInt("a", 1);
    }
    // A writer killed between creating its temporary file and renaming it.
    const pid_t child = ::fork();
    if (child == 0) {
        // The child builds the name from its own process id, so the file belongs to a writer that
        // has ended by the time the parent looks.
        WriteText(std::filesystem::path(file.string() + "." + std::to_string(::getpid()) + "-0.tmp"), "half");
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Rebuilds the same name from the id that fork returned. The child was waited for above, so
    // its id no longer counts as running when the store opens.
    const std::filesystem::path stale = file.string() + "." + std::to_string(child) + "-0.tmp";
    ASSERT_TRUE(std::filesystem::exists(stale));

    // Opening the store is enough to clear the stale file; no write is needed, and the saved value
    // stays as it was.
    FilePreferenceStore store(file);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_EQ(store.GetInt("a", 0), 1);
}

}  // namespace
