#include "platform/printer_port.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/runtime_error.h"

namespace {

struct PrinterPortState {
    std::string target;
    int descriptor = -1;
    int openError = 0;  // errno of a failed open, reported at the first write
};

PrinterPortState Port;

}  // namespace

std::string DefaultPrinterTarget() {
    const char* fromEnvironment = std::getenv("ETHNOSIM_PRINTER");
    if (fromEnvironment != nullptr && fromEnvironment[0] != '\0') return fromEnvironment;
    return "/dev/lp0";
}

void OpenPrinterPort(const std::string& target) {
    ClosePrinterPort();
    Port.target = target;
    // Append and create: a file given as the printer collects every print; nothing is
    // ever truncated. Nothing is created under /dev, where a missing name means a missing
    // device, not a file to make.
    int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC;
    if (target.rfind("/dev/", 0) != 0) flags |= O_CREAT;
    Port.descriptor = open(target.c_str(), flags, 0644);
    Port.openError = Port.descriptor < 0 ? errno : 0;
}

void WritePrinterBytes(const uint8_t* bytes, size_t count) {
    const std::string place = "write " + Port.target;
    if (Port.descriptor < 0) RuntimeError(ErrorDeviceWrite, place, std::strerror(Port.openError));
    while (count > 0) {
        ssize_t written = write(Port.descriptor, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            RuntimeError(ErrorDeviceWrite, place, written < 0 ? std::strerror(errno) : "nothing written");
        }
        bytes += written;
        count -= static_cast<size_t>(written);
    }
}

void ClosePrinterPort() {
    if (Port.descriptor >= 0) close(Port.descriptor);
    Port.descriptor = -1;
}
