#pragma once
// The printer port: a raw byte stream to a device or a file, opened once at start-up.
// Target: --printer, else $ETHNOSIM_PRINTER, else /dev/lp0. A regular file is appended
// to (created if missing), never truncated. Opening never waits: a printer that is not
// there (or a FIFO that nobody reads) leaves the port closed, and the port remembers why.
// A target that cannot be opened is not an error: whoever prints asks PrinterPortOpen()
// first and says so in its own words. Writes are not held back: the bytes have reached
// the target when WritePrinterBytes returns. A target that takes no bytes for a while
// (a busy printer, a reader that stopped reading) makes the write wait, and the wait
// asks `stop` about twenty times a second whether to give up. A reader that went away
// (a broken pipe) is a write fault like any other.

#include <cstddef>
#include <cstdint>
#include <string>

std::string DefaultPrinterTarget();  // $ETHNOSIM_PRINTER or /dev/lp0
// Never blocks; a failure is only remembered. `given`: the target came from --printer.
void OpenPrinterPort(const std::string& target, bool given = false);
bool PrinterPortOpen();               // the target of the last OpenPrinterPort opened
std::string PrinterPortTarget();      // the path given to the last OpenPrinterPort
bool PrinterTargetGiven();            // that path came from --printer
std::string PrinterOpenError();       // why it did not open (the system's text); "" if open
using PrinterWaitCheck = bool (*)();  // true: give up the write that waits
// All bytes (true), false when `stop` gave up while the target took none (the rest is
// not sent), or run-time error 160 naming the target and the reason; also 160 on a port
// that never opened (callers check PrinterPortOpen first, so that is a missing check).
bool WritePrinterBytes(const uint8_t* bytes, size_t count, PrinterWaitCheck stop = nullptr);
void ClosePrinterPort();  // the target is still remembered
