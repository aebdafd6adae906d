// Files written whole: the names of a numbered series, a file that appears while one is
// written, failures and signals that must leave nothing behind, and the protection of a
// file that is replaced.
#include "platform/files/whole_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

std::set<std::string> Entries(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(WholeFileTest, TheNumberGoesBeforeTheExtensionOfTheFileName) {
    struct Case {
        const char* first;
        int number;
        const char* name;
    };
    // clang-format off
    const Case cases[] = {
        {"plot.pdf", 1, "plot.pdf"},
        {"plot.pdf", 2, "plot-2.pdf"},
        {"out/PLOT.PDF", 13, "out/PLOT-13.PDF"},
        {"a.b/plot", 2, "a.b/plot-2"},        // a dot of the directory is no extension
        {"page.tar.png", 3, "page.tar-3.png"},
        {"dir/.png", 2, "dir/.png-2"},        // nor is the dot of a hidden name
    };
    // clang-format on
    for (const Case& c : cases) {
        // With the names 1 .. number - 1 of the series taken, the next free name is number's.
        ScratchDirectory scratch;
        const std::string first = scratch.path + "/" + c.first;
        std::filesystem::create_directories(std::filesystem::path(first).parent_path());
        for (int taken = 1; taken < c.number; ++taken) std::ofstream(NextFreeSeriesName(first)) << "taken";
        EXPECT_EQ(NextFreeSeriesName(first), scratch.path + "/" + c.name) << c.first << " " << c.number;
    }
}

// What the writers below write, and a name that "someone else" fills meanwhile.
std::string RivalPath;

bool WriteOursWhileARivalTakesTheName(std::FILE* file, std::string&) {
    std::ofstream(RivalPath, std::ios::binary) << "theirs";
    return std::fputs("ours", file) >= 0;
}

bool WriteHalfThenFail(std::FILE* file, std::string& error) {
    std::fputs("half a file", file);
    error = "the picture broke";
    return false;
}

bool WriteOurs(std::FILE* file, std::string&) { return std::fputs("ours", file) >= 0; }

TEST(WholeFileTest, AFileThatAppearsUnderTheFreeNameDuringTheWriteIsKept) {
    ScratchDirectory scratch;
    const std::string first = scratch.path + "/plot.pdf";
    scratch.Write("plot.pdf", "mine");
    EXPECT_EQ(NextFreeSeriesName(first), scratch.path + "/plot-2.pdf");

    RivalPath = scratch.path + "/plot-2.pdf";
    std::string written, error;
    ASSERT_TRUE(WriteNewSeriesFile(first, WriteOursWhileARivalTakesTheName, written, error)) << error;
    EXPECT_EQ(written, scratch.path + "/plot-3.pdf");
    EXPECT_EQ(scratch.Read("plot.pdf"), "mine");
    EXPECT_EQ(scratch.Read("plot-2.pdf"), "theirs");
    EXPECT_EQ(scratch.Read("plot-3.pdf"), "ours");
    EXPECT_EQ(Entries(scratch.path), (std::set<std::string>{"plot.pdf", "plot-2.pdf", "plot-3.pdf"}));
}

TEST(WholeFileTest, AFailedWriteLeavesNoFileAndSaysWhy) {
    ScratchDirectory scratch;
    std::string written, error;
    EXPECT_FALSE(WriteNewSeriesFile(scratch.path + "/plot.pdf", WriteHalfThenFail, written, error));
    EXPECT_EQ(error, "the picture broke");
    EXPECT_EQ(written, "");
    EXPECT_TRUE(Entries(scratch.path).empty());

    EXPECT_FALSE(WriteNewSeriesFile(scratch.path + "/missing/plot.pdf", WriteOurs, written, error));
    EXPECT_EQ(error, std::strerror(ENOENT));
    EXPECT_TRUE(Entries(scratch.path).empty());
}

// A group of files shares the first number none of whose names is held, each member
// written by its writer, which knows the names of the group.
TEST(WholeFileTest, AGroupTakesTheFirstNumberFreeForAllItsNames) {
    struct Case {
        std::vector<std::string> held;
        std::vector<std::string> written;
    };
    const Case cases[] = {
        {{}, {"fig-1.png", "fig-1@4x.png", "fig-1.svg"}},
        {{"fig-1.svg"}, {"fig-2.png", "fig-2@4x.png", "fig-2.svg"}},  // one held name moves them all
        {{"fig-1@4x.png", "fig-2.png"}, {"fig-3.png", "fig-3@4x.png", "fig-3.svg"}},
        {{"fig.png", "fig-10.png"}, {"fig-1.png", "fig-1@4x.png", "fig-1.svg"}},
    };
    for (const Case& c : cases) {
        ScratchDirectory scratch;
        for (const std::string& name : c.held) scratch.Write(name, "taken");
        std::vector<std::string> written;
        std::string error;
        const auto writeMember = [&](const std::vector<std::string>& names, size_t member, std::FILE* file,
                                     std::string&) {
            const std::string text = std::to_string(member) + " of " + names.front().substr(scratch.path.size() + 1);
            return std::fputs(text.c_str(), file) >= 0;
        };
        ASSERT_TRUE(WriteNewSeriesGroup(scratch.path + "/fig", {".png", "@4x.png", ".svg"}, writeMember, written,
                                        error))
            << error;
        ASSERT_EQ(written.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(written[i], scratch.path + "/" + c.written[i]);
            EXPECT_EQ(scratch.Read(c.written[i]), std::to_string(i) + " of " + c.written[0]);
        }
        for (const std::string& name : c.held) EXPECT_EQ(scratch.Read(name), "taken");
        EXPECT_EQ(Entries(scratch.path).size(), c.held.size() + 3);
    }
}

// A member that cannot be written, or a name taken while the group is written, leaves no
// file of the group.
TEST(WholeFileTest, AGroupThatFailsLeavesNoneOfItsFiles) {
    ScratchDirectory scratch;
    std::vector<std::string> written;
    std::string error;
    const auto failSecond = [](const std::vector<std::string>&, size_t member, std::FILE* file, std::string& reason) {
        return member == 0 ? WriteOurs(file, reason) : WriteHalfThenFail(file, reason);
    };
    EXPECT_FALSE(WriteNewSeriesGroup(scratch.path + "/run", {".csv", ".json"}, failSecond, written, error));
    EXPECT_EQ(error, "the picture broke");
    EXPECT_TRUE(written.empty());
    EXPECT_TRUE(Entries(scratch.path).empty());

    RivalPath = scratch.path + "/run-1.json";
    const auto rivalTakesTheLast = [](const std::vector<std::string>&, size_t member, std::FILE* file,
                                      std::string& reason) {
        return member == 1 ? WriteOursWhileARivalTakesTheName(file, reason) : WriteOurs(file, reason);
    };
    EXPECT_FALSE(WriteNewSeriesGroup(scratch.path + "/run", {".csv", ".json"}, rivalTakesTheLast, written, error));
    EXPECT_NE(error.find("taken meanwhile"), std::string::npos) << error;
    EXPECT_EQ(Entries(scratch.path), std::set<std::string>{"run-1.json"});
    EXPECT_EQ(scratch.Read("run-1.json"), "theirs");
}

// A file name of any length the system takes (255 bytes) can be written: the hidden
// temporary name beside it must fit as well.
TEST(WholeFileTest, NamesUpToTheLongestThatTheSystemTakesCanBeWritten) {
    for (size_t length : {size_t{240}, size_t{241}, size_t{254}, size_t{255}}) {
        for (bool series : {false, true}) {
            SCOPED_TRACE(std::to_string(length) + (series ? " bytes, a series file" : " bytes, a file of its own"));
            ScratchDirectory scratch;
            const std::string name = std::string(length - 4, 'p') + ".png";
            std::string written, error;
            const bool done = series ? WriteNewSeriesFile(scratch.path + "/" + name, WriteOurs, written, error)
                                     : WriteWholeFile(scratch.path + "/" + name, WriteOurs, error);
            ASSERT_TRUE(done) << error;
            EXPECT_EQ(scratch.Read(name), "ours");
            EXPECT_EQ(Entries(scratch.path), std::set<std::string>{name});
        }
    }
}

// A child process starts a write whose content waits for good once it has begun (it says
// so through a pipe first), and is sent signals meanwhile: the signal that ends it must
// take the hidden temporary file with it, and be the child's status.
TEST(WholeFileTest, ASignalDuringAWriteRemovesTheTemporaryFileAndEndsTheProgramWithTheSignal) {
    struct Case {
        const char* what;
        bool series;               // WriteNewSeriesFile, else WriteWholeFile
        bool hangUpIgnored;        // SIGHUP ignored before the write (as under nohup)
        std::vector<int> signals;  // sent in this order
        int endingSignal;
    };
    const Case cases[] = {
        {"terminate a picture", false, false, {SIGTERM}, SIGTERM},
        {"interrupt a picture", false, false, {SIGINT}, SIGINT},
        {"hang up a page file", true, false, {SIGHUP}, SIGHUP},
        {"terminate a page file", true, false, {SIGTERM}, SIGTERM},
        {"an ignored hang-up stays ignored", false, true, {SIGHUP, SIGTERM}, SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory scratch;
        int started[2], never[2];
        ASSERT_EQ(pipe(started), 0);
        ASSERT_EQ(pipe(never), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(started[0]);
            close(never[1]);
            if (c.hangUpIgnored) std::signal(SIGHUP, SIG_IGN);
            const FileContentWriter waitForGood = [&](std::FILE* file, std::string&) {
                std::fputs("half a picture", file);
                std::fflush(file);
                char byte = 0;
                if (write(started[1], "!", 1) != 1) _exit(3);
                while (read(never[0], &byte, 1) != 0) {
                }  // the parent never writes
                return true;
            };
            std::string written, error;
            if (c.series) {
                WriteNewSeriesFile(scratch.path + "/plot.pdf", waitForGood, written, error);
            } else {
                WriteWholeFile(scratch.path + "/shot.png", waitForGood, error);
            }
            _exit(2);
        }
        close(started[1]);
        close(never[0]);
        char byte = 0;
        ASSERT_EQ(read(started[0], &byte, 1), 1);
        EXPECT_EQ(Entries(scratch.path).size(), 1u) << "the temporary file while the write goes on";
        for (int signal : c.signals) kill(child, signal);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(started[0]);
        close(never[1]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), c.endingSignal);
        EXPECT_TRUE(Entries(scratch.path).empty()) << *Entries(scratch.path).begin();
    }
}

struct stat StatusOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info;
}

