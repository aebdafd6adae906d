/*
 * Runs a fit for Python and shows its outcome as a read-only class. FitInPython gathers names and
 * start values from the free axes, lets FitEntries search with the interpreter lock released, and
 * returns a PythonFit. The getters then pair the result's bare number lists with those names by
 * position, so both must keep the order of `free`.
 */
#include "fit_result.h"

#include <pybind11/stl.h>

#include "batch/fit_run.h"
#include "batch/payoff_points.h"
#include "signal_check.h"

namespace py = pybind11;

namespace {

// {entry: value}, in the entries' order.
py::dict ValuesOf(const std::vector<std::string>& names, const std::vector<double>& values) {
    py::dict dict;
    // The loop runs over the names, so `values` must hold at least one number for each of them.
    for (size_t e = 0; e < names.size(); ++e) dict[py::str(names[e])] = values[e];
    return dict;
}

}  // namespace

void AddFitResultClass(py::module_& module) {
    py::class_<PythonFit>(module, "FitResult",
                          "The result of fit(): the fitted values, the payoffs and how the search went.")
        .def_property_readonly(
            "values", [](const PythonFit& fit) { return ValuesOf(fit.names, fit.result.values); },
            "{entry: fitted value}, the point of the box with the least payoff found.")
        .def_property_readonly(
            "start", [](const PythonFit& fit) { return ValuesOf(fit.names, fit.result.start); },
            "{entry: value in the model}, where the search started.")
        .def_property_readonly(
            "payoff", [](const PythonFit& fit) { return fit.result.payoff; }, "The payoff at the fitted values.")
        .def_property_readonly(
            "start_payoff", [](const PythonFit& fit) { return fit.result.startPayoff; },
            "The payoff of the model as given.")
        .def_property_readonly(
            "evaluations", [](const PythonFit& fit) { return fit.result.evaluations; }, "The runs made.")
        .def_property_readonly(
            "seconds", [](const PythonFit& fit) { return fit.result.seconds; }, "The fit's time, wall clock.")
        .def_property_readonly(
            "history",
            [](const PythonFit& fit) {
                // Built anew at each read, so a script that alters the list leaves the fit as it
                // was.
                py::list steps;
                for (const FitStep& step : fit.result.history) {
                    steps.append(py::make_tuple(step.evaluations, step.payoff, ValuesOf(fit.names, step.values)));
                }
                return steps;
            },
            "Every fall of the least payoff, in order: (evaluations, payoff, {entry: value}).")
        .def("__repr__", [](const PythonFit& fit) {
            // Python's repr gives the shortest digits that read back as the same payoff, where
            // std::to_string would round it to six decimals.
            return "<ethnosim.FitResult payoff=" + py::repr(py::float_(fit.result.payoff)).cast<std::string>() +
                   " evaluations=" + std::to_string(fit.result.evaluations) + ">";
        });
}

PythonFit FitInPython(const Model& model, const PayoffData& data, const std::vector<SweepAxis>& free,
                      const FitSettings& settings, uint16_t timeScale, uint32_t jobs) {
    PythonFit fit;
    std::vector<double> start;
    ModelConstants constants = model.Constants;
    for (const SweepAxis& axis : free) {
        fit.names.push_back(axis.name);
        start.push_back(SweptEntry(constants, axis));
    }
    LaneKind kind = LaneKind::Scalar;
    std::string error;
    if (!FitLaneKind(kind, error)) throw py::value_error(error);
    SignalCheck check;
    bool interrupted = false;
    {
        // Other Python threads may run until the block ends, so nothing in it may touch a Python
        // object without taking the lock back.
        py::gil_scoped_release released;
        PayoffPoints payoffs(model, data, free, {timeScale, jobs, kind});
        fit.result = FitEntries(payoffs, start, settings, [&](const FitProgress&) {
            try {
                check();
            } catch (const CallStopped&) {
                // The exception stops at this callback: the flag carries it past the search, and
                // the false returned below asks FitEntries to end.
                interrupted = true;
            }
            return !interrupted;
        });
    }
    // Thrown once the lock is held again; what the stopped search had found is dropped.
    if (interrupted) throw CallStopped();
    return fit;
}
