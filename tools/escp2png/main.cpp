// escp2png: the picture that a printer stream of ethnosim would print, as a one-bit PNG
// at 120 x 144 dots per inch. Usage: escp2png STREAM PICTURE.png; --help gives it on
// standard output.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "escp2png/stream_reader.h"
#include "platform/files/files.h"
#include "platform/pictures/png_output.h"

namespace {

constexpr int FailureStatus = 1;
constexpr const char* Usage = "usage: escp2png STREAM PICTURE.png";
constexpr const char* HelpText =
    "Draws the page that a printer stream of ethnosim (--printer FILE) would print,\n"
    "as a one-bit PNG of 120 x 144 dots per inch, black dots on white.\n";

// The picture being written; WriteOneBitPng asks for its dots one by one.
PrintedPicture Picture;

bool DotOfPicture(int x, int y) { return Picture.Dot(x, y); }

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
    if (argc != 3) return Fail(Usage);
    const std::string streamPath = argv[1], picturePath = argv[2];
    std::vector<uint8_t> stream;
    int systemError = 0;
    if (!ReadWholeFile(streamPath, stream, systemError)) {
        return Fail("cannot read " + streamPath + ": " + std::strerror(systemError));
    }
    std::string error;
    if (!ReadPrinterStream(stream, Picture, error)) return Fail(streamPath + ": " + error);
    if (!WriteOneBitPng(picturePath, Picture.width, Picture.height, DotOfPicture)) {
        return Fail("cannot write " + picturePath);
    }
    return 0;
}
