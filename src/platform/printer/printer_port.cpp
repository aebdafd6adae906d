#include "platform/printer/printer_port.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/errors/runtime_error.h"

namespace {

// How long a write that the target does not take waits before it asks whether to stop.
constexpr int WaitCheckMs = 50;

struct PrinterPortState {
    std::string target;
    bool given = false;  // the target came from --printer
    int descriptor = -1;
    int openError = 0;  // errno of the failed open; 0 while open or never tried
};

PrinterPortState Port;

// SIGPIPE held back in this thread around a write of the port, so that a reader that went
// away is EPIPE and the run-time error, not the end of the program without a word. The signal
// that such a write raised is taken back before the old mask returns; other writes of the
// program (standard output into a closed pipe) keep their usual end.
struct HeldBackPipeSignal {
    sigset_t pipeSignal{};
    sigset_t before{};
    HeldBackPipeSignal() {
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    }
    ~HeldBackPipeSignal() {
        sigset_t pending;
        const timespec noWait = {0, 0};
        if (sigismember(&before, SIGPIPE) == 0 && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
            sigtimedwait(&pipeSignal, nullptr, &noWait);
        }
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
    HeldBackPipeSignal(const HeldBackPipeSignal&) = delete;
    HeldBackPipeSignal& operator=(const HeldBackPipeSignal&) = delete;
};

// Waits up to WaitCheckMs for the target to take bytes again. A device that says it is
// ready and still takes nothing (one that cannot tell) is given the whole interval the
// next time, so the wait never spins.
void WaitForRoom(int descriptor, bool& saidReady) {
    if (saidReady) {
        poll(nullptr, 0, WaitCheckMs);
        saidReady = false;
        return;
    }
    pollfd room = {descriptor, POLLOUT, 0};
    saidReady = poll(&room, 1, WaitCheckMs) > 0;
}

// All the bytes (true); or false, with `fault` the errno of the write that failed (0 for
// one that wrote nothing), or left as it is when `stop` asked to stop during a wait.
bool WriteAll(const uint8_t* bytes, size_t count, PrinterWaitCheck stop, int& fault) {
    bool saidReady = false;
    while (count > 0) {
        ssize_t written = 0;
        int writeError = 0;  // taken at once: putting the mask back may change errno
        {
            const HeldBackPipeSignal held;
            written = write(Port.descriptor, bytes, count);
            writeError = errno;
        }
        if (written > 0) {
            bytes += written;
            count -= static_cast<size_t>(written);
            saidReady = false;
            continue;
        }
        if (written < 0 && writeError == EINTR) continue;
        if (written == 0 || (writeError != EAGAIN && writeError != EWOULDBLOCK)) {
            fault = written < 0 ? writeError : 0;
            return false;
        }
        WaitForRoom(Port.descriptor, saidReady);
        if (stop != nullptr && stop()) return false;
    }
    return true;
}

}  // namespace

std::string DefaultPrinterTarget() {
    const char* fromEnvironment = std::getenv("ETHNOSIM_PRINTER");
    if (fromEnvironment != nullptr && fromEnvironment[0] != '\0') return fromEnvironment;
    return "/dev/lp0";
}

void OpenPrinterPort(const std::string& target, bool given) {
    ClosePrinterPort();
    Port.target = target;
    Port.given = given;
    // Append and create: a file given as the printer collects every print; nothing is
    // ever truncated. Nothing is created under /dev, where a missing name means a missing
    // device, not a file to make. O_NONBLOCK keeps start-up from waiting on a device or a
    // FIFO that is not ready (a FIFO without a reader then fails at once with ENXIO).
    int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
    if (target.rfind("/dev/", 0) != 0) flags |= O_CREAT;
    // The descriptor stays non-blocking: a write that the target does not take (a busy
    // printer, a reader that stopped reading) waits in WritePrinterBytes, which goes on
    // asking whether to stop.
    const int descriptor = open(target.c_str(), flags, 0644);
    Port.descriptor = descriptor;
    Port.openError = descriptor < 0 ? errno : 0;
}

bool PrinterPortOpen() { return Port.descriptor >= 0; }

std::string PrinterPortTarget() { return Port.target; }

bool PrinterTargetGiven() { return Port.given; }

std::string PrinterOpenError() { return Port.openError != 0 ? std::strerror(Port.openError) : ""; }

bool WritePrinterBytes(const uint8_t* bytes, size_t count, PrinterWaitCheck stop) {
    const std::string place = "write " + Port.target;
    if (Port.descriptor < 0) {
        RuntimeError(ErrorDeviceWrite, place,
                     Port.openError != 0 ? std::strerror(Port.openError) : "the printer port is not open");
    }
    int fault = -1;
    const bool written = WriteAll(bytes, count, stop, fault);
    if (!written && fault >= 0) {
        RuntimeError(ErrorDeviceWrite, place, fault != 0 ? std::strerror(fault) : "nothing written");
    }
    return written;
}

void ClosePrinterPort() {
    if (Port.descriptor >= 0) close(Port.descriptor);
    Port.descriptor = -1;
    Port.openError = 0;
}
