// The printer port, child programs, the run-time error report and memory figures.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "platform/child_program.h"
#include "platform/memory.h"
#include "platform/printer_port.h"
#include "platform/runtime_error.h"
#include "test_support.h"

namespace {

TEST(PrinterPortTest, FileTargetIsCreatedAndAppendedToNeverTruncated) {
    ScratchDirectory scratch;
    const std::string target = scratch.path + "/printer.out";
    scratch.Write("printer.out", "earlier print|");
    OpenPrinterPort(target);
    const uint8_t bytes[] = {0x1B, '*', 0x00, '\n'};
    WritePrinterBytes(bytes, sizeof bytes);
    ClosePrinterPort();
    EXPECT_EQ(scratch.Read("printer.out"), std::string("earlier print|\x1B*\0\n", 18));

    OpenPrinterPort(scratch.path + "/new.out");
    WritePrinterBytes(bytes, 2);
    ClosePrinterPort();
    EXPECT_EQ(scratch.Read("new.out"), "\x1B*");
}

TEST(PrinterPortTest, TargetThatCannotBeOpenedFailsAtTheFirstWrite) {
    ScratchDirectory scratch;
    OpenPrinterPort(scratch.path + "/no/such/dir/printer");  // opening reports nothing
    const uint8_t byte = 'x';
    EXPECT_EXIT(WritePrinterBytes(&byte, 1), ::testing::ExitedWithCode(160),
                "Runtime error 160 at write .*/no/such/dir/printer");
    ClosePrinterPort();
}

TEST(PrinterPortTest, MissingDeviceIsNotCreated) {
    OpenPrinterPort("/dev/ethnosim-no-such-printer");
    struct stat info{};
    EXPECT_NE(stat("/dev/ethnosim-no-such-printer", &info), 0);
    ClosePrinterPort();
}

TEST(ChildProgramTest, ArgumentsPassUnchangedWithoutAShell) {
    ScratchDirectory scratch;
    // Were a shell involved, the argument would run touch; it must arrive as text.
    const std::string argument = "$(touch " + scratch.path + "/ran); `x` 'q' *";
    EXPECT_EQ(RunChildProgram("/bin/sh", {"-c", "printf %s \"$1\" > \"$2\"", "sh", argument,
                                           scratch.path + "/arg"}),
              0);
    EXPECT_EQ(scratch.Read("arg"), argument);
    struct stat info{};
    EXPECT_NE(stat((scratch.path + "/ran").c_str(), &info), 0);
}

TEST(ChildProgramTest, StartFailuresGiveTheirErrorNumbers) {
    ScratchDirectory scratch;
    EXPECT_EQ(RunChildProgram(scratch.path + "/e.exe", {"New_Mod.cf"}), 2);
    scratch.Write("e.exe", "not a program");
    chmod((scratch.path + "/e.exe").c_str(), 0644);
    if (geteuid() != 0) {  // root may start anything
        EXPECT_EQ(RunChildProgram(scratch.path + "/e.exe", {"New_Mod.cf"}), 5);
    }
    EXPECT_EQ(RunChildProgram("/bin/false", {}), 0);  // started: its own status is not looked at
}

TEST(RuntimeErrorTest, ReportNamesNumberPlaceAndReasonAndExitsWithTheNumber) {
    EXPECT_EXIT(RuntimeError(101, "write page.out", "No space left on device"),
                ::testing::ExitedWithCode(101),
                "^Runtime error 101 at write page.out: No space left on device\n$");
}

TEST(MemoryTest, AllocatorCanBeMadeToFail) {
    FailAllocationsAfter(1);
    uint8_t* first = AllocateBlock(32768);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(AllocateBlock(32768), nullptr);
    FailAllocationsAfter(-1);
    uint8_t* again = AllocateBlock(32768);
    EXPECT_NE(again, nullptr);
    ReleaseBlock(first);
    ReleaseBlock(again);
    EXPECT_GT(LargestFreeBlock(), 32768);
    SetLargestFreeBlockForTesting(1000);
    EXPECT_EQ(LargestFreeBlock(), 1000);
    SetLargestFreeBlockForTesting(-1);
}

}  // namespace
