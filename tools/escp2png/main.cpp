// escp2png: the picture that a printer stream of ethnosim would print, as a one-bit PNG
// at 120 x 144 dots per inch. Usage: escp2png STREAM PICTURE.png [--dialect NAME], the
// dialect the stream was sent in (classic, the program's default, or escp); --help
// gives the usage on standard output. The stream is a regular file of at most 256 MB: a
// FIFO or a device is refused, never waited on nor read without end.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "escp2png/stream_reader.h"
#include "platform/files/files.h"
#include "platform/pictures/png_output.h"
#include "printing/printer_dialect.h"

namespace {

constexpr int FailureStatus = 1;
constexpr const char* Usage = "usage: escp2png STREAM PICTURE.png [--dialect classic|escp]";
constexpr const char* HelpText =
    "Draws the page that a printer stream of ethnosim (--printer FILE) would print,\n"
    "as a one-bit PNG of 120 x 144 dots per inch, black dots on white.\n"
    "  --dialect NAME  the stream's --printer-dialect: classic (default) or escp\n";

// Row y of the printed picture, as WriteOneBitPng asks for it.
void RowOfPicture(const void* source, int y, uint8_t* packed) {
    const PrintedPicture& picture = *static_cast<const PrintedPicture*>(source);
    for (int byte = 0; byte < (picture.width + 7) / 8; ++byte) packed[byte] = 0;
    for (int x = 0; x < picture.width; ++x) {
        if (picture.Dot(x, y)) packed[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "escp2png: %s\n", message.c_str());
    return FailureStatus;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("%s\n%s", Usage, HelpText);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : FailureStatus;
    }
    // The two names in order, and --dialect NAME (or --dialect=NAME) anywhere.
    PrinterDialect dialect = DefaultPrinterDialect;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        std::string_view name;
        if (argument == "--dialect") {
            if (i + 1 == argc) return Fail("--dialect needs a name: " + std::string(PrinterDialectNames));
            name = argv[++i];
        } else if (argument.starts_with("--dialect=")) {
            name = argument.substr(std::strlen("--dialect="));
        } else {
            names.emplace_back(argument);
            continue;
        }
        if (!ParsePrinterDialect(name, dialect)) {
            return Fail("--dialect takes " + std::string(PrinterDialectNames) + ", not '" + std::string(name) + "'");
        }
    }
    if (names.size() != 2) return Fail(Usage);
    const std::string& streamPath = names[0];
    const std::string& picturePath = names[1];
    std::vector<uint8_t> stream;
    std::string reason;
    int systemError = 0;
    if (!ReadWholeFile(streamPath, PrinterStreamLimit, stream, reason, systemError)) {
        return Fail("cannot read " + streamPath + ": " + reason);
    }
    std::string error;
    PrintedPicture picture;
    if (!ReadPrinterStream(stream, dialect, picture, error)) return Fail(streamPath + ": " + error);
    if (!WriteOneBitPng(picturePath, {picture.width, picture.height, &picture, RowOfPicture}, error)) {
        return Fail("cannot write " + picturePath);
    }
    return 0;
}
