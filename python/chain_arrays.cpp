/*
 * Copies a finished chain and its summary into new NumPy arrays and hands them to Python as the
 * attributes of one object. ChainResultOf reorders the values and log densities from step order to
 * walker order, then adds the per-entry numbers, which EntryNumbers collects with one small
 * function per field. The summary must list its entries in the order of chain.entries, since
 * numbers and names are matched by position alone.
 */
#include "chain_arrays.h"

#include <pybind11/numpy.h>

#include <vector>

namespace py = pybind11;

namespace {

// One number of each entry's summary.
template <typename Field>
py::array_t<double> EntryNumbers(const ChainSummary& summary, Field field) {
    py::array_t<double> numbers(static_cast<py::ssize_t>(summary.entries.size()));
    double* into = numbers.mutable_data();
    for (size_t e = 0; e < summary.entries.size(); ++e) into[e] = field(summary.entries[e]);
    return numbers;
}

}  // namespace

py::object ChainResultOf(const ChainRun& run) {
    const Chain& chain = run.chain;
    const size_t d = chain.entries.size(), walkers = chain.walkers, steps = chain.steps;
    // The chain holds step by step; Python's arrays walker by walker.
    py::array_t<double> values({walkers, steps, d});
    py::array_t<double> loglik({walkers, steps});
    double* toValues = values.mutable_data();
    double* toLoglik = loglik.mutable_data();
    for (size_t w = 0; w < walkers; ++w) {
        for (size_t s = 0; s < steps; ++s) {
            // With 4 walkers and 10 steps, walker 1 at step 2 is read from place 2 * 4 + 1 = 9 and
            // written to place 1 * 10 + 2 = 12; walkers and steps both count from 0.
            const size_t place = s * walkers + w;
            for (size_t e = 0; e < d; ++e) toValues[(w * steps + s) * d + e] = chain.values[place * d + e];
            toLoglik[w * steps + s] = chain.logDensity[place];
        }
    }
    py::list entries;
    for (const SweepAxis& entry : chain.entries) entries.append(entry.name);
    py::array_t<double> quantiles({d, size_t{3}});
    double* toQuantiles = quantiles.mutable_data();
    for (size_t e = 0; e < d; ++e) {
        const EntrySummary& entry = run.summary.entries[e];
        toQuantiles[3 * e] = entry.low;
        toQuantiles[3 * e + 1] = entry.median;
        toQuantiles[3 * e + 2] = entry.high;
    }
    py::dict fields;
    fields["chain"] = values;
    fields["loglik"] = loglik;
    fields["entries"] = entries;
    fields["acceptance"] = run.summary.acceptance;
    fields["r_hat"] = EntryNumbers(run.summary, [](const EntrySummary& entry) { return entry.rHat; });
    fields["ess"] = EntryNumbers(run.summary, [](const EntrySummary& entry) { return entry.effectiveSamples; });
    fields["autocorrelation_time"] = EntryNumbers(run.summary,
                                                  [](const EntrySummary& entry) { return entry.autocorrelationTime; });
    fields["quantiles"] = quantiles;
    fields["sigma"] = run.sigma;
    fields["burn_in"] = run.summary.burnIn;
    fields["walkers"] = chain.walkers;
    fields["steps"] = chain.steps;
    fields["evaluations"] = chain.evaluations;
    // Unpacking the dict as keyword arguments turns each key into an attribute of the namespace.
    return py::module_::import("types").attr("SimpleNamespace")(**fields);
}
