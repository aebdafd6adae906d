#pragma once
// The run-time error report and the end of the program. A failed file or device
// operation ends the program at once with "Runtime error N at PLACE" on standard error,
// N being the exit status: 2 file not found, 3 path not found, 5 access denied,
// 100 read error, 101 write error, 160 printer (device) write fault. A child program that
// cannot start is reported by the same numbers, and 8 for not enough memory.

#include <cstdint>
#include <string>
#include <string_view>

constexpr int ErrorFileNotFound = 2;
constexpr int ErrorPathNotFound = 3;
constexpr int ErrorAccessDenied = 5;
constexpr int ErrorNotEnoughMemory = 8;  // a program start only
constexpr int ErrorRead = 100;
constexpr int ErrorWrite = 101;
constexpr int ErrorDeviceWrite = 160;

// What the failed call was doing; the same system error can stand for another number.
enum class FailedCall : uint8_t {
    Read,    // opening or reading a file found by its name
    Create,  // creating a file: a missing name is a missing directory on its path
    Start,   // starting a program: any bad path means the program is not found
};

// "Runtime error N at PLACE: REASON", then the end actions, then exit with status N.
[[noreturn]] void RuntimeError(int number, std::string_view place, std::string_view reason);
// The report's line, "Runtime error N at PLACE: REASON" (": REASON" only when there is one),
// as RuntimeError writes it, for a caller that goes on after the failure.
std::string RuntimeErrorText(int number, std::string_view place, std::string_view reason);
// The error number for a system errno: 2, 3 or 5 (and 8 for a start) where they fit,
// else `otherwise`.
int ErrorNumberFor(int systemError, FailedCall call, int otherwise);
// Registers an action to run when the program ends through EndProgram (last in, first out);
// the program has room for 16.
void AtProgramEnd(void (*action)());
// Runs the registered end actions once, then exits with `status`.
[[noreturn]] void EndProgram(int status);
