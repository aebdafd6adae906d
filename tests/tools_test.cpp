// The scripts of tools/ on the files they read and write: a FIFO, a device or an oversized
// file is refused at once with the reason (never waited on, never read without end), and
// an output is written as the program writes its files (through a link, keeping the old
// file's permissions). Each script runs in a scratch folder under bash, bounded by
// `timeout` so that a script that waits shows as a failure instead of holding the tests.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "test_support.h"

namespace {

struct ToolCase {
    const char* name;
    const char* setUp;    // bash, in the scratch folder: $DATA is data/, $TOOLS is tools/
    const char* command;  // bash, bounded by timeout
    int status;
    const char* errors;  // the whole standard error
    const char* output;  // the whole standard output
    const char* check;   // bash that must succeed afterwards; "" for none
};

// The exit status of `script` under bash in the scratch folder, its output in .out and .err.
int RunScript(const ScratchDirectory& scratch, const std::string& script) {
    scratch.Write(".script.sh", script);
    const std::string command = "cd " + Quoted(scratch.path) +
                                " && DATA=" + Quoted(std::string(ETHNOSIM_SOURCE_DIR) + "/data") +
                                " TOOLS=" + Quoted(std::string(ETHNOSIM_SOURCE_DIR) + "/tools") +
                                " ESCP2PNG=" + Quoted(ESCP2PNG_BINARY) + " ETHNOSIM=" + Quoted(ETHNOSIM_BINARY) +
                                " bash .script.sh </dev/null >.out 2>.err";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr const char* Bounded = "timeout -k 5 30 ";  // status 124 when a script waits

TEST(ToolsTest, ScriptsRefuseWhatIsNoRegularFileOfItsKindAndWriteLikeTheProgram) {
    // clang-format off
    const ToolCase cases[] = {
        {"fix-fnt-header on a FIFO", "mkfifo font.fnt", "$TOOLS/fix-fnt-header font.fnt", 1,
         "font.fnt: cannot read: not a regular file (a FIFO, a device or a socket is not read)\n", "", ""},
        {"fix-fnt-header on a file too long for a font", "truncate -s 2M font.fnt", "$TOOLS/fix-fnt-header font.fnt",
         1, "font.fnt: cannot read: 2097152 bytes, more than the 65535 bytes a raster font can be\n", "",
         "[ \"$(stat -c %s font.fnt)\" = 2097152 ]"},
        {"fix-fnt-header through a link",
         "mkdir kept\ncp $DATA/Sserif10.fnt kept/font.fnt\nchmod 640 kept/font.fnt\nln -s kept/font.fnt font.fnt",
         "$TOOLS/fix-fnt-header font.fnt", 0, "", "",
         "[ -L font.fnt ] && [ \"$(stat -c %a kept/font.fnt)\" = 640 ] && [ \"$(ls -A kept)\" = font.fnt ] && "
         "cmp kept/font.fnt $DATA/Sserif10.fnt"},
        {"check-fnt on a FIFO", "mkfifo font.fnt", "$TOOLS/check-fnt font.fnt", 1, "",
         "font.fnt: cannot read: not a regular file (a FIFO, a device or a socket is not read)\n", ""},
        {"check-fnt on a device", "", "$TOOLS/check-fnt /dev/zero", 1, "",
         "/dev/zero: cannot read: not a regular file (a FIFO, a device or a socket is not read)\n", ""},
        {"escp2png on a device", "", "$ESCP2PNG /dev/zero page.png", 1,
         "escp2png: cannot read /dev/zero: not a regular file\n", "",
         "[ ! -e page.png ]"},
        {"escp2png on a FIFO", "mkfifo page.prn", "$ESCP2PNG page.prn page.png", 1,
         "escp2png: cannot read page.prn: not a regular file\n", "",
         "[ ! -e page.png ]"},
        {"escp2png on a stream too long for a page", "truncate -s 257M page.prn", "$ESCP2PNG page.prn page.png", 1,
         "escp2png: cannot read page.prn: larger than the 256 MB a printer stream may have\n", "",
         "[ ! -e page.png ]"},
        {"place-file through a link", "mkdir kept\necho older >kept/help.png\nchmod 600 kept/help.png\n"
         "ln -s kept/help.png help.png\necho newer >made.png",
         "$TOOLS/place-file made.png help.png", 0, "", "",
         "[ -L help.png ] && [ \"$(cat kept/help.png)\" = newer ] && [ \"$(stat -c %a kept/help.png)\" = 600 ] && "
         "[ \"$(ls -A kept)\" = help.png ]"},
        {"fuzz with a bad ETHNOSIM_TEST_JOBS", "export ETHNOSIM_TEST_JOBS=0", "$TOOLS/fuzz 30", 1,
         "fuzz: ETHNOSIM_TEST_JOBS takes a whole number of 1 or more, not '0'\n", "", ""},
        {"fuzz with a bad time", "", "$TOOLS/fuzz 30s", 1,
         "fuzz: SECONDS takes a whole number of 1 or more, not '30s' (tools/fuzz [SECONDS] [TARGET...])\n", "", ""},
        {"place-file from a FIFO", "mkfifo made.png", "$TOOLS/place-file made.png help.png", 1,
         "place-file: cannot read made.png: not a regular file (a FIFO, a device or a socket is not read)\n", "",
         "[ ! -e help.png ]"},
    };
    // clang-format on
    for (const ToolCase& tool : cases) {
        const ScratchDirectory scratch;
        const int status = RunScript(scratch, std::string(tool.setUp) + "\n" + Bounded + tool.command + "\n");
        EXPECT_EQ(status, tool.status) << tool.name << ": " << scratch.Read(".err");
        EXPECT_EQ(scratch.Read(".err"), tool.errors) << tool.name;
        EXPECT_EQ(scratch.Read(".out"), tool.output) << tool.name;
        if (*tool.check != '\0') {
            EXPECT_EQ(RunScript(scratch, tool.check), 0) << tool.name << ": " << tool.check;
        }
    }
}

}  // namespace
