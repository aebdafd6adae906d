// The key wait after the constants reports: a prompt when the key comes from a terminal,
// none from a key script, and no wait at all where no key can come; a terminal raw only
// while the key is read.
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

#include "constants/constants_file_parser.h"
#include "constants/model_reader.h"
#include "model/model_data.h"
#include "platform/console/console.h"
#include "platform/console/console_internal.h"
#include "platform/input/keyboard.h"
#include "platform/keys/key_queue_internal.h"
#include "platform/keys/key_script.h"
#include "platform/keys/key_script_internal.h"
#include "test_support.h"

namespace {

// Standard input replaced by `descriptor` for the life of the object.
struct StandardInputFrom {
    explicit StandardInputFrom(int descriptor) : saved(dup(STDIN_FILENO)) { dup2(descriptor, STDIN_FILENO); }
    ~StandardInputFrom() {
        dup2(saved, STDIN_FILENO);
        close(saved);
    }
    int saved;
};

class ConsoleKeyWaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        DropKeyScript();
        ClearKeyQueue();
    }
    void TearDown() override {
        SetConsoleCapture(nullptr);
        DropKeyScript();
        ClearKeyQueue();
    }
    // Reads a file of one bad line; returns what the console showed.
    static std::string ReadBadFile() {
        std::string shown;
        SetConsoleCapture(&shown);
        TextFile file = TextFileFromBytes("no colon\r\n");
        ModelConstants constants;
        if (ReadConstantsText(constants, file, ShowReportOnConsole) > 0) ConsoleAwaitKeyPress();
        SetConsoleCapture(nullptr);
        return shown;
    }
};

