/*
 * Builds and writes the JSON manifest of a batch, and refuses output paths that would overwrite an
 * input or another output. The Check functions compare paths through SameOutputTarget, filling
 * `error` and returning false on a clash. ConstantsFileDigest puts the constants file's path and
 * digest into ManifestFacts, which ManifestText joins with the request to form the whole text;
 * WriteManifest puts that text in a file. The helpers above them each return a finished piece of
 * JSON, so the pieces can be nested without further escaping.
 */
#include "batch/run_manifest.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "batch/csv_rows.h"
#include "batch/sobol_indices.h"
#include "constants/model_location.h"
#include "platform/files/constants_file_guard.h"
#include "platform/files/files.h"
#include "platform/files/whole_file.h"
#include "text/json_text.h"
#include "text/sha256.h"
#include "text/shown_text.h"

namespace {

bool SameTarget(const std::string& a, const std::string& b) { return SameOutputTarget(a, b); }

// The name leads to the file that standard output is (a redirection's file, a pipe, a
// terminal: /dev/stdout and /proc/self/fd/1 do too).
bool IsStandardOutput(const std::string& path) {
    struct stat named {
    }, output{};
    // Device and inode together identify a file, so any name that leads to standard output's file
    // matches. A path that does not exist fails stat and is not standard output.
    return stat(path.c_str(), &named) == 0 && fstat(STDOUT_FILENO, &output) == 0 && named.st_dev == output.st_dev &&
           named.st_ino == output.st_ino;
}

// "[a, b]" of JSON values, each already written.
std::string JsonList(const std::vector<std::string>& values) {
    std::string list = "[";
    // The separator goes before each value but the first, so an empty list comes out as "[]".
    for (size_t i = 0; i < values.size(); ++i) list.append(i == 0 ? "" : ", ").append(values[i]);
    return list + "]";
}

std::string NumberField(const char* name, uint64_t value) {
    return std::string("\"").append(name).append("\": ").append(std::to_string(value));
}

// The count belongs to a grid axis alone: a sampled range has no points of its own, so its callers
// pass false.
std::string AxisObject(const SweepAxis& axis, bool withCount) {
    std::string object = "{\"entry\": " + JsonString(axis.name);
    object.append(", \"from\": ").append(ShortestText(axis.from)).append(", \"to\": ").append(ShortestText(axis.to));
    if (withCount) object.append(", ").append(NumberField("count", axis.count));
    return object + "}";
}

// The design as an object: its kind and runs, then what its kind is made of.
std::string DesignObject(const RunDesign& design) {
    // The object is left open here; each case appends fields that start with a comma, and the
    // closing brace comes after the switch.
    std::string object = "{\"kind\": " + JsonString(DesignKindName(design.kind));
    object.append(", ").append(NumberField("runs", design.runs));
    std::vector<std::string> axes;
    switch (design.kind) {
        case DesignKind::Grid:
            for (const SweepAxis& axis : design.axes) axes.push_back(AxisObject(axis, true));
            object.append(", \"axes\": ").append(JsonList(axes));
            break;
        case DesignKind::Uniform:
        case DesignKind::LatinHypercube:
            object.append(", ").append(NumberField("seed", design.seed));
            object.append(", \"lhs\": ").append(design.kind == DesignKind::LatinHypercube ? "true" : "false");
            for (const SweepAxis& axis : design.axes) axes.push_back(AxisObject(axis, false));
            object.append(", \"axes\": ").append(JsonList(axes));
            break;
        // As for a sample, the seed and ranges are recorded, but without "lhs", which tells the
        // two sample kinds apart.
        case DesignKind::Sobol:
            object.append(", ").append(NumberField("seed", design.seed));
            for (const SweepAxis& axis : design.axes) axes.push_back(AxisObject(axis, false));
            object.append(", \"axes\": ").append(JsonList(axes));
            break;
        case DesignKind::Points:
            // A design file's values are not copied into the manifest: the digest of its bytes
            // pins them, and the entries are just the header's names.
            object.append(", \"file\": ").append(JsonString(design.file));
            object.append(", \"sha256\": ").append(JsonString(design.fileSha256));
            for (const SweepAxis& axis : design.axes) axes.push_back(JsonString(axis.name));
            object.append(", \"entries\": ").append(JsonList(axes));
            break;
    }
    return object + "}";
}

// A number of the manifest: its shortest text, or null where it is not finite.
std::string JsonNumber(double value) { return std::isfinite(value) ? ShortestText(value) : "null"; }

// --fit's object: its entries and boxes, its settings and what it found.
std::string FitObject(const CsvExport& request, const FitResult& fit) {
    // Both lists are filled in one pass, since fit.values[e] is the value of request.free[e]: the
    // fit must hold a value for every free entry, in the same order.
    std::vector<std::string> free, values;
    for (size_t e = 0; e < request.free.size(); ++e) {
        free.push_back(AxisObject(request.free[e], false));
        values.push_back(JsonString(request.free[e].name) + ": " + JsonNumber(fit.values[e]));
    }
    std::string object = "{\"free\": " + JsonList(free);
    object.append(", ").append(NumberField("seed", request.seed));
    // A maxEvaluations of 0 means the default for that number of free entries; the limit in force
    // is recorded, not the 0.
    object.append(", ").append(NumberField("maxEvaluations", request.maxEvaluations != 0
                                                                 ? request.maxEvaluations
                                                                 : DefaultFitEvaluations(request.free.size())));
    object.append(", ").append(NumberField("evaluations", fit.evaluations));
    // A payoff may be infinite when a run overflowed, and JSON has no infinity, so JsonNumber
    // writes null.
    object.append(", \"startPayoff\": ").append(JsonNumber(fit.startPayoff));
    object.append(", \"payoff\": ").append(JsonNumber(fit.payoff));
    std::string valueObject = "{";
    // The pairs already hold name and value, so they are joined by hand into an object rather than
    // by JsonList, which would make an array.
    for (size_t e = 0; e < values.size(); ++e) valueObject.append(e == 0 ? "" : ", ").append(values[e]);
    object.append(", \"values\": ").append(valueObject).append("}");
    object.append(", \"fitOut\": ").append(request.fitOut.empty() ? "null" : JsonString(request.fitOut));
    return object + "}";
}

// --mcmc's object: the chain's settings and what it made.
std::string ChainObject(const CsvExport& request, const ChainRun& run) {
    std::string object = "{" + NumberField("steps", run.chain.steps);
    object.append(", ").append(NumberField("walkers", run.chain.walkers));
    object.append(", ").append(NumberField("seed", request.seed));
    // The sigma comes from the chain's run, not the request, and the next field tells whether it
    // was fitted.
    object.append(", \"sigma\": ").append(JsonNumber(run.sigma));
    object.append(", \"sigmaFitted\": ").append(run.sigmaFitted ? "true" : "false");
    object.append(", ").append(NumberField("burnIn", run.summary.burnIn));
    object.append(", ").append(NumberField("evaluations", run.chain.evaluations));
    object.append(", \"chain\": ").append(request.chainPath.empty() ? "null" : JsonString(request.chainPath));
    // The summary's steps times the walkers, capped at PosteriorBandRuns: 50 steps of 10 walkers
    // give 500, or the cap if that is smaller.
    const uint64_t bandRuns = std::min(run.summary.steps * run.chain.walkers, PosteriorBandRuns);
    // Without bands in the request, 0 is recorded whatever the chain's length.
    object.append(", ").append(NumberField("bandRuns", request.bands.empty() ? 0 : bandRuns));
    return object + "}";
}

}  // namespace

