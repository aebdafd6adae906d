#pragma once
// Shared by the fuzz targets: a scratch directory to work in, files to put there, and
// the printer page as the program sets it up.

#include <cstddef>
#include <cstdint>
#include <string>

#include "printing/printer_page.h"

// Makes a fresh directory under /tmp the current one, removed when the fuzzer ends. Call
// it from LLVMFuzzerInitialize with its arguments: libFuzzer reads them only afterwards,
// so the paths among them are made absolute first, and the inputs that fail are kept in
// the starting directory unless -artifact_prefix says where.
void EnterScratchDirectory(int* argc, char*** argv);
std::string ReadSourceFile(const std::string& relativePath);                        // a file of the source tree, whole
void WriteScratchFile(const std::string& name, const uint8_t* bytes, size_t size);  // in the current directory
// `page` made afresh as the page the program prints (allocations never failing).
void SetUpFuzzPage(PrinterPage& page);