TEST_F(ConsoleKeyWaitTest, KeyFromATerminalIsAskedForAfterTheLastReport) {
    int terminal = -1, user = -1;
    ASSERT_EQ(openpty(&user, &terminal, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(write(user, "k", 1), 1);  // typed ahead, so the wait returns at once
    std::string shown;
    {
        StandardInputFrom input(terminal);
        testing::internal::CaptureStderr();
        shown = ReadBadFile();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    EXPECT_EQ(shown, "Line No 1: Symbol \":\" not found\nPress any key to continue\n");
    close(terminal);
    close(user);
}

// While the wait reads the terminal it is raw: no echo, no line to finish. An Up key's
// three bytes give the first, the rest is drained, and the terminal is then as it was.
TEST_F(ConsoleKeyWaitTest, TheTerminalIsRawForTheKeyReadAndSetBackAfterIt) {
    int terminal = -1, user = -1;
    ASSERT_EQ(openpty(&user, &terminal, nullptr, nullptr, nullptr), 0);
    termios before{};
    ASSERT_EQ(tcgetattr(terminal, &before), 0);
    ASSERT_EQ(before.c_lflag & (ICANON | ECHO), tcflag_t{ICANON | ECHO});
    {
        StandardInputFrom input(terminal);
        uint8_t key = 0xFF;
        std::thread reader([&key] { key = ConsoleReadKey(); });
        bool raw = false;
        for (int tries = 0; tries < 500 && !raw; ++tries) {
            termios now{};
            raw = tcgetattr(terminal, &now) == 0 && (now.c_lflag & (ICANON | ECHO)) == 0;
            if (!raw) usleep(10000);
        }
        // The key is typed whatever was seen; a line end lets a wait that is not raw end.
        const std::string typed = raw ? "\x1b[A" : "\x1b[A\n";
        ASSERT_EQ(write(user, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
        reader.join();
        EXPECT_TRUE(raw) << "the wait left the terminal in line mode";
        EXPECT_EQ(key, KeyEsc);

        termios after{};
        ASSERT_EQ(tcgetattr(terminal, &after), 0);
        EXPECT_EQ(after.c_lflag, before.c_lflag);
        EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
        EXPECT_EQ(after.c_cc[VTIME], before.c_cc[VTIME]);
        // Nothing of the Up key is left for the next wait.
        ASSERT_EQ(write(user, "z", 1), 1);
        EXPECT_EQ(ConsoleReadKey(), 'z');
    }
    close(terminal);
    close(user);
}

TEST_F(ConsoleKeyWaitTest, KeyFromAScriptIsTakenWithoutAPrompt) {
    std::string error;
    ASSERT_TRUE(LoadKeyScript("a b", error)) << error;
    EXPECT_EQ(ReadBadFile(), "Line No 1: Symbol \":\" not found\n");
    EXPECT_EQ(ReadKey(), 'b');  // the wait took the first key
}

// Standard input is a pipe, no terminal, and there is no key script: nothing is read
// from it (the byte in the pipe stays), the reason goes to standard error.
TEST_F(ConsoleKeyWaitTest, NoKeyCanComeSoTheWaitSaysSoAndGoesOn) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    ASSERT_EQ(write(pipeEnds[1], "k", 1), 1);
    std::string shown, errors;
    {
        StandardInputFrom input(pipeEnds[0]);
        testing::internal::CaptureStderr();
        shown = ReadBadFile();
        errors = testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(shown, "Line No 1: Symbol \":\" not found\n");
    EXPECT_EQ(errors,
              "ethnosim: no key can be read to go on (standard input is no terminal and no key "
              "script is given); going on\n");
    close(pipeEnds[1]);  // so the read below cannot wait
    char left = 0;
    EXPECT_EQ(read(pipeEnds[0], &left, 1), 1);
    EXPECT_EQ(left, 'k');
    close(pipeEnds[0]);
}

}  // namespace

namespace {

// Standard error gets the command line's bytes as the console shows the file's: no byte of
// them reaches the terminal as a control code.
TEST(ConsoleErrorLineTest, ShowsTheBytesAsTheConsoleDoes) {
    std::string shown;
    SetConsoleCapture(&shown);
    ConsoleWriteErrorLine(
        "--set KPii=\x9b"
        "31m\x1b[2J\a\x7f 1");
    SetConsoleCapture(nullptr);
    EXPECT_EQ(shown,
              "--set KPii=\xD0\xAB"
              "31m?[2J?? 1\n");
}

}  // namespace

namespace {

// A name of the system is UTF-8: its letters stay, and what could reach a terminal as a
// control code (C0, DEL, C1 characters, bytes that are no part of a character) is "?".
TEST(ConsoleErrorLineTest, SystemTextKeepsItsUtf8ButNoControl) {
    std::string shown;
    SetConsoleCapture(&shown);
    // Letters, a euro sign, an emoji; then C0 and DEL; then C1, a stray continuation byte,
    // an overlong slash, a surrogate and a character cut short.
    ConsoleWriteSystemErrorLine("/home/\xD0\xBC\xD0\xBE\xD0\xB4 \xE2\x82\xAC \xF0\x9F\x98\x80");
    ConsoleWriteSystemErrorLine(
        "a\x1b[2J\x07\x7f"
        "b");
    ConsoleWriteSystemErrorLine(
        "\xC2\x9B"
        "31m \x9B \xC0\xAF \xED\xA0\x80 \xD0");
    SetConsoleCapture(nullptr);
    EXPECT_EQ(shown,
              "/home/\xD0\xBC\xD0\xBE\xD0\xB4 \xE2\x82\xAC \xF0\x9F\x98\x80\n"
              "a?[2J??b\n"
              "?31m ? ?? ??? ?\n");
}

// Every message that quotes what the user typed (a file name, a key script) or what the
// system said shows its control bytes as "?": nothing of the command line reaches the
// terminal raw, whichever message quotes it.
TEST(ConsoleErrorLineTest, MessagesQuotingTheCommandLineShowNoControlByte) {
    ScratchDirectory scratch;
    scratch.Write("New_Mod.cf", "x: m 1\r\n");
    std::filesystem::create_directory(scratch.path + "/\x1b\x07");
    // The shell's printf gives the program the escape and bell bytes.
    // clang-format off
    const char* const cases[] = {
        "--headless --keys \"$(printf 'after:\\033\\007')\"",                              // a script that does not read
        "--headless --printer /dev/null --keys \"$(printf 'shot:no/such/\\033\\007.png')\"",  // a picture not written
        "--csv \"$(printf 'no/such/\\033[31m\\007.csv')\"",                                 // a run-time error on the CSV
        "--headless --keys F10 --printer \"$(printf './\\033\\007/../NEW_MOD.CF')\"",       // the target is the model
    };
    // clang-format on
    for (const char* arguments : cases) {
        const ProgramResult result = RunEthnosim(scratch.path, arguments);
        EXPECT_NE(result.status, 0) << arguments;
        EXPECT_NE(result.errors.find('?'), std::string::npos) << arguments << ": " << result.errors;
        EXPECT_EQ(result.errors.find('\x1b'), std::string::npos) << arguments << ": " << result.errors;
        EXPECT_EQ(result.errors.find('\x07'), std::string::npos) << arguments << ": " << result.errors;
    }
}

}  // namespace
