#include "platform/printer/printer_port.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/errors/runtime_error.h"

namespace {

struct PrinterPortState {
    std::string target;
    int descriptor = -1;
    int openError = 0;  // errno of the failed open; 0 while open or never tried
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
    // device, not a file to make. O_NONBLOCK keeps start-up from waiting on a device or a
    // FIFO that is not ready (a FIFO without a reader then fails at once with ENXIO).
    int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
    if (target.rfind("/dev/", 0) != 0) flags |= O_CREAT;
    int descriptor = open(target.c_str(), flags, 0644);
    // Writes block again once open: a busy printer makes the program wait, as it should,
    // instead of failing with EAGAIN.
    if (descriptor >= 0) {
        const int status = fcntl(descriptor, F_GETFL);
        if (status < 0 || fcntl(descriptor, F_SETFL, status & ~O_NONBLOCK) < 0) {
            const int fcntlError = errno;
            close(descriptor);
            descriptor = -1;
            errno = fcntlError;
        }
    }
    Port.descriptor = descriptor;
    Port.openError = descriptor < 0 ? errno : 0;
}

bool PrinterPortOpen() { return Port.descriptor >= 0; }

std::string PrinterPortTarget() { return Port.target; }

std::string PrinterOpenError() { return Port.openError != 0 ? std::strerror(Port.openError) : ""; }

void WritePrinterBytes(const uint8_t* bytes, size_t count) {
    const std::string place = "write " + Port.target;
    if (Port.descriptor < 0) {
        RuntimeError(ErrorDeviceWrite, place,
                     Port.openError != 0 ? std::strerror(Port.openError) : "the printer port is not open");
    }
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
    Port.openError = 0;
}
