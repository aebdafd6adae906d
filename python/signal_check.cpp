#include "signal_check.h"

namespace {

// Short enough for Ctrl-C to stop a call within a tenth of a second, with the runs'
// progress itself called at least every 50 ms; long enough that the lock is not
// fought over while the runs deliver hundreds of groups a second.
constexpr std::chrono::milliseconds SignalCheckPeriod{20};

}  // namespace

void SignalCheck::operator()() {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastCheck_ < SignalCheckPeriod) return;
    lastCheck_ = now;
    bool raised = false;
    {
        pybind11::gil_scoped_acquire held;
        // Runs the handlers of the signals that came (on the main thread only: elsewhere it
        // does nothing); -1 with the handler's exception set when one raised.
        raised = PyErr_CheckSignals() != 0;
    }
    if (raised) throw CallStopped{};
}

void AddCallStoppedTranslator() {
    pybind11::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown) std::rethrow_exception(thrown);
        } catch (const CallStopped&) {
            // The handler's exception is still set in this thread: it is what the call raises.
            if (!PyErr_Occurred()) PyErr_SetNone(PyExc_KeyboardInterrupt);
        }
    });
}
