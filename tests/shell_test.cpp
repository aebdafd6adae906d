// The command-key wait and the command loop's bookkeeping of the previous command.
#include <gtest/gtest.h>

#include <string>

#include "commands/command_keys.h"
#include "commands/program_state.h"
#include "platform/errors/runtime_error.h"
#include "platform/input/keyboard.h"
#include "platform/keys/key_queue_internal.h"
#include "platform/keys/key_script.h"
#include "platform/keys/key_script_internal.h"
#include "plot/plot_settings.h"
#include "shell/command_line.h"
#include "shell/startup.h"
#include "shell/startup_internal.h"
#include "test_support.h"

namespace {

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override { ClearKeyQueue(); }
    void TearDown() override {
        DropKeyScript();
        ClearKeyQueue();
    }
    static void Keys(const std::string& script) {
        std::string error;
        ASSERT_TRUE(LoadKeyScript(script, error)) << error;
    }

    ProgramState program;
    CommandState& Commands = program.Commands;
};

TEST_F(ShellTest, FunctionKeysGiveTheirCommandCodes) {
    Keys("F1 F2 F9 F10");
    for (int code : {21, 22, 29, 30}) EXPECT_EQ(WaitForCommandKey(program), code);
}

TEST_F(ShellTest, EscGivesThePreviousCommandAndOtherKeysAreIgnored) {
    Commands.PreviousCommand = 25;
    // ';' to 'D' are codes 59..68 but ordinary characters; arrows and Home are other
    // extended keys.
    Keys("; D a 7 Up Home Enter Esc");
    EXPECT_EQ(WaitForCommandKey(program), 25);
    Keys("Left F4");
    EXPECT_EQ(WaitForCommandKey(program), 24);
}

TEST_F(ShellTest, CommandLoopRemembersTheCommandBeforeTheCurrentOne) {
    // The legend's A opens the time scale (27), whose Enter gives back the command
    // before it, the legend (25); F10 there ends the loop.
    Commands.PendingCommand = 25;
    Keys("A Esc Enter F10");
    RunCommandLoop(program);
    EXPECT_EQ(Commands.PendingCommand, 30);
    EXPECT_EQ(Commands.CurrentCommand, 25);  // Enter in command 27 returned 25, which ran last
    EXPECT_EQ(Commands.PreviousCommand, 27);
}

TEST_F(ShellTest, UnknownCodesWaitForACommandKey) {
    Commands.PendingCommand = 0;
    Keys("Esc Esc F10");  // Esc keeps returning 0 while no command has run
    RunCommandLoop(program);
    EXPECT_EQ(Commands.PendingCommand, 30);
    EXPECT_EQ(Commands.CurrentCommand, 0);
}

// The time scale of the command line is the window's start value, as the plots read it
// after the start-up: the page of the first plot is the page of a plot whose span F7 set.
TEST(StartupTest, CommandLineTimeScaleIsTheStartValue) {
    ScratchDirectory scratch;
    scratch.Write("New_Mod.cf", "");
    const std::string printer = " --headless --printer " + Quoted(scratch.path + "/printer.out");
    const ProgramResult started = RunEthnosim(scratch.path,
                                              "--time-scale 600 --keys 'F2 page:started.png F10'" + printer);
    const ProgramResult set = RunEthnosim(
        scratch.path, "--keys 'F7 Backspace Backspace Backspace Backspace 600 Enter F2 page:set.png F10'" + printer);
    const ProgramResult unchanged = RunEthnosim(scratch.path, "--keys 'F2 page:unchanged.png F10'" + printer);
    for (const ProgramResult* result : {&started, &set, &unchanged}) ASSERT_EQ(result->status, 0) << result->errors;
    EXPECT_EQ(scratch.Read("started.png"), scratch.Read("set.png"));
    EXPECT_NE(scratch.Read("started.png"), scratch.Read("unchanged.png"));
}

}  // namespace