// Equal spellings match at once, even for a file that does not exist yet. Different spellings
// match when both lead to the same existing file, through links too, because stat follows them; if
// either is absent they count as different.
bool SameOutputTarget(const std::string& a, const std::string& b) {
    if (a == b) return true;
    struct stat first {
    }, second{};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// The first clash found gives the reason, and the last branch, with no clash, returns true and
// leaves `error` alone. The text is put together once, after the chain, for whichever reason was
// set.
bool CheckManifestTarget(const CsvExport& request, std::string& error) {
    const std::string& path = request.manifestPath;
    std::string reason;
    if (IsConstantsFile(path, ModelPathAsNamed(request.model))) {
        // "-" as the CSV path means standard output, which has no name to compare; hence the check
        // on the open descriptor. Otherwise the CSV's rows and the manifest would land in one
        // file.
        reason = ConstantsFileRefusal;
    } else if (request.path == "-" && IsStandardOutput(path)) {
        // For a CSV that goes to a named file, the two paths are compared instead.
        reason = "it is standard output, where the CSV goes";
    } else if (request.path != "-" && SameTarget(path, request.path)) {
        reason = "it is the CSV file";
    } else if (!request.designFile.empty() && SameTarget(path, request.designFile)) {
        reason = "it is the design file";
    } else if (!request.dataFile.empty() && SameTarget(path, request.dataFile)) {
        reason = "it is the data file";
    } else if (!request.fitOut.empty() && SameTarget(path, request.fitOut)) {
        reason = "it is the file of --fit-out";
    } else {
        return true;
    }
    error = "cannot write the manifest to " + ShownSystemText(path) + ": " + reason;
    return false;
}

bool CheckCsvTarget(const CsvExport& request, std::string& error) {
    // Standard output and an absent path name no file that could clash with an input.
    if (request.path == "-" || request.path.empty()) return true;
    const char* reason = nullptr;
    // The inputs are tested for being named first: an option not given leaves its path empty.
    if (!request.designFile.empty() && SameTarget(request.path, request.designFile)) {
        reason = "it is the design file";
    } else if (!request.dataFile.empty() && SameTarget(request.path, request.dataFile)) {
        reason = "it is the data file";
    } else {
        return true;
    }
    error = "cannot write the CSV to " + ShownSystemText(request.path) + ": " + reason;
    return false;
}

// The chain's path is compared with the constants file, the data file and the other outputs. The
// pairing of the chain with the manifest or the --fit-out file is tested here, not in
// CheckManifestTarget, so a new output needs its test added to one of these functions.
bool CheckChainTarget(const CsvExport& request, std::string& error) {
    const std::string& chain = request.chainPath;
    if (chain.empty()) return true;
    const char* reason = nullptr;
    if (IsConstantsFile(chain, ModelPathAsNamed(request.model))) {
        reason = "it is the model's constants file";
    } else if (!request.dataFile.empty() && SameTarget(chain, request.dataFile)) {
        // The "-" test keeps a CSV on standard output from being taken for a file of that name.
        reason = "it is the data file";
    } else if (!request.path.empty() && request.path != "-" && SameTarget(chain, request.path)) {
        reason = "it is the CSV file";
    } else if (!request.manifestPath.empty() && SameTarget(chain, request.manifestPath)) {
        reason = "it is the manifest";
    } else if (!request.fitOut.empty() && SameTarget(chain, request.fitOut)) {
        reason = "it is --fit-out's file";
    } else {
        return true;
    }
    error = "--chain " + ShownSystemText(chain) + ": " + reason;
    return false;
}

// Fills both constants fields of `facts`, which ManifestText writes as they stand, so it has to
// succeed before the text is made. On failure constantsFile is already set but constantsSha256 is
// not.
bool ConstantsFileDigest(const ModelLocation& model, ManifestFacts& facts, std::string& error) {
    facts.constantsFile = ModelFilePath(model);
    std::vector<uint8_t> bytes;
    std::string reason;
    int systemError = 0;
    if (!ReadWholeFile(facts.constantsFile, ModelFileLimit, bytes, reason, systemError)) {
        error = "cannot read " + ShownSystemText(facts.constantsFile) + " for the manifest: " + ShownSystemText(reason);
        return false;
    }
    // The digest is taken over the raw bytes, not the parsed constants, so a change of a comment
    // or a space changes it too.
    facts.constantsSha256 = Sha256HexOf(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return true;
}

// Fields are written in a fixed order, with two spaces before each top-level name. Bands, sobol,
// payoff, fit, mcmc and changes are left out when they do not apply, while design and shard are
// always there, null if absent. Up to the shard, each field brings its own trailing comma and
// newline, so an optional one can be skipped without leaving a stray comma.
std::string ManifestText(const CsvExport& request, const ManifestFacts& facts) {
    std::vector<std::string> arguments;
    for (const std::string& argument : request.arguments) arguments.push_back(JsonString(argument));
    std::string text = "{\n";
    text.append("  \"program\": \"ethnosim\",\n");
    text.append("  \"version\": ").append(JsonString(ETHNOSIM_VERSION)).append(",\n");
    text.append("  \"arguments\": ").append(JsonList(arguments)).append(",\n");
    text.append("  \"constants\": {\"file\": ").append(JsonString(facts.constantsFile));
    text.append(", \"sha256\": ").append(JsonString(facts.constantsSha256)).append("},\n");
    text.append("  ").append(NumberField("timeScale", request.timeScale)).append(",\n");
    text.append("  ").append(NumberField("every", request.every)).append(",\n");
    if (!request.bands.empty()) {
        std::vector<std::string> names;
        for (const BandLevel& level : request.bands) names.push_back(JsonString(level.name));
        text.append("  \"bands\": ").append(JsonList(names)).append(",\n");
    }
    if (!request.sobol.empty()) {
        std::vector<std::string> names;
        for (const SobolOutput& output : request.sobol) names.push_back(JsonString(output.name));
        text.append("  \"sobol\": {\"outputs\": ").append(JsonList(names)).append(", ");
        // For the indices, sampleRuns is the number of base runs; the design's own "runs" below
        // counts the whole design.
        text.append(NumberField("baseRuns", request.sampleRuns)).append(", ");
        text.append(NumberField("resamples", SobolResamples)).append("},\n");
    }
    if (facts.payoff != nullptr) {
        const Observations& observations = facts.payoff->observations;
        text.append("  \"payoff\": {\"data\": ").append(JsonString(observations.file));
        text.append(", \"sha256\": ").append(JsonString(observations.fileSha256)).append(", \"weights\": {");
        // Names and weights are parallel: weights[column] belongs to names[column], so weights
        // needs at least as many elements.
        for (size_t column = 0; column < observations.names.size(); ++column) {
            if (column > 0) text.append(", ");
            text.append(JsonString(observations.names[column])).append(": ");
            text.append(ShortestText(facts.payoff->weights[column]));
        }
        text.append("}},\n");
    }
    // The fit and the chain are pointers in the facts, null when the batch made none.
    if (facts.fit != nullptr) text.append("  \"fit\": ").append(FitObject(request, *facts.fit)).append(",\n");
    if (facts.chain != nullptr) text.append("  \"mcmc\": ").append(ChainObject(request, *facts.chain)).append(",\n");
    text.append("  \"design\": ").append(facts.design ? DesignObject(*facts.design) : "null").append(",\n");
    text.append("  \"shard\": ");
    if (request.sharded) {
        text.append("{").append(NumberField("index", request.shard.index)).append(", ");
        text.append(NumberField("count", request.shard.count)).append(", ");
        // The range counts from 0 and leaves out its end, while the manifest counts from 1 and
        // includes the last run: first = 0 and end = 5 give firstRun 1 and lastRun 5. So only the
        // first needs the + 1.
        text.append(NumberField("firstRun", facts.runs.first + 1)).append(", ");
        text.append(NumberField("lastRun", facts.runs.end)).append("}");
    } else {
        text.append("null");
    }
    // From here the comma comes before the field, since "changes" may be missing and the last
    // field must have none after it.
    text.append(",\n  ").append(NumberField("runsWritten", facts.runsWritten));
    if (!facts.changes.empty()) {
        text.append(",\n  \"changes\": {");
        for (size_t i = 0; i < facts.changes.size(); ++i) {
            text.append(i == 0 ? "" : ", ").append(JsonString(facts.changes[i].entry)).append(": ");
            // A change that is not a finite number is written as null, which keeps the text valid
            // JSON.
            text.append(JsonNumber(facts.changes[i].value));
        }
        text.append("}");
    }
    text.append("\n}\n");
    return text;
}

// Returns whether the file was written; `error` is set only on failure, with the path and the
// reason that WriteWholeFile gives.
bool WriteManifest(const std::string& path, const std::string& text, std::string& error) {
    std::string reason;
    const bool written = WriteWholeFile(
        path,
        [&](std::FILE* file, std::string& writeError) {
            // The callback writes the whole text in one call and returns its result, so a failed
            // write is reported to WriteWholeFile.
            return WriteAllBytes(file, text.data(), text.size(), writeError);
        },
        reason);
    if (!written) error = "cannot write the manifest to " + ShownSystemText(path) + ": " + reason;
    return written;
}
