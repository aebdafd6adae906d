#include "batch/csv_export.h"

#include <cstdio>
#include <string>

#include "batch/chain_runs.h"
#include "batch/csv_output.h"
#include "batch/csv_rows.h"
#include "batch/csv_sweep.h"
#include "batch/design_file.h"
#include "batch/fit_run.h"
#include "batch/observations.h"
#include "batch/payoff_runs.h"
#include "batch/run_bands.h"
#include "batch/run_manifest.h"
#include "batch/sobol_indices.h"
#include "batch/sobol_runs.h"
#include "constants/model_reader.h"
#include "platform/console/console.h"

namespace {

// Says why the batch cannot go on; false, for the checks that end with it.
bool Refused(const std::string& error) {
    ConsoleWriteErrorLine("ethnosim: " + error);
    return false;
}

// The exit status of a batch refused before or after its rows.
int RefusalStatus(const std::string& error) {
    Refused(error);
    return 1;
}

// The runs asked for: the grid of --sweep, the sample of --sample, or the points of
// --design; false after its message when the design file cannot be read.
bool MakeDesign(const CsvExport& request, RunDesign& design) {
    if (!request.designFile.empty()) {
        std::string error;
        return ReadDesignFile(request.designFile, design, error) || Refused(error);
    }
    if (!request.sobol.empty()) {
        design = SobolDesign(request.samples, request.sampleRuns, request.seed);
        return true;
    }
    design = request.samples.empty()
                 ? GridDesign(request.sweeps)
                 : SampleDesign(request.samples, request.sampleRuns, request.seed, request.latinHypercube);
    return true;
}

// Settings and swept entries are checked against the constants as the file left them,
// the shard against the runs of the design, and the sweep's vector width against the
// processor.
bool ConstantsFit(const ModelReading& reading, const CsvExport& request, const RunDesign* design) {
    for (const std::string& report : reading.settingReports) ConsoleWriteErrorLine("ethnosim: " + report);
    if (!reading.settingReports.empty()) return false;
    if (design == nullptr) return true;
    std::string error;
    if (!CheckDesignEntries(*design, reading.constants, error)) return Refused(error);
    if (!CheckSobolOutputs(request.sobol, EthnosInUse(reading.constants), error)) return Refused(error);
    if (request.sharded && !CheckShardOfRuns(request.shard, design->runs, error)) return Refused(error);
    // A vector width the processor does not offer is said before any output is made.
    if (!CheckSweepLanes(error)) return Refused(error);
    return true;
}

bool IsBatchOfRuns(const CsvExport& request) {
    return !request.sweeps.empty() || !request.samples.empty() || !request.designFile.empty();
}

// The header and the rows of every run of the design (of the shard), or the bands of all
// its runs; the status of the runs.
int WriteDesignRows(const CsvExport& request, const RunDesign& design, const Model& model, ManifestFacts& facts,
                    CsvOutput& output) {
    facts.design = &design;
    if (!request.bands.empty()) {
        facts.runs = {0, design.runs};
        return WriteBandRows(request, design, model, output, facts.runsWritten);
    }
    CsvText text;
    std::vector<std::string> leadingColumns = {"run"};
    for (const SweepAxis& axis : design.axes) leadingColumns.push_back(axis.name);
    AppendCsvHeader(text, leadingColumns, EthnosInUse(model.Constants));
    // Only the first shard has the header, so that the shards joined in order are the whole.
    if (!request.sharded || request.shard.index == 1) WriteCsvOutput(output, text.room.data(), text.size);
    facts.runs = request.sharded ? ShardRuns(request.shard, design.runs) : RunRange{0, design.runs};
    return RunDesignSweep(request, design, facts.runs, model, output, facts.runsWritten);
}

// The header and the rows of the single run; 1 after an overflow.
int WriteSingleRunRows(const CsvExport& request, Model& model, RowThreads& rowThreads, ManifestFacts& facts,
                       CsvOutput& output) {
    CsvText text;
    AppendCsvHeader(text, {}, EthnosInUse(model.Constants));
    // The run is sequential and cheap; its rows are formatted on the processors there are.
    const RunEnd end = WriteRunRows(text, model, request.timeScale, request.every, output, rowThreads);
    facts.runs = {0, 1};
    facts.runsWritten = 1;
    if (!end.overflowed) return 0;
    std::fprintf(stderr, "%s\n", OverflowText(end.overflowTime).c_str());
    return 1;
}

// The observations of --payoff for the model as the file and the settings left it, with
// the weights of their columns; false after its message.
bool ReadPayoffData(const CsvExport& request, const Model& model, PayoffData& data) {
    Observations observations;
    std::string error;
    if (!ReadObservationsFile(request.dataFile, EthnosInUse(model.Constants), request.timeScale, observations, error) ||
        !MakePayoffData(std::move(observations), request.weights, data, error)) {
        return Refused(error);
    }
    return true;
}

// The payoff of every run of the design (of the shard), a row a run, the header only in
// the first shard; or, for a single run, "payoff" and its value. 1 after an overflow.
int WritePayoffRows(const CsvExport& request, const RunDesign& design, const Model& base, const PayoffData& data,
                    ManifestFacts& facts, CsvOutput& output) {
    facts.payoff = &data;
    if (!IsBatchOfRuns(request)) {
        Model model = base;
        RunEnd end;
        const std::string text = "payoff\n" + PayoffText(RunPayoff(data, model, request.timeScale, end)) + "\n";
        WriteCsvOutput(output, text.data(), text.size());
        facts.runs = {0, 1};
        facts.runsWritten = 1;
        if (!end.overflowed) return 0;
        std::fprintf(stderr, "%s\n", OverflowText(end.overflowTime).c_str());
        return 1;
    }
    facts.design = &design;
    const std::string header = PayoffHeader(design);
    if (!request.sharded || request.shard.index == 1) WriteCsvOutput(output, header.data(), header.size());
    facts.runs = request.sharded ? ShardRuns(request.shard, design.runs) : RunRange{0, design.runs};
    return RunPayoffSweep(request, design, facts.runs, base, data, output, facts.runsWritten);
}

// The sensitivity indices of the design's runs, written to the CSV only once every run
// has all its outputs (the CSV is left as it was otherwise, and the manifest's facts
// name no design, so that none is written), and shown as a table on the
// console: on standard output, or on standard error when the CSV goes there.
int WriteSobolIndices(const CsvExport& request, const RunDesign& design, const Model& model, ManifestFacts& facts) {
    const SobolResult result = MakeSobolIndices(request, design, model);
    for (const std::string& line : result.missing) std::fprintf(stderr, "%s\n", line.c_str());
    if (!result.failure.empty()) return RefusalStatus(result.failure);
    if (result.missingRuns > 0) return RefusalStatus(SobolMissingRefusal(result));
    const std::string csv = SobolCsvText(result.table);
    const int status = WriteCsvTo(request.path, ModelPathAsNamed(request.model), [&](CsvOutput& output) {
        WriteCsvOutput(output, csv.data(), csv.size());
        return 0;
    });
    if (status != 0) return status;
    facts.design = &design;
    facts.runs = {0, design.runs};
    facts.runsWritten = design.runs;
    const std::string table = SobolConsoleText(result.table);
    std::fputs(table.c_str(), request.path == "-" ? stderr : stdout);
    return 0;
}

// --mcmc after the fit: the chain of the free entries of `base` (the model before the fit)
// from the fitted point, then its table, its CSV and the posterior bands.
int WriteFitChain(const CsvExport& request, const Model& base, const PayoffData& data, const FitResult& fit,
                  ChainRun& run, ManifestFacts& facts) {
    // A half's proposals fill groups of lanes, so the chain takes the sweep's widest lanes
    // (or those ETHNOSIM_LANES names), where the fit's few points a round take the scalar step.
    LaneKind kind = LaneKind::Scalar;
    if (!SweepLaneKind({}, kind)) return 1;
    PayoffPoints payoffs(base, data, request.free, {request.timeScale, request.jobs, kind});
    std::string error;
    if (!MakeChainRun(ChainRequestOf(request), payoffs, fit.values, fit.payoff, run, error)) {
        return RefusalStatus(error);
    }
    facts.chain = &run;
    return WriteChainRun(request, base, run);
}

// --fit: the free entries fitted, then --fit-out, the fitted run's rows into the CSV when
// one is asked for, and the table of the fit on the console (standard error when the CSV
// goes to standard output). The status of the fitted run's rows; 1 for a refusal.
int WriteFit(const CsvExport& request, const ModelReading& reading, Model& model, const PayoffData& data,
             const FitResult& fit, ManifestFacts& facts) {
    std::string error;
    facts.payoff = &data;
    facts.fit = &fit;
    SetFittedValues(request.free, fit, model.Constants);
    if (!request.fitOut.empty() && !WriteFitOut(request, reading.fileStamp, model.Constants, error)) {
        return RefusalStatus(error);
    }
    int status = 0;
    // With --mcmc the CSV holds the chain or its bands instead.
    if (!request.path.empty() && request.mcmcSteps == 0) {
        RowThreads rowThreads;
        StartRowThreads(rowThreads, AvailableCores(), request.every);
        status = WriteCsvTo(request.path, ModelPathAsNamed(request.model), [&](CsvOutput& output) {
            return WriteSingleRunRows(request, model, rowThreads, facts, output);
        });
    }
    const std::string table = FitTableText(request.free, fit);
    std::fputs(table.c_str(), request.path == "-" ? stderr : stdout);
    return status;
}

}  // namespace