// Ids that no one on the machine needs to have: root gives a file to them, as a user's
// own file would be, to see that they are kept.
constexpr uid_t SomeOwner = 12345;
constexpr gid_t SomeGroup = 23456;

// A replaced file keeps its permissions, its group and, when root replaces it, its owner,
// whatever the umask: a private file stays private (a link to it is followed and stays a
// link). A new file is made as any file the user makes, 0666 less the umask.
TEST(WholeFileTest, AReplacedFileKeepsItsModeGroupAndOwner) {
    const bool root = geteuid() == 0;
    const struct {
        const char* name;
        mode_t mode;
        bool throughLink;  // written through a link to the file
        // clang-format off
    } cases[] = {
        {"private", 0600, false},  {"for its group", 0640, false}, {"odd bits", 0604, false},
        {"runnable", 0750, false}, {"private, through a link", 0600, true},
    };
    // clang-format on
    const mode_t umaskBefore = umask(022);
    for (const auto& example : cases) {
        SCOPED_TRACE(example.name);
        ScratchDirectory scratch;
        const std::string file = scratch.path + "/shot.png";
        scratch.Write("shot.png", "old");
        ASSERT_EQ(chmod(file.c_str(), example.mode), 0);
        if (root) {
            ASSERT_EQ(chown(file.c_str(), SomeOwner, SomeGroup), 0);
        }
        const struct stat before = StatusOf(file);
        const std::string written = example.throughLink ? scratch.path + "/link.png" : file;
        if (example.throughLink) {
            ASSERT_EQ(symlink("shot.png", written.c_str()), 0);
        }
        std::string error;
        ASSERT_TRUE(WriteWholeFile(written, WriteOurs, error)) << error;
        EXPECT_EQ(scratch.Read("shot.png"), "ours");
        const struct stat after = StatusOf(file);
        EXPECT_EQ(after.st_mode & 07777, example.mode);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_uid, before.st_uid);
        struct stat link {};
        if (example.throughLink) {
            EXPECT_TRUE(lstat(written.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) << "the link stays a link";
        }
    }
    umask(027);
    ScratchDirectory scratch;
    std::string error;
    ASSERT_TRUE(WriteWholeFile(scratch.path + "/new.png", WriteOurs, error)) << error;
    EXPECT_EQ(StatusOf(scratch.path + "/new.png").st_mode & 07777, 0640u);
    umask(umaskBefore);
}

