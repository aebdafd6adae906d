// Saving changed constants while another program saves into the same model file: the two
// saves take turns, and a save that would lose the other's change is refused.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "constants/constant_keys.h"
#include "constants/model_reader.h"
#include "constants/model_saver.h"
#include "constants/model_saver_internal.h"
#include "model/model_data.h"
#include "platform/files/file_lock.h"
#include "platform/files/files.h"
#include "test_support.h"

namespace {

constexpr const char* FileName = "New_Mod.cf";
constexpr const char* ChangedSince = "Not saved: New_Mod.cf has changed since it was read (F9 reads it again)";

ModelReading ReadModel(const ScratchDirectory& directory) {
    TextFile file = OpenTextFile(FileName, directory.path);
    ModelReading reading = ReadModelText(ModelConstants{}, file, {}, [](const std::string&) {});
    CloseTextFile(file);
    return reading;
}

// One of two programs that saved from the same reading: its change, and what it was told.
struct Saver {
    ConstantEntry entry;
    double value = 0;
    pid_t child = -1;
    int answer = -1;  // the read end of the pipe the child writes its message into
    bool saved = false;
    std::string message;
};

// Forks a child that changes its entry in `reading`, waits until `start` is closed by all, saves
// into `path` and reports back: its message through the pipe, whether it saved as its
// exit status.
void StartSaver(Saver& saver, const std::string& path, const ModelReading& reading, const int start[2]) {
    int answer[2];
    ASSERT_EQ(pipe(answer), 0);
    saver.child = fork();
    ASSERT_GE(saver.child, 0);
    if (saver.child == 0) {
        close(answer[0]);
        close(start[1]);
        ModelConstants shown = reading.constants;
        EntryValue(shown, saver.entry) = saver.value;
        char byte = 0;
        while (read(start[0], &byte, 1) > 0) {
        }  // the end of the pipe: the two go together
        const SaveOutcome outcome = SaveConstantChangesInto(path, FileName, reading.fileStamp, shown, {saver.entry});
        const bool told = write(answer[1], outcome.message.data(), outcome.message.size()) ==
                          static_cast<ssize_t>(outcome.message.size());
        _exit(!told ? 3 : outcome.saved ? 0 : 1);
    }
    close(answer[1]);
    saver.answer = answer[0];
}

void AwaitSaver(Saver& saver) {
    int status = 0;
    ASSERT_EQ(waitpid(saver.child, &status, 0), saver.child);
    char buffer[512];
    ssize_t got = 0;
    while ((got = read(saver.answer, buffer, sizeof buffer)) > 0)
        saver.message.append(buffer, static_cast<size_t>(got));
    close(saver.answer);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_LE(WEXITSTATUS(status), 1) << saver.message;
    saver.saved = WEXITSTATUS(status) == 0;
}

// Two programs read the model, each changes another value, and both press S at the same
// moment, 20 times over: each save that says so is in the file, and one that is not
// made is refused as the file having changed since it was read.
TEST(ModelSavingLock, TwoSavesAtOnceNeverLoseOne) {
    const ConstantKey* p = FindConstantKey("P");
    ASSERT_NE(p, nullptr);
    for (int pair = 0; pair < 20; ++pair) {
        SCOPED_TRACE("pair " + std::to_string(pair));
        ScratchDirectory directory;
        directory.Write(FileName, "Ethnoses: m 2\r\nPassionarians: P 1 2\r\n");
        const std::string path = directory.path + "/" + FileName;
        const ModelReading reading = ReadModel(directory);
        int start[2];
        ASSERT_EQ(pipe(start), 0);
        Saver savers[2];
        savers[0].entry = {p, 1, 0};
        savers[0].value = 10.5;
        savers[1].entry = {p, 2, 0};
        savers[1].value = 20.5;
        for (Saver& saver : savers) StartSaver(saver, path, reading, start);
        close(start[0]);
        close(start[1]);
        for (Saver& saver : savers) AwaitSaver(saver);

        TextFile file = TextFileFromBytes(directory.Read(FileName));
        const ModelReading after = ReadModelText(ModelConstants{}, file, {}, [](const std::string&) {});
        int saves = 0;
        for (const Saver& saver : savers) {
            SCOPED_TRACE(saver.message);
            if (saver.saved) {
                ++saves;
                EXPECT_EQ(EntryValue(after.constants, saver.entry), saver.value) << "a save said so, and is lost";
            } else {
                EXPECT_EQ(saver.message, ChangedSince);
            }
        }
        EXPECT_GE(saves, 1);
    }
}

// A lock that another program holds on past the wait, and a lock file's name that holds
// what is no regular file: the save is refused with the reason, and nothing is written
// (nor made where a link leads).
TEST(ModelSavingLock, ALockThatCannotBeHadIsRefusedWithoutWriting) {
    enum class Obstacle { HeldByAnother, Link, Fifo, Folder };
    const struct {
        const char* name;
        Obstacle obstacle;
        const char* message;
    } cases[] = {
        {"held by another program", Obstacle::HeldByAnother,
         "Not saved: another program is saving into New_Mod.cf (its lock .New_Mod.cf.lock was not let go within 2 s)"},
        {"a link", Obstacle::Link, "Not saved: the lock .New_Mod.cf.lock of New_Mod.cf cannot be taken: a link"},
        {"a FIFO", Obstacle::Fifo,
         "Not saved: the lock .New_Mod.cf.lock of New_Mod.cf cannot be taken: not a regular file"},
        {"a folder", Obstacle::Folder,
         "Not saved: the lock .New_Mod.cf.lock of New_Mod.cf cannot be taken: not a regular file"},
    };
    const std::string text = "Ethnoses: m 2\r\nPassionarians: P 1 2\r\n";
    for (const auto& example : cases) {
        SCOPED_TRACE(example.name);
        ScratchDirectory directory;
        directory.Write(FileName, text);
        const std::string path = directory.path + "/" + FileName;
        const std::string lockPath = directory.path + "/.New_Mod.cf.lock";
        const std::string linkedPath = directory.path + "/made-through-the-link";
        FileLock held;
        std::string reason;
        switch (example.obstacle) {
            case Obstacle::HeldByAnother:
                ASSERT_EQ(TakeFileLock(path, 0, held, reason), LockTaking::Taken) << reason;
                break;
            case Obstacle::Link: ASSERT_EQ(symlink(linkedPath.c_str(), lockPath.c_str()), 0); break;
            case Obstacle::Fifo: ASSERT_EQ(mkfifo(lockPath.c_str(), 0600), 0); break;
            case Obstacle::Folder: ASSERT_EQ(mkdir(lockPath.c_str(), 0700), 0); break;
        }
        const ModelReading reading = ReadModel(directory);
        ModelConstants shown = reading.constants;
        const ConstantEntry p1{FindConstantKey("P"), 1, 0};
        EntryValue(shown, p1) = 7;
        const SaveOutcome outcome = SaveConstantChangesInto(path, FileName, reading.fileStamp, shown, {p1});
        EXPECT_FALSE(outcome.saved);
        EXPECT_EQ(outcome.message, example.message);
        EXPECT_EQ(directory.Read(FileName), text);
        struct stat info {};
        EXPECT_NE(stat((path + ".bak").c_str(), &info), 0);
        EXPECT_NE(lstat(linkedPath.c_str(), &info), 0);
    }
}

// The lock file's name beside the file, cut short so that it fits where the file's does.
TEST(ModelSavingLock, TheLockFileIsNamedBesideTheFile) {
    EXPECT_EQ(LockFileName("New_Mod.cf"), ".New_Mod.cf.lock");
    EXPECT_EQ(LockFileName("/home/me/models/a.cf"), "/home/me/models/.a.cf.lock");
    const std::string longest(255, 'm');
    const std::string name = LockFileName("dir/" + longest);
    EXPECT_EQ(name.size(), 4 + 255u);
    EXPECT_EQ(name, "dir/." + longest.substr(0, 249) + ".lock");
}

}  // namespace
