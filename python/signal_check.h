#pragma once
// Ctrl-C during the module's long calls (sweeps and batches of runs). The runs go on with
// the interpreter lock released, so the interpreter cannot run its signal handlers; the
// call's own thread checks for them from the runs' progress (at least every 50 ms), taking
// the lock briefly. When a handler raises (KeyboardInterrupt), the check throws CallStopped:
// the runs stop, their threads are joined, and the exception the handler raised is
// raised from the call (AddCallStoppedTranslator), the interpreter going on.

#include <pybind11/pybind11.h>

#include <chrono>

// Thrown by a SignalCheck once the interpreter's error is set by a signal handler.
struct CallStopped {};

// A check for one call, made on its thread with the interpreter lock released; the lock
// is taken at most once every SignalCheckPeriod, so the runs are not slowed by it.
class SignalCheck {
public:
    void operator()();  // throws CallStopped when a signal handler raised

private:
    std::chrono::steady_clock::time_point lastCheck_{};
};

void AddCallStoppedTranslator();  // a CallStopped leaving the module raises the handler's exception
