/*
 * Checks that a write replaces a file as a whole or fails with a reason, and how it treats links,
 * devices, pipes, sockets and folders. Tests that need files work in a temporary folder of their
 * own, and several finish by looking for .tmp files a write left behind. Real threads, umask
 * changes and a forked child stand in for competing writers, odd permissions and a writer that has
 * ended.
 */
#include "engine/store/AtomicFile.h"

#include "tests/engine/store/StoreTestFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    fs::path Path(const std::string& name) const { return folder.Path() / name; }
    // The temporary files a write left anywhere in the folder (each write names its own).
    std::vector<std::string> Leftovers() const {
        // Searches below the folder too: a write through a link may put its temporary file beside
        // the target in a subfolder.
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(folder.Path()))
            if (entry.path().extension() == ".tmp") found.push_back(entry.path().filename().string());
        return found;
    }
};

TEST_F(AtomicFileTest, ASymbolicLinkKeepsPointingWhereItPoints) {
    struct Case {
        const char* why;
        std::vector<std::pair<std::string, std::string>> links;  // link name, what it points to
        std::string written;                                     // the name written through
        std::string target;                                      // the file that must hold the text
    };
    const Case cases[] = {
        {"absolute link", {{"a.json", "{abs}/real/a.json"}}, "a.json", "real/a.json"},
        {"relative link", {{"b.json", "real/b.json"}}, "b.json", "real/b.json"},
        {"chain of links", {{"c.json", "c2.json"}, {"c2.json", "real/c.json"}}, "c.json", "real/c.json"},
        {"dangling link", {{"d.json", "real/new-d.json"}}, "d.json", "real/new-d.json"},
    };
    fs::create_directories(Path("real"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::pair<fs::path, fs::path>> made;  // link, what it points to
        for (const auto& [name, to] : c.links) {
            // Drops the five characters of the {abs} marker and puts the folder in front, so
            // {abs}/real/a.json becomes the full path. Other targets stay relative, and the system
            // resolves them from the folder that holds the link.
            const fs::path pointsTo = to.starts_with("{abs}") ? folder.Path().string() + to.substr(5) : to;
            fs::create_symlink(pointsTo, Path(name));
            made.emplace_back(Path(name), pointsTo);
        }
        // The dangling case has no target yet, so there the write must create the file the link
        // names.
        if (std::string(c.why) != "dangling link") WriteText(Path(c.target), "old");

        std::string error;
        ASSERT_TRUE(AtomicFile::Write(Path(c.written), "new", &error)) << error;
        EXPECT_EQ(ReadText(Path(c.target)), "new");
        // In the chain both links are checked: neither may turn into a file, and each must still
        // hold the very text it was made with.
        for (const auto& [link, pointsTo] : made) {
            ASSERT_TRUE(fs::is_symlink(link)) << link << " was replaced by a file";
            EXPECT_EQ(fs::read_symlink(link), pointsTo);
        }
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    }
}

TEST_F(AtomicFileTest, ALinkToADeviceWritesIntoTheDevice) {
    // Through a link, so a writer that replaced what it was given would replace the link, not the device.
    fs::create_symlink("/dev/null", Path("discard"));
    std::string error;
    EXPECT_TRUE(AtomicFile::Write(Path("discard"), "thrown away", &error)) << error;
    EXPECT_TRUE(fs::is_symlink(Path("discard")));
    EXPECT_EQ(fs::read_symlink(Path("discard")), fs::path("/dev/null"));
    // Confirms that the device itself was not swapped for a regular file, which could happen when
    // the test runs with enough rights.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(AtomicFileTest, ANamedPipeIsWrittenInPlaceAndOneNobodyReadsIsAnError) {
    const fs::path pipe = Path("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0) << std::strerror(errno);

    std::string error;
    // Opening a pipe for writing normally blocks until somebody opens the other end. With no
    // reader in this test a blocking open would hang it, so the write must give up with an error.
    EXPECT_FALSE(AtomicFile::Write(pipe, "nobody listens", &error)) << "must fail, not wait for a reader";
    EXPECT_NE(error.find("nothing reads"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_fifo(pipe));

    // O_NONBLOCK lets the reading end open without a writer, which is needed because the same
    // thread does the writing afterwards.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0) << std::strerror(errno);
    // The 16 bytes fit into the pipe's own buffer, so the write finishes before anything has been
    // read.
    EXPECT_TRUE(AtomicFile::Write(pipe, "through the pipe", &error)) << error;
    char buffer[64] = {};
    const ssize_t got = ::read(reader, buffer, sizeof buffer);
    ::close(reader);
    // A failed read returns -1 and is treated as empty text, so it shows as a mismatch and not as
    // a huge length.
    EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0), "through the pipe");
    EXPECT_TRUE(fs::is_fifo(pipe)) << "the pipe was replaced by a file";
}

TEST_F(AtomicFileTest, AFolderOrSocketIsRefusedAndLeftAsItIs) {
    fs::create_directories(Path("folder/inside"));
    const fs::path socketPath = Path("socket");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed and one byte is held back, so the path stays terminated even if it
    // had to be cut.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    // Binding is what creates the socket's entry in the folder; no listening or connecting is
    // needed for the test.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
        << std::strerror(errno);

    const std::pair<fs::path, const char*> cases[] = {{Path("folder"), "a folder"}, {socketPath, "a socket"}};
    for (const auto& [path, kind] : cases) {
        SCOPED_TRACE(kind);
        std::string error;
        EXPECT_FALSE(AtomicFile::Write(path, "text", &error));
        EXPECT_NE(error.find(kind), std::string::npos) << error;
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    }
    // The folder was not empty, so finding its inner folder shows that it was neither replaced nor
    // cleared.
    EXPECT_TRUE(fs::is_directory(Path("folder/inside")));
    EXPECT_TRUE(fs::is_socket(socketPath));
    ::close(listener);
}

TEST_F(AtomicFileTest, ARegularFileIsReplacedAndMissingFoldersAreCreated) {
    // Neither folder exists yet: the first write has to create both, and the second then meets a
    // file it must replace.
    const fs::path file = Path("deep/er/file.json");
    std::string error;
    ASSERT_TRUE(AtomicFile::Write(file, "first", &error)) << error;
    ASSERT_TRUE(AtomicFile::Write(file, "second", &error)) << error;
    EXPECT_EQ(AtomicFile::Read(file, 100), std::optional<std::string>("second"));
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// Two writers of one file (two game processes sharing a data folder, or two threads): every write
// succeeds, and the file always holds one writer's whole text, never a mix or a shortened one.
TEST_F(AtomicFileTest, TwoWritersOfOneFileEachReplaceItWhole) {
    const fs::path file = Path("prefs.json");
    // The texts differ in both letter and length, so a bad result equals neither. Writing 1000 b
    // over 3000 a in place, for instance, would leave 2000 a at the end.
    const std::string texts[] = {std::string(3000, 'a'), std::string(1000, 'b')};
    std::atomic<int> failures{0};
    std::atomic<bool> writing{true};
    std::atomic<int> mixed{0};
    std::thread reader([&] {
        while (writing) {
            const auto now = AtomicFile::Read(file, 10000);
            // The reader may look before the first write has made the file; an empty result then
            // is not counted as mixed.
            if (now && *now != texts[0] && *now != texts[1]) ++mixed;
        }
    });
    std::vector<std::thread> writers;
    for (const std::string& text : texts)
        writers.emplace_back([&, text] {
            for (int i = 0; i < 200; ++i) {
                std::string error;
                if (!AtomicFile::Write(file, text, &error)) ++failures;
            }
        });
    // The writers are joined first and the flag cleared afterwards, so the reader watches through
    // all 400 writes. Joining the reader before clearing the flag would wait forever.
    for (std::thread& writer : writers) writer.join();
    writing = false;
    reader.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(mixed, 0);
    const auto last = AtomicFile::Read(file, 10000);
    ASSERT_TRUE(last);
    EXPECT_TRUE(*last == texts[0] || *last == texts[1]);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// Replacing a file keeps its permission bits (a read-only file stays read-only); a new file gets the
// mode any file of the process gets, 0666 less the umask.
TEST_F(AtomicFileTest, AReplacedFileKeepsItsModeAndANewOneGetsTheUsualMode) {
    for (const mode_t mode : {mode_t{0444}, mode_t{0600}, mode_t{0640}, mode_t{0755}}) {
        SCOPED_TRACE(mode);
        const fs::path file = Path("kept-" + std::to_string(mode));
        WriteText(file, "old");
        // The mode is set explicitly, because the one given at creation is cut by the umask and
        // would vary with the environment.
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        std::string error;
        ASSERT_TRUE(AtomicFile::Write(file, "new", &error)) << error;
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        // The mask drops the file type bits and keeps the permission, set-id and sticky bits.
        EXPECT_EQ(info.st_mode & 07777, mode);
        EXPECT_EQ(AtomicFile::Read(file, 100), std::optional<std::string>("new"));
    }
    for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
        SCOPED_TRACE(mask);
        // The umask belongs to the whole process, so it is put back right after the write, before
        // an assertion can leave the test early.
        const mode_t before = ::umask(mask);
        const fs::path file = Path("new-" + std::to_string(mask));
        const bool written = AtomicFile::Write(file, "made");
        ::umask(before);
        ASSERT_TRUE(written);
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        // A mask of 022 gives 0644 and a mask of 077 gives 0600.
        EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask);
    }
}

// The id of a process that has ended (a child that exited and was reaped).
pid_t EndedProcess() {
    // The child leaves through _exit so that it runs none of the test program's exit work. Waiting
    // for it matters: until it is reaped, an ended child keeps its id and would still look like a
    // running process.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST_F(AtomicFileTest, StaleTemporaryFilesOfEndedWritersAreRemoved) {
    const fs::path file = Path("prefs.json");
    WriteText(file, "live");
    const std::string ended = std::to_string(EndedProcess());
    const std::string self = std::to_string(::getpid());
    // Two names from the same ended process with different counters, so the clean-up has to match
    // any number and not just the first.
    const std::vector<std::string> removed = {"prefs.json." + ended + "-0.tmp",
                                              "prefs.json." + ended + "-17.tmp"};
    const std::vector<std::string> kept = {
        "prefs.json." + self + "-3.tmp",   // this process may be writing it now
        "prefs.json.1-0.tmp",              // the first process always runs
        "other.json." + ended + "-0.tmp",  // another file's
        "prefs.json.tmp",                  // not a write's name
        "prefs.json." + ended + ".tmp",
        "prefs.json.x" + ended + "-0.tmp",
        "prefs.json." + ended + "-0.tmp.bak",
    };
    for (const auto& name : removed) WriteText(Path(name), "half");
    for (const auto& name : kept) WriteText(Path(name), "half");

    // The count covers just the two names of the ended writer. Each name in the kept list differs
    // from that pattern in one respect and must survive.
    EXPECT_EQ(AtomicFile::RemoveStaleTemporaries(file), 2);
    for (const auto& name : removed) EXPECT_FALSE(fs::exists(Path(name))) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(Path(name))) << name;
    EXPECT_EQ(ReadText(file), "live");
}

}  // namespace