int RunCsvExport(const CsvExport& request) {
    SetConsoleBatchMode(true);
    std::string error;
    const bool manifest = !request.manifestPath.empty();
    if (!CheckCsvTarget(request, error)) return RefusalStatus(error);
    if (manifest && !CheckManifestTarget(request, error)) return RefusalStatus(error);
    if (!CheckFitOutTarget(request, error)) return RefusalStatus(error);
    if (!CheckChainTarget(request, error)) return RefusalStatus(error);
    RunDesign design;
    if (IsBatchOfRuns(request) && !MakeDesign(request, design)) return 1;
    // A single run's rows are formatted on the processors there are; the threads start
    // while the model is read.
    RowThreads rowThreads;
    if (!IsBatchOfRuns(request) && !request.payoff && !request.fit)
        StartRowThreads(rowThreads, AvailableCores(), request.every);
    const ModelReading reading = ReadModel(request.model, ModelConstants{}, request.settings, ShowReportOnConsole);
    if (!ConstantsFit(reading, request, IsBatchOfRuns(request) ? &design : nullptr)) return 1;
    ManifestFacts facts;
    if (manifest && !ConstantsFileDigest(request.model, facts, error)) return RefusalStatus(error);
    Model model;
    model.Constants = reading.constants;
    PayoffData payoffData;
    if ((request.payoff || request.fit) && !ReadPayoffData(request, model, payoffData)) return 1;
    FitResult fit;
    if (request.fit) {
        // Before the fit's threads start: a program that ends among them may not end cleanly.
        if (const std::string_view missing = MissingFitRefusal(); !missing.empty())
            return RefusalStatus(std::string(missing));
        LaneKind kind = LaneKind::Scalar;
        if (!CheckFreeEntries(request.free, model.Constants, error)) return RefusalStatus(error);
        if (!FitLaneKind(kind, error)) return RefusalStatus(error);
        fit = FitFreeEntries(request, model, payoffData, kind);
    }
    // The fit changes the model's free entries; the chain starts from the model as it was.
    const Model beforeFit = model;
    ChainRun chain;
    const int result = request.fit ? WriteFit(request, reading, model, payoffData, fit, facts)
                       : request.payoff
                           ? WriteCsvTo(request.path, ModelPathAsNamed(request.model),
                                        [&](CsvOutput& output) {
                                            return WritePayoffRows(request, design, model, payoffData, facts, output);
                                        })
                       : !request.sobol.empty()
                           ? WriteSobolIndices(request, design, model, facts)
                           : WriteCsvTo(request.path, ModelPathAsNamed(request.model), [&](CsvOutput& output) {
                                 return IsBatchOfRuns(request)
                                            ? WriteDesignRows(request, design, model, facts, output)
                                            : WriteSingleRunRows(request, model, rowThreads, facts, output);
                             });
    const int status = request.fit && request.mcmcSteps > 0 && result == 0
                           ? WriteFitChain(request, beforeFit, payoffData, fit, chain, facts)
                           : result;
    // Indices that were not written leave no manifest either.
    if (!request.sobol.empty() && facts.design == nullptr) return status;
    // Now that the CSV has its name, a name that leads to it is known as it (a link made
    // before the CSV existed).
    if (manifest && !CheckManifestTarget(request, error)) return RefusalStatus(error);
    if (manifest && !WriteManifest(request.manifestPath, ManifestText(request, facts), error)) {
        return RefusalStatus(error);
    }
    return status;
}
