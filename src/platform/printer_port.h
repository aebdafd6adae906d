#pragma once
// The printer port: a raw byte stream to a device or a file, opened once at start-up.
// Target: --printer, else $ETHNOSIM_PRINTER, else /dev/lp0. A regular file is appended
// to (created if missing), never truncated. When the target cannot be opened, that is
// reported at the first write, as the failed write (run-time error 160).

#include <cstddef>
#include <cstdint>
#include <string>

std::string DefaultPrinterTarget();          // $ETHNOSIM_PRINTER or /dev/lp0
void OpenPrinterPort(const std::string& target);
void WritePrinterBytes(const uint8_t* bytes, size_t count);  // all or the run-time error
void ClosePrinterPort();