// A file that no one may write (root may, but no write bit is on) or that the user may not
// write is never replaced: the write is refused, the file and the folder stay as they were.
TEST(WholeFileTest, AReadOnlyFileIsNotReplaced) {
    for (const mode_t mode : {0444, 0400, 0555}) {
        for (const bool throughLink : {false, true}) {
            SCOPED_TRACE(std::to_string(mode) + (throughLink ? " through a link" : ""));
            ScratchDirectory scratch;
            const std::string file = scratch.path + "/data.csv";
            scratch.Write("data.csv", "theirs");
            ASSERT_EQ(chmod(file.c_str(), mode), 0);
            const std::string written = throughLink ? scratch.path + "/link.csv" : file;
            if (throughLink) {
                ASSERT_EQ(symlink("data.csv", written.c_str()), 0);
            }
            std::string error;
            EXPECT_FALSE(WriteWholeFile(written, WriteOurs, error));
            EXPECT_EQ(error, "read-only");
            EXPECT_TRUE(IsReadOnlyFile(written));
            EXPECT_EQ(scratch.Read("data.csv"), "theirs");
            EXPECT_EQ(StatusOf(file).st_mode & 07777, mode);
            EXPECT_EQ(Entries(scratch.path).size(), throughLink ? 2u : 1u);
        }
    }
    ScratchDirectory scratch;
    scratch.Write("data.csv", "");
    EXPECT_FALSE(IsReadOnlyFile(scratch.path + "/data.csv"));
    EXPECT_FALSE(IsReadOnlyFile(scratch.path + "/missing.csv"));
}

