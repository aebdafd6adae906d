// The command-key wait and the command loop's bookkeeping of the previous command.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "commands/command_keys.h"
#include "commands/plot_settings.h"
#include "internals_for_tests.h"
#include "platform/errors/runtime_error.h"
#include "platform/input/keyboard.h"
#include "platform/keys/key_script.h"
#include "shell/command_line.h"
#include "shell/startup.h"
#include "test_support.h"

namespace {

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        Commands = CommandState{};
        ClearKeyQueue();
    }
    void TearDown() override {
        DropKeyScript();
        ClearKeyQueue();
    }
    static void Keys(const std::string& script) {
        std::string error;
        ASSERT_TRUE(LoadKeyScript(script, error)) << error;
    }
};

TEST_F(ShellTest, FunctionKeysGiveTheirCommandCodes) {
    Keys("F1 F2 F9 F10");
    for (int code : {21, 22, 29, 30}) EXPECT_EQ(WaitForCommandKey(), code);
}

TEST_F(ShellTest, EscGivesThePreviousCommandAndOtherKeysAreIgnored) {
    Commands.PreviousCommand = 25;
    // ';' to 'D' are codes 59..68 but ordinary characters; arrows and Home are other
    // extended keys.
    Keys("; D a 7 Up Home Enter Esc");
    EXPECT_EQ(WaitForCommandKey(), 25);
    Keys("Left F4");
    EXPECT_EQ(WaitForCommandKey(), 24);
}

TEST_F(ShellTest, CommandLoopRemembersTheCommandBeforeTheCurrentOne) {
    // The legend's A opens the time scale (27), whose Enter gives back the command
    // before it, the legend (25); F10 there ends the loop.
    Commands.PendingCommand = 25;
    Keys("A Esc Enter F10");
    RunCommandLoop();
    EXPECT_EQ(Commands.PendingCommand, 30);
    EXPECT_EQ(Commands.CurrentCommand, 25);   // Enter in command 27 returned 25, which ran last
    EXPECT_EQ(Commands.PreviousCommand, 27);
}

TEST_F(ShellTest, UnknownCodesWaitForACommandKey) {
    Commands.PendingCommand = 0;
    Keys("Esc Esc F10");  // Esc keeps returning 0 while no command has run
    RunCommandLoop();
    EXPECT_EQ(Commands.PendingCommand, 30);
    EXPECT_EQ(Commands.CurrentCommand, 0);
}

// The time scale of the command line is the window's start value, as the plots read it
// after the start-up (here seen by an end action when F10 ends the program).
TEST(StartupTest, CommandLineTimeScaleIsTheStartValue) {
    ScratchDirectory scratch;
    scratch.Write("New_Mod.cf", "");
    CommandLine line;
    line.headless = true;
    line.hasKeys = true;
    line.keys = "F10";
    line.printer = scratch.path + "/printer.out";
    line.timeScale = 600;
    EXPECT_EXIT(
        {
            if (chdir(scratch.path.c_str()) != 0) std::exit(99);
            AtProgramEnd([] { std::fprintf(stderr, "time scale %d\n", Settings.TimeScale); });
            RunProgram(line);
        },
        ::testing::ExitedWithCode(0), "^time scale 600\n$");
}

}  // namespace
