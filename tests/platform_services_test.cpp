// The printer port, child programs, the run-time error report and memory figures.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/errors/runtime_error.h"
#include "platform/printer/printer_port.h"
#include "platform/processes/child_program.h"
#include "platform/processes/memory.h"
#include "platform/processes/memory_internal.h"
#include "test_support.h"

namespace {

TEST(PrinterPortTest, FileTargetIsCreatedAndAppendedToNeverTruncated) {
    ScratchDirectory scratch;
    const std::string target = scratch.path + "/printer.out";
    scratch.Write("printer.out", "earlier print|");
    OpenPrinterPort(target);
    EXPECT_TRUE(PrinterPortOpen());
    EXPECT_EQ(PrinterOpenError(), "");
    const uint8_t bytes[] = {0x1B, '*', 0x00, '\n'};
    WritePrinterBytes(bytes, sizeof bytes);
    // Nothing is held back: the bytes are in the file before the port is closed.
    EXPECT_EQ(scratch.Read("printer.out"), std::string("earlier print|\x1B*\0\n", 18));
    ClosePrinterPort();

    OpenPrinterPort(scratch.path + "/new.out");
    WritePrinterBytes(bytes, 2);
    ClosePrinterPort();
    EXPECT_EQ(scratch.Read("new.out"), "\x1B*");
}

TEST(PrinterPortTest, TargetThatCannotBeOpenedIsRememberedWithItsReason) {
    ScratchDirectory scratch;
    const std::string target = scratch.path + "/no/such/dir/printer";
    OpenPrinterPort(target);  // opening reports nothing
    EXPECT_FALSE(PrinterPortOpen());
    EXPECT_EQ(PrinterPortTarget(), target);
    EXPECT_EQ(PrinterOpenError(), std::strerror(ENOENT));
    // Writing without asking first is still the run-time error, with the open's reason.
    const uint8_t byte = 'x';
    EXPECT_EXIT(WritePrinterBytes(&byte, 1), ::testing::ExitedWithCode(160),
                "Runtime error 160 at write .*/no/such/dir/printer: No such file or directory");
    ClosePrinterPort();
}

// A FIFO that nobody reads would make a blocking open wait for ever; the program starts
// and ends as without a printer.
TEST(PrinterPortTest, FifoWithoutReaderDoesNotHoldUpTheProgram) {
    ScratchDirectory scratch;
    scratch.Write("New_Mod.cf", "");
    ASSERT_EQ(mkfifo((scratch.path + "/fifo").c_str(), 0600), 0);
    // timeout turns a hang into a failure (status 124) instead of a stuck suite.
    ProgramResult result = RunEthnosim(scratch.path, "--headless --printer fifo --keys F10", "timeout 60");
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.errors, "");

    // The port says why, for the Print command to show. In a child with an alarm, so a
    // blocking open fails the test rather than hanging it.
    const std::string fifo = scratch.path + "/fifo";
    EXPECT_EXIT(
        {
            alarm(60);
            OpenPrinterPort(fifo);
            std::fprintf(stderr, "open %d: %s\n", PrinterPortOpen(), PrinterOpenError().c_str());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "open 0: No such device or address");
}

// Once open, writes wait for the reader: a full FIFO (or a busy printer) is no write fault.
TEST(PrinterPortTest, WritesWaitForASlowReader) {
    ScratchDirectory scratch;
    const std::string fifo = scratch.path + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EXIT(
        {
            const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
            OpenPrinterPort(fifo);
            if (reader < 0 || !PrinterPortOpen()) std::exit(1);
            fcntl(reader, F_SETFL, fcntl(reader, F_GETFL) & ~O_NONBLOCK);
            constexpr size_t Total = 1 << 20;  // many times what a pipe holds
            size_t received = 0;
            std::thread drain([&] {
                // Starts late, so the pipe is full long before anything is read.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                char chunk[4096];
                ssize_t got = 0;
                while ((got = read(reader, chunk, sizeof chunk)) > 0) received += static_cast<size_t>(got);
            });
            const std::vector<uint8_t> bytes(Total, 0x55);
            WritePrinterBytes(bytes.data(), bytes.size());
            ClosePrinterPort();
            drain.join();
            std::exit(received == Total ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

// A pipe whose reader has gone is a write fault like any other: run-time error 160 with
// the target and the reason, not an end of the program without a word.
TEST(PrinterPortTest, PipeWhoseReaderWentAwayIsRuntimeError160) {
    EXPECT_EXIT(
        {
            int ends[2];
            if (pipe(ends) != 0) std::exit(1);
            OpenPrinterPort("/proc/self/fd/" + std::to_string(ends[1]));  // opens while a reader is there
            close(ends[0]);
            const uint8_t byte = 'x';
            WritePrinterBytes(&byte, 1);
            std::exit(0);
        },
        ::testing::ExitedWithCode(160), "^Runtime error 160 at write /proc/self/fd/[0-9]+: Broken pipe\n$");
}

TEST(PrinterPortTest, MissingDeviceIsNotCreated) {
    OpenPrinterPort("/dev/ethnosim-no-such-printer");
    struct stat info {};
    EXPECT_NE(stat("/dev/ethnosim-no-such-printer", &info), 0);
    ClosePrinterPort();
}

TEST(ChildProgramTest, ArgumentsPassUnchangedWithoutAShell) {
    ScratchDirectory scratch;
    // Were a shell involved, the argument would run touch; it must arrive as text.
    const std::string argument = "$(touch " + scratch.path + "/ran); `x` 'q' *";
    EXPECT_EQ(RunChildProgram("/bin/sh", {"-c", "printf %s \"$1\" > \"$2\"", "sh", argument, scratch.path + "/arg"}),
              0);
    EXPECT_EQ(scratch.Read("arg"), argument);
    struct stat info {};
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
    EXPECT_EXIT(RuntimeError(101, "write page.out", "No space left on device"), ::testing::ExitedWithCode(101),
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