// A user who is not root replaces a file of a group they are not in: the new file cannot
// have that group, so the group's permissions are cut to what everyone else has rather
// than handed to the user's own group. A file of another user that only its owner may
// write is read-only to them. Run in a child that becomes an ordinary user (needs root).
TEST(WholeFileTest, AUserWhoCannotKeepTheGroupGivesItsGroupNoMoreThanEveryone) {
    if (geteuid() != 0) GTEST_SKIP() << "becoming another user needs root";
    constexpr uid_t User = 65534;
    constexpr gid_t UsersGroup = 65534;
    ScratchDirectory scratch;
    ASSERT_EQ(chmod(scratch.path.c_str(), 0777), 0);
    const std::string theirs = scratch.path + "/theirs.csv", shared = scratch.path + "/shared.csv";
    scratch.Write("theirs.csv", "theirs");
    scratch.Write("shared.csv", "shared");
    ASSERT_EQ(chmod(theirs.c_str(), 0644), 0);
    ASSERT_EQ(chown(shared.c_str(), User, SomeGroup), 0);
    ASSERT_EQ(chmod(shared.c_str(), 0664), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(UsersGroup) != 0 || setuid(User) != 0) _exit(10);
        std::string error;
        if (!IsReadOnlyFile(theirs) || WriteWholeFile(theirs, WriteOurs, error)) _exit(11);
        if (!WriteWholeFile(shared, WriteOurs, error)) _exit(12);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "10: cannot become the user, 11: their file replaced, 12: shared file refused";
    EXPECT_EQ(scratch.Read("theirs.csv"), "theirs");
    EXPECT_EQ(scratch.Read("shared.csv"), "ours");
    const struct stat after = StatusOf(shared);
    EXPECT_EQ(after.st_uid, User);
    EXPECT_EQ(after.st_gid, UsersGroup);
    EXPECT_EQ(after.st_mode & 07777, 0644u);
}

}  // namespace
