// The Python module ethnosim: the program's model, its runs and its sweeps from Python,
// made by the program's own code (the core library the program is linked from).
//
// [SECTION] arguments
// [SECTION] the model
// [SECTION] runs and sweeps
// [SECTION] the CSV of a sweep
// [SECTION] sensitivity indices
// [SECTION] the module

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "band_arrays.h"
#include "batch/band_levels.h"
#include "batch/band_table.h"
#include "batch/batch_limits.h"
#include "batch/chain_runs.h"
#include "batch/constant_fit.h"
#include "batch/csv_rows.h"
#include "batch/csv_sweep.h"
#include "batch/design_file.h"
#include "batch/observations.h"
#include "batch/payoff.h"
#include "batch/payoff_runs.h"
#include "batch/run_design.h"
#include "batch/run_shard.h"
#include "batch/sobol_indices.h"
#include "batch/sobol_runs.h"
#include "batch_runs.h"
#include "chain_arrays.h"
#include "column_layouts.h"
#include "constant_access.h"
#include "constants/constant_sweep.h"
#include "fit_result.h"
#include "model_mapping.h"
#include "model_saving.h"
#include "model_source.h"
#include "model_values.h"
#include "python_model.h"
#include "python_results.h"
#include "signal_check.h"
#include "simulation/kept_rows.h"
#include "sweep_text.h"
#include "text/shown_text.h"
#include "value_texts.h"

namespace py = pybind11;

namespace {

// [SECTION] arguments

[[noreturn]] void RaiseMemoryError(const std::string& message) {
    // The exception object thrown below takes over the error that is set here, so pybind11 hands
    // Python this very MemoryError rather than a RuntimeError made from a C++ exception. Setting
    // it needs the interpreter lock, so call this only after the block that released the lock has
    // ended.
    PyErr_SetString(PyExc_MemoryError, message.c_str());
    throw py::error_already_set();
}

// A whole number from 1 to `limit`, else ValueError in the command line's words.
uint32_t CountArgument(const py::object& value, const char* name, uint32_t limit) {
    // One message serves a value of the wrong kind and one out of range. It quotes the value's
    // repr, so the text '5' is told apart from the number 5. The lambda never returns, which is
    // why the code after its calls may rely on the check having passed.
    const auto refuse = [&] {
        throw py::value_error(std::string(name) + " takes a whole number from 1 to " + std::to_string(limit) +
                              ", not " + py::repr(value).cast<std::string>());
    };
    // Python's bool is a subclass of int, so True would otherwise pass as 1; it is turned away
    // first. numbers.Integral lets in the integers of numpy, which a test for int alone would
    // refuse, while a float such as 2.0 is refused even though it is whole.
    if (py::isinstance<py::bool_>(value) || !py::isinstance(value, py::module_::import("numbers").attr("Integral"))) {
        refuse();
    }
    // The value stays a Python integer of any size while it is compared. A number past 32 bits,
    // such as 2**40, thus reaches the message of refuse() instead of failing or wrapping in a
    // conversion to uint32_t.
    const py::int_ whole(value);
    if (whole < py::int_(1) || whole > py::int_(limit)) refuse();
    // The conversion cannot overflow: the value lies between 1 and a limit that is itself a
    // uint32_t.
    return whole.cast<uint32_t>();
}

uint16_t TimeScaleArgument(const py::object& value) {
    // The narrowing to 16 bits relies on CsvTimeScaleLimit being no more than 65535, the range
    // that the text of run() states. If the limit is raised, this type and the uint16_t spans of
    // the callers must widen with it, or a long span would wrap.
    return static_cast<uint16_t>(CountArgument(value, "time_scale", CsvTimeScaleLimit));
}

// jobs=None: one worker per core, as --sweep without --jobs.
uint32_t JobsArgument(const py::object& value) {
    // The number of cores is capped at the limit that a number given by hand is held to, so a
    // machine with more cores than MaxSweepJobs still gets a count the sweep accepts.
    if (value.is_none()) return std::min(AvailableCores(), MaxSweepJobs);
    return CountArgument(value, "jobs", MaxSweepJobs);
}

// [SECTION] the model

// A path given as str, bytes or any path-like object (os.fspath).
std::string PathArgument(const py::object& path) {
    // fspath gives back a str or bytes as it is, asks a path-like object for its path and raises
    // TypeError for anything else, so the lines below have only two kinds to tell apart.
    const py::object name = py::module_::import("os").attr("fspath")(path);
    // A path given as bytes is already in the form the system takes, so it goes on byte for byte,
    // with no decoding that could fail.
    if (py::isinstance<py::bytes>(name)) return name.cast<std::string>();
    // fsencode uses the file system's own encoding and turns back the escapes that Python puts in
    // names it could not decode. A name from os.listdir thus leads to the same file even where it
    // is not valid text.
    return py::module_::import("os").attr("fsencode")(name).cast<std::string>();
}

PythonModel ReadModel(const ModuleErrors& errors, const py::object& path) {
    ModelFileReading reading = ReadModelFile(PathArgument(path));
    // A file that cannot be read ends here with the reader's own text as an OSError. The reports
    // about single lines, below, are only warnings: the model is still made and returned after
    // them.
    if (!reading.read) {
        PyErr_SetString(PyExc_OSError, reading.failure.c_str());
        throw py::error_already_set();
    }
    for (const std::string& report : reading.reports) Warn(errors.reportWarning, report);
    PythonModel model;
    model.Constants = reading.constants;
    // The constants are kept twice: model.Constants is what set() changes, the copy in origin
    // stays as the file gave it. Saving needs both to tell which values changed since the reading.
    // The labels are moved out of the reading, so nothing may read them from it after this line.
    model.origin = {true, reading.location, reading.stamp, reading.constants, std::move(reading.labels)};
    return model;
}

// [SECTION] runs and sweeps

py::object Run(const ModuleErrors& errors, const PythonModel& model, const py::object& timeScale,
               const py::object& every, bool frame) {
    // Both arguments are checked before any work, and while the interpreter lock is held, because
    // the checks call into Python.
    const uint16_t span = TimeScaleArgument(timeScale);
    const uint32_t kept = CountArgument(every, "every", EveryLimit);
    // Copied while the interpreter lock is held: another thread may set the model's
    // constants while the run goes on.
    const Model copy = model;
    // Declared outside the block, so that the result outlives it: the run is made with the lock
    // released and turned into Python objects after the lock is held again.
    SingleRun run;
    {
        // From here to the end of the block other Python threads go on, so nothing in it may touch
        // a Python object. RunModel gets only the copy and two plain numbers.
        py::gil_scoped_release released;
        run = RunModel(copy, span, kept);
    }
    // Only the columns are moved out of the run; run.end stays as it was and is read below. The
    // rows are built before the overflow is looked at, since the exception carries them too.
    py::object rows = ColumnsDict(std::move(run.columns));
    // Done before the exception is made, so that the .rows of a RunOverflow have the form the
    // caller asked for, a DataFrame with frame=True and a dict without.
    if (frame) rows = DataFrameOf(rows);
    if (!run.end.overflowed) return rows;
    // The exception is made as an instance first, because the time and the rows are attributes set
    // on it; an error set from a text alone would have no place for them. PyErr_SetObject then
    // raises that same instance.
    py::object overflow = errors.runOverflow(OverflowText(run.end.overflowTime));
    overflow.attr("time") = run.end.overflowTime;
    overflow.attr("rows") = rows;
    PyErr_SetObject(errors.runOverflow.ptr(), overflow.ptr());
    throw py::error_already_set();
}

// The batch made with the interpreter lock released, its overflows told as warnings.
py::dict RunBatchOf(const ModuleErrors& errors, BatchRequest& request, const py::object& timeScale,
                    const py::object& every, const py::object& jobs) {
    // The caller fills in m, runs, leadingNames and makeRun; the settings common to the batches
    // are checked and filled in here. They go through the same checks as those of run(), so a
    // wrong `every` gives the same message from either.
    request.timeScale = TimeScaleArgument(timeScale);
    request.every = CountArgument(every, "every", EveryLimit);
    request.jobs = JobsArgument(jobs);
    std::string error;
    // The lanes are chosen before the lock is released and before a run is made, so a setting that
    // does not fit is told as ValueError at once.
    if (!ChooseBatchLanes(request, request.lanes, error)) throw py::value_error(error);
    request.check = SignalCheck();
    BatchResult result;
    // A failed allocation is only noted inside the block below. The Python error must wait for the
    // lock, which is held again once the block has ended.
    bool noRoom = false;
    {
        py::gil_scoped_release released;
        try {
            // RunBatch calls request.makeRun while the lock is released, so the makeRun functions
            // of this file work on C++ values alone. They hold references to locals of their
            // callers, which stay alive because RunBatchOf returns only after RunBatch has ended.
            result = RunBatch(request);
        } catch (const std::bad_alloc&) {
            noRoom = true;  // the columns' room, or their rows as they were gathered
        }
    }
    // Two ways lead here: an allocation that threw in this thread, and one that RunBatch reports
    // in its result. Both are asked before result.failed, so that a lack of room is told as
    // MemoryError with the advice on shards, not as a RuntimeError.
    if (noRoom || result.outOfMemory) {
        RaiseMemoryError("the rows of the batch do not fit in memory (" + std::to_string(request.runs) +
                         " runs of up to " + std::to_string(KeptRowsAtMost(request.every)) +
                         " rows); make it shard by shard (shard=(K, N)), or keep fewer rows (every)");
    }
    if (result.failed) throw std::runtime_error(result.failure);
    // An overflow does not fail the batch. The rows made before it are still returned, and the
    // warning names the run, so that the caller can tell why its rows end early.
    for (const RunOverflow& overflow : result.overflows) {
        Warn(errors.runOverflowWarning, RunOverflowText(overflow.time, overflow.run));
    }
    return ColumnsDict(result.columns);
}

// One key of sweep()'s grid. The entry says which constant is set, and values[i] is what it is set
// to at the i-th place along this axis. GridAxes lets no axis through without values, which the
// divisions in Sweep depend on.
struct GridAxis {
    SweepAxis entry;             // the swept entry and its column's name
    std::vector<double> values;  // in run order
};

// A Python dict keeps the order in which its keys were put in, so the axes come out in the order
// the caller wrote them. That order decides the run numbers and the order of the columns.
std::vector<GridAxis> GridAxes(const Model& model, const py::dict& grid) {
    std::vector<GridAxis> axes;
    // Counting starts at 1, the number of points of a grid with no axes. An empty grid therefore
    // makes one run, that of the model as it stands.
    uint64_t runs = 1;
    for (const auto [name, values] : grid) {
        GridAxis axis;
        std::string error;
        const std::string text = py::str(name).cast<std::string>();
        if (!ParseSweptEntry(text, axis.entry, error)) throw py::value_error(text + ": " + error);
        const int m = EthnosInUse(model.Constants);
        // With m = 2, an entry KPm[3] or KPw[1,3] is refused. Sweeping it would change a number
        // beyond the ethnoses in force and leave the runs all alike.
        if (axis.entry.row > m || axis.entry.column > m) {
            throw py::value_error(text + ": the entry lies beyond the m = " + std::to_string(m) + " in force");
        }
        for (const GridAxis& before : axes) {
            // The entries are compared, not their texts: KPii and KPii[1] name the same constant.
            // Let through, the later axis and the earlier one would overwrite each other's value
            // in a run while both columns claimed to hold.
            if (SameSweepEntry(before.entry, axis.entry)) {
                throw py::value_error(axis.entry.name + " is swept twice: " + before.entry.text + " and " + text);
            }
        }
        // numpy does the conversion, so a list, a range or an array of integers all come out as
        // doubles in one contiguous array, which is then copied into C++. The runs thus never read
        // the caller's array.
        axis.values = py::array_t<double, py::array::c_style | py::array::forcecast>(
                          py::reinterpret_borrow<py::object>(values))
                          .cast<std::vector<double>>();
        // An axis without values would make the number of runs 0, and Sweep divides by the number
        // of values of an axis.
        if (axis.values.empty()) throw py::value_error(text + ": no values to sweep");
        for (const double value : axis.values) {
            // Refused as set() refuses it: a run from such a value overflows at its first step.
            if (!std::isfinite(value)) {
                const std::string number = ShortestText(value);
                throw py::value_error(text + "=" + number + ": '" + number + "' is not a number");
            }
        }
        // The product is checked after each axis, so it never grows on from a count already past
        // the limit. Axes of 3, 4 and 5 values give 3, then 12, then 60 runs.
        runs *= axis.values.size();
        if (runs > MaxSweepRuns) {
            throw py::value_error("the sweep makes more than " + std::to_string(MaxSweepRuns) +
                                  " runs (the numbers of values multiplied)");
        }
        axes.push_back(std::move(axis));
    }
    return axes;
}

// Python writes the number itself, so a message or an option can show an integer too large for any
// C++ type.
std::string IntegerText(const py::int_& number) { return py::repr(number).cast<std::string>(); }

// (K, N) of a shard: a pair of whole numbers, else TypeError.
std::pair<py::int_, py::int_> ShardPair(const py::object& shard) {
    // A shard of the wrong form is a TypeError, raised here; a pair of whole numbers out of range
    // is left to the caller, which tells it as ValueError.
    const auto refuse = [&] {
        throw py::type_error("shard takes (K, N), two whole numbers: the K-th of N shards, not " +
                             py::repr(shard).cast<std::string>());
    };
    // The length is asked only of a sequence, since py::len of a plain number would raise Python's
    // own error instead of the message above.
    if (!IsSequence(shard) || py::len(shard) != 2) refuse();
    const py::sequence pair = py::reinterpret_borrow<py::sequence>(shard);
    const py::object integral = py::module_::import("numbers").attr("Integral");
    for (const py::handle number : pair) {
        if (py::isinstance<py::bool_>(number) || !py::isinstance(number, integral)) refuse();
    }
    // The pair is returned as Python integers, not yet narrowed: ShardArgument compares them at
    // full size and ShardText writes them as text.
    return {py::int_(pair[0]), py::int_(pair[1])};
}

// The runs of shard (K, N) of a batch of `runs`, as --shard K/N takes them; all of them
// for None.
RunRange ShardArgument(const py::object& shard, uint64_t runs) {
    // A range runs from `first` up to but not including `end`, so its length is end - first, and
    // the whole batch is 0 to `runs`.
    if (shard.is_none()) return {0, runs};
    const auto [k, n] = ShardPair(shard);
    const py::int_ largest(std::numeric_limits<int64_t>::max());
    // The comparisons are Python's, on integers of any size. Only n needs the upper bound: k is no
    // larger than n by then, so both conversions to int64_t below fit.
    if (n < py::int_(1) || k < py::int_(1) || k > n || n > largest) {
        throw py::value_error("shard (K, N) takes whole numbers with 1 <= K <= N, not (" + IntegerText(k) + ", " +
                              IntegerText(n) + ")");
    }
    const auto index = k.cast<int64_t>();
    const auto count = n.cast<int64_t>();
    const RunShard taken{static_cast<uint64_t>(index), static_cast<uint64_t>(count)};
    std::string error;
    // K and N can be a proper pair and still not suit the number of runs; that is decided here,
    // where the count is known, before any run is made.
    if (!CheckShardOfRuns(taken, runs, error)) throw py::value_error(error);
    return ShardRuns(taken, runs);
}

// sweep()'s layout: "long" (false) or "wide" (true); a DataFrame holds the long one only.
bool WideLayoutArgument(const py::object& layout, bool frame) {
    const bool text = py::isinstance<py::str>(layout);
    const std::string name = text ? layout.cast<std::string>() : "";
    // A value that is no text at all takes the same way out as an unknown word. `name` is compared
    // only where `text` holds, so an object whose str() happens to read long does not pass.
    if (!text || (name != "long" && name != "wide")) {
        throw py::value_error("layout takes 'long' (a row per row of every run) or 'wide' (a row per run), not " +
                              QuotedField(py::repr(layout).cast<std::string>()));
    }
    // Refused before the grid is read or a run is made, because Sweep asks this first. A DataFrame
    // has one row per row of a run, which arrays of shape (runs, rows) do not fit.
    if (frame && name == "wide") {
        throw py::value_error(
            "frame=True takes the long layout, a row of the DataFrame per row of a run; "
            "layout='wide' gives numpy arrays of shape (runs, rows)");
    }
    return name == "wide";
}

// The grid is turned into a batch that numbers its runs and works out a run's values from its
// number when asked, so the points are never all held at once. RunBatchOf makes the runs and gives
// long columns, and the layout or the DataFrame is made from those at the end.
py::object Sweep(const ModuleErrors& errors, const PythonModel& given, const py::dict& grid,
                 const py::object& timeScale, const py::object& every, const py::object& jobs, const py::object& shard,
                 const py::object& layout, bool frame) {
    const bool wide = WideLayoutArgument(layout, frame);
    const Model model = given;  // as in Run: the runs read a copy of their own
    const std::vector<GridAxis> axes = GridAxes(model, grid);
    BatchRequest request;
    request.m = EthnosInUse(model.Constants);
    uint64_t gridRuns = 1;
    // These names head the leading columns, and makeRun below fills `leading` in the same order:
    // the run's number, then one value per axis. Change one and the other must follow, or values
    // would stand under the wrong name.
    request.leadingNames = {RunColumn};
    for (const GridAxis& axis : axes) {
        // The same product as in GridAxes, which has already refused one beyond MaxSweepRuns, so
        // it needs no check here.
        gridRuns *= axis.values.size();
        request.leadingNames.push_back(axis.entry.name);
    }
    const RunRange range = ShardArgument(shard, gridRuns);
    request.runs = range.end - range.first;
    // Run r of the grid: the last axis varies fastest, r = ((i1 N2 + i2) N3 + i3) ...
    request.makeRun = [&](uint64_t shardRun, Model& made, std::vector<double>& leading) {
        // The batch counts its runs from 0 within the shard. Adding the shard's first run gives
        // the place in the whole grid, so a run has the same number and the same values whichever
        // shard makes it.
        uint64_t run = range.first + shardRun;
        // The whole model is copied afresh, so nothing depends on what `made` held before the
        // call, such as the values of another run.
        made = model;
        leading.assign(1 + axes.size(), 0);
        // Users see runs counted from 1. The number is stored as a double because it becomes a
        // column like the others.
        leading[0] = static_cast<double>(run + 1);
        // The number is taken apart like digits, the last axis first. With axes of 2 and 3 values,
        // run 4 (counted from 0) gives 4 % 3 = 1 for the last axis, then 4 / 3 = 1 and 1 % 2 = 1
        // for the first; its column `run` shows 5. The loop tests k before lowering it, so an
        // unsigned k ends at 0 without wrapping.
        for (size_t k = axes.size(); k-- > 0;) {
            const double value = axes[k].values[run % axes[k].values.size()];
            run /= axes[k].values.size();
            SetSweptEntry(axes[k].entry, value, made.Constants);
            // Column 0 is the run's number, so axis k goes to column 1 + k. The value is the very
            // double that was set in the model.
            leading[1 + k] = value;
        }
    };
    const py::dict columns = RunBatchOf(errors, request, timeScale, every, jobs);
    // The wide layout is made from the finished long columns. It is told how many of them lead,
    // because those shrink to one value per run while the curves become one row per run.
    if (wide) return WideColumns(columns, request.leadingNames.size());
    if (frame) return DataFrameOf(columns);
    return columns;
}

// (FROM, TO) of a sampled entry: a pair of real numbers, else TypeError.
std::pair<double, double> RangeArgument(const std::string& entry, const py::object& range) {
    const auto refuse = [&] {
        throw py::type_error(entry + " takes (FROM, TO), two numbers, not " + py::repr(range).cast<std::string>());
    };
    // As in ShardPair, the length is asked only of a sequence.
    if (!IsSequence(range) || py::len(range) != 2) refuse();
    const py::sequence pair = py::reinterpret_borrow<py::sequence>(range);
    // numbers.Real covers whole numbers, floats and the numbers of numpy; a text such as '1' is no
    // Real and is refused rather than converted. True and False are Real too, hence the test for
    // bool.
    const py::object real = py::module_::import("numbers").attr("Real");
    for (const py::handle number : pair) {
        if (py::isinstance<py::bool_>(number) || !py::isinstance(number, real)) refuse();
    }
    // Infinity and NaN pass here, and so does a FROM above TO. SampleRanges refuses what is not
    // finite, and Fit asks for FROM below TO itself.
    return {py::float_(pair[0]).cast<double>(), py::float_(pair[1]).cast<double>()};
}

// The entries and ranges of a sample, {"KPm[1]": (FROM, TO), ...}, as --sample reads them.
std::vector<SweepAxis> SampleRanges(const Model& model, const py::dict& ranges) {
    // The ranges of sample(), bands(), sobol(), mcmc() and fit() all come through here. The order
    // of the dict's keys becomes the order of the axes, which mcmc() also uses for the values of
    // `start`.
    std::vector<SweepAxis> axes;
    for (const auto [name, range] : ranges) {
        SweepAxis axis;
        std::string error;
        const std::string text = py::str(name).cast<std::string>();
        if (!ParseSweptEntry(text, axis, error)) throw py::value_error(text + ": " + error);
        if (!EntryFits(axis, model.Constants)) {
            throw py::value_error(text + ": the entry lies beyond the m = " +
                                  std::to_string(EthnosInUse(model.Constants)) + " in force");
        }
        // As in GridAxes, the entries are compared and not their spelling, and the message shows
        // both spellings so that the caller finds the two keys.
        for (const SweepAxis& before : axes) {
            if (SameSweepEntry(before, axis)) {
                throw py::value_error(axis.name + " is sampled twice: " + before.text + " and " + text);
            }
        }
        const auto [from, to] = RangeArgument(text, py::reinterpret_borrow<py::object>(range));
        // A draw between ends that are not finite would give no usable number, so the box is
        // checked before any design is made from it.
        if (!std::isfinite(from) || !std::isfinite(to)) throw py::value_error(text + ": FROM and TO must be finite");
        axis.from = from;
        axis.to = to;
        axes.push_back(std::move(axis));
    }
    if (axes.empty()) throw py::value_error("sample() takes one entry to sample or more");
    return axes;
}

// The runs of a design, each its model's entries set to its values, as a batch.
py::dict RunDesignOf(const ModuleErrors& errors, const Model& model, const RunDesign& design,
                     const py::object& timeScale, const py::object& every, const py::object& jobs,
                     const py::object& shard) {
    // Much like Sweep, but the values come from the design instead of a grid: SetDesignRun both
    // sets them in the model and gives them back for the leading columns. Sample and Design share
    // this function and differ only in where their design comes from.
    BatchRequest request;
    request.m = EthnosInUse(model.Constants);
    request.leadingNames = {RunColumn};
    for (const SweepAxis& axis : design.axes) request.leadingNames.push_back(axis.name);
    // The shard is cut from the runs of the whole design. The design itself is made or read in
    // full for each shard, so a point does not depend on how the runs are shared out.
    const RunRange range = ShardArgument(shard, design.runs);
    request.runs = range.end - range.first;
    request.makeRun = [&](uint64_t shardRun, Model& made, std::vector<double>& leading) {
        const uint64_t run = range.first + shardRun;
        // The copy must come before SetDesignRun, which writes the run's values into these
        // constants.
        made = model;
        std::vector<double> values;
        SetDesignRun(design, run, made.Constants, values);
        // The number comes first and the values after it, the order of leadingNames above. Run 0
        // of the design is shown as 1.
        leading.assign(1, static_cast<double>(run + 1));
        leading.insert(leading.end(), values.begin(), values.end());
    };
    return RunBatchOf(errors, request, timeScale, every, jobs);
}

// The points of a design file (--design FILE.csv), run as a batch.
py::dict Design(const ModuleErrors& errors, const PythonModel& given, const py::object& path,
                const py::object& timeScale, const py::object& every, const py::object& jobs, const py::object& shard) {
    // The copy is taken before the file is read, so the entries are checked against the same
    // constants that the runs use, even if another thread sets the model meanwhile.
    const Model model = given;
    const std::string file = py::str(py::module_::import("os").attr("fsdecode")(path)).cast<std::string>();
    RunDesign design;
    std::string error;
    if (!ReadDesignFile(file, design, error)) throw py::value_error(error);
    // Reading the file shows only that it is a design; whether its entries exist in this model
    // depends on the m in force and is checked as a second step.
    if (!CheckDesignEntries(design, model.Constants, error)) throw py::value_error(error);
    return RunDesignOf(errors, model, design, timeScale, every, jobs, shard);
}

// The design of sample() and bands(): `runs` points in the box of the ranges.
RunDesign SampleDesignOf(const Model& model, const py::dict& ranges, int64_t runs, uint64_t seed, bool latinHypercube) {
    // The ranges are checked before the number of runs, so a call with both wrong is told about
    // the ranges.
    const std::vector<SweepAxis> axes = SampleRanges(model, ranges);
    // `runs` arrives signed, so that a negative number is refused with its own value in the
    // message. The conversion to unsigned stands after the test for less than 1, where it can no
    // longer turn -1 into a huge count.
    if (runs < 1 || static_cast<uint64_t>(runs) > MaxSweepRuns) {
        throw py::value_error("runs takes a whole number from 1 to " + std::to_string(MaxSweepRuns) + ", not " +
                              std::to_string(runs));
    }
    // Only a hypercube is held to this second limit, on runs times entries: 1000 runs of 3 entries
    // count as 3000 values. Uniform points are limited by the number of runs alone.
    if (latinHypercube && static_cast<uint64_t>(runs) * axes.size() > MaxDesignValues) {
        throw py::value_error("a Latin hypercube holds at most " + std::to_string(MaxDesignValues) +
                              " values (runs times entries)");
    }
    RunDesign design;
    {
        py::gil_scoped_release released;  // the strata of a large hypercube take a while
        design = SampleDesign(axes, static_cast<uint64_t>(runs), seed, latinHypercube);
    }
    return design;
}

py::dict Sample(const ModuleErrors& errors, const PythonModel& given, const py::dict& ranges, int64_t runs,
                uint64_t seed, bool latinHypercube, const py::object& timeScale, const py::object& every,
                const py::object& jobs, const py::object& shard) {
    // The design and the runs use this one copy, so the ranges are checked against the m that the
    // runs have. The shard is applied later, in RunDesignOf, to the complete design.
    const Model model = given;
    const RunDesign design = SampleDesignOf(model, ranges, runs, seed, latinHypercube);
    return RunDesignOf(errors, model, design, timeScale, every, jobs, shard);
}

py::dict Runs(const ModuleErrors& errors, const std::vector<PythonModel>& models, const py::object& timeScale,
              const py::object& every, const py::object& jobs) {
    // The list reaches this function as a vector of models that pybind11 has copied from the
    // Python objects, so the runs need no further copy and a later set() does not reach them. The
    // check also keeps models[0] below within bounds.
    if (models.empty()) throw py::value_error("runs() takes a list of one model or more");
    // A batch has one set of curve columns, P1 up to the m-th ethnos, so all its models must agree
    // in m. The first model sets the number that the others are compared with.
    const int m = EthnosInUse(models[0].Constants);
    for (size_t k = 1; k < models.size(); ++k) {
        const int other = EthnosInUse(models[k].Constants);
        if (other != m) {
            // The models are counted from 1 here, as in the column `run`, so the message points at
            // the same model as the results would.
            throw py::value_error("the models differ in m: model 1 has m = " + std::to_string(m) + ", model " +
                                  std::to_string(k + 1) + " has m = " + std::to_string(other));
        }
    }
    BatchRequest request;
    request.m = m;
    request.runs = models.size();
    request.leadingNames = {RunColumn};
    request.makeRun = [&](uint64_t run, Model& made, std::vector<double>& leading) {
        // The place in the list is the run's number, and there is no shard to add. The column
        // holds that number plus 1.
        made = models[run];
        leading.assign(1, static_cast<double>(run + 1));
    };
    return RunBatchOf(errors, request, timeScale, every, jobs);
}

// The levels of bands(): numbers 0..100, "min" or "max", read as --bands reads its list
// (its messages, ValueError).
std::vector<BandLevel> BandLevelsArgument(const py::object& percentiles) {
    // The list is turned into the text that --bands takes and read by its parser, so that the
    // ranges, the words and the messages are decided in one place.
    if (!IsSequence(percentiles)) {
        throw py::type_error("percentiles takes a list of numbers 0..100 (or \"min\", \"max\"), not " +
                             py::repr(percentiles).cast<std::string>());
    }
    std::string text;
    for (const py::handle level : percentiles) {
        if (!text.empty()) text.push_back(',');
        // A number is written out as text, a word goes in as it is: (5, 'min', 50) becomes
        // 5,min,50.
        text.append(py::isinstance<py::str>(level) ? level.cast<std::string>() : NumberText(level));
    }
    std::vector<BandLevel> levels;
    std::string error;
    if (!ParseBandLevels(text, levels, error)) throw py::value_error(error);
    return levels;
}

// The percentile bands of a sample, as --bands writes them: made with the interpreter
// lock released, Ctrl-C stopping the runs (KeyboardInterrupt), the overflows told as warnings.
py::dict Bands(const ModuleErrors& errors, const PythonModel& given, const py::dict& ranges, int64_t runs,
               uint64_t seed, bool latinHypercube, const py::object& percentiles, const py::object& every,
               const py::object& timeScale, const py::object& jobs) {
    const Model model = given;
    // The levels are kept to the end as well as turned into percents: the percents are what the
    // table is computed from, the levels are what BandArrays gets to name the columns.
    const std::vector<BandLevel> levels = BandLevelsArgument(percentiles);
    BandRequest request;
    request.timeScale = TimeScaleArgument(timeScale);
    request.every = CountArgument(every, "every", EveryLimit);
    request.jobs = JobsArgument(jobs);
    for (const BandLevel& level : levels) request.percents.push_back(level.percent);
    std::string error;
    // Asked before the design is made, so that a setting that does not fit is told before a large
    // hypercube costs time.
    if (!CheckSweepLanes(error)) throw py::value_error(error);
    const RunDesign design = SampleDesignOf(model, ranges, runs, seed, latinHypercube);
    // SignalCheck throws when Ctrl-C was pressed. The exception is not let through MakeBandTable:
    // the callback turns it into `interrupted` and returns true to ask for a stop, and it is
    // thrown anew once the lock is held again.
    SignalCheck check;
    bool interrupted = false;
    BandTable table;
    {
        py::gil_scoped_release released;
        table = MakeBandTable(request, design, model, [&] {
            try {
                check();
            } catch (const CallStopped&) {
                interrupted = true;
            }
            return interrupted;
        });
    }
    // This comes before the table is used, since a stopped table is not complete. CallStopped
    // reaches Python as KeyboardInterrupt through the translator registered with the module.
    if (interrupted) throw CallStopped();
    for (const BandOverflow& overflow : table.overflows) {
        // These runs are counted from 0, so 1 is added to agree with the numbers that sample()
        // gives the same runs.
        Warn(errors.runOverflowWarning, RunOverflowText(overflow.t, overflow.run + 1));
    }
    return BandArrays(table, levels);
}

// [SECTION] the CSV of a sweep

// Texts of an option given once or more: one text, or a list of texts.
std::vector<std::string> OptionTexts(const py::object& values, const char* name, const char* example) {
    const auto refuse = [&] {
        throw py::type_error(std::string(name) + " takes a text such as \"" + example + "\" or a list of them, not " +
                             py::repr(values).cast<std::string>());
    };
    // A str is itself a sequence in Python. Without this test first, one text would be taken for a
    // list of its letters.
    if (py::isinstance<py::str>(values)) return {values.cast<std::string>()};
    if (!py::isinstance<py::sequence>(values)) refuse();
    std::vector<std::string> texts;
    // The items are checked one by one, and the message shows the whole argument, so a number in
    // the middle of a list is refused as well. An empty list or tuple gives no texts, which is how
    // an option that was not given arrives.
    for (const py::handle text : values) {
        if (!py::isinstance<py::str>(text)) refuse();
        texts.push_back(text.cast<std::string>());
    }
    return texts;
}

// A whole number as the command line's text: its checks and messages are the option's.
std::string WholeNumberText(const py::object& value, const char* name) {
    // Only the kind of value is judged here. A whole number that is negative or too large goes on
    // as text, and the option refuses it in its own words.
    if (py::isinstance<py::bool_>(value) || !py::isinstance(value, py::module_::import("numbers").attr("Integral"))) {
        throw py::type_error(std::string(name) + " takes a whole number, not " + py::repr(value).cast<std::string>());
    }
    // The value is made a Python int first, so that an integer of numpy is written as plain digits
    // like any other.
    return py::str(py::int_(value)).cast<std::string>();
}

// (K, N), or the text "K/N" of --shard.
std::string ShardText(const py::object& shard) {
    // A text goes on as it is, without a look at its form. The pair (3, 2) becomes 3/2 and is not
    // refused here either: the option's reader does that, so both spellings get the same message.
    if (py::isinstance<py::str>(shard)) return shard.cast<std::string>();
    const auto [k, n] = ShardPair(shard);
    return IntegerText(k) + "/" + IntegerText(n);
}

// The arguments that describe a batch, still as Python gave them, so that None can mean not given.
// ReadBatch turns them into options.
struct BatchArguments {
    // sweep_csv() and sweep_runs() fill these by position in braces. All are of one type, so a
    // changed order would compile and silently give one option's value to another; change both
    // calls along with this line.
    py::object sweeps, shard, samples, runs, seed, lhs, design;
};

// The batch as the options of `--csv -` name it, read by the program's command line and
// checked against the model: ValueError with the program's message when it does not fit.
BatchOfRuns ReadBatch(const Model& model, const BatchArguments& given) {
    // The arguments become a list of command-line words, an option and its value as two entries.
    // sweeps='KPii[1]=1:3:30' with shard=(2, 4) gives --sweep, KPii[1]=1:3:30, --shard, 2/4. Which
    // options go together is left for ReadBatchOfRuns to judge.
    std::vector<std::string> options;
    const auto add = [&](const char* option, const std::string& value) {
        options.emplace_back(option);
        options.push_back(value);
    };
    // The texts keep the order of the list, which matters: the first sweep varies slowest.
    for (const std::string& text : OptionTexts(given.sweeps, "sweeps", "KPii[1]=1:3:30")) add("--sweep", text);
    for (const std::string& text : OptionTexts(given.samples, "samples", "KPii[1]=1:3")) add("--sample", text);
    // None adds no option, so the command line's own default applies. Passing a default from here
    // would make it look as if the caller had asked for it.
    if (!given.runs.is_none()) add("--runs", WholeNumberText(given.runs, "runs"));
    if (!given.seed.is_none()) add("--seed", WholeNumberText(given.seed, "seed"));
    // A flag without a value, so it is added alone. The argument is converted strictly to bool,
    // and anything pybind11 cannot take as one raises an error.
    if (given.lhs.cast<bool>()) options.emplace_back("--lhs");
    if (!given.design.is_none()) add("--design", PathArgument(given.design));
    if (!given.shard.is_none()) add("--shard", ShardText(given.shard));
    BatchOfRuns batch;
    std::string error;
    // The options are read and checked against the model's constants together, with the lock still
    // held, so a batch that does not fit raises before any run.
    if (!ReadBatchOfRuns(options, model.Constants, batch, error)) throw py::value_error(error);
    return batch;
}

py::bytes SweepCsv(const ModuleErrors& errors, const PythonModel& given, const BatchArguments& arguments,
                   const py::object& timeScale, const py::object& every, const py::object& jobs) {
    const Model model = given;  // as in Run: the runs read a copy of their own
    // ReadBatch fills in what the batch consists of; the three settings below are checked on the
    // Python side and put into its request afterwards, because they are not among the options it
    // builds.
    BatchOfRuns batch = ReadBatch(model, arguments);
    batch.request.timeScale = TimeScaleArgument(timeScale);
    batch.request.every = CountArgument(every, "every", EveryLimit);
    batch.request.jobs = JobsArgument(jobs);
    SweepText text;
    {
        py::gil_scoped_release released;
        // The whole CSV is gathered in memory by this one call. SignalCheck is handed on so that
        // Ctrl-C can end the runs while the lock is released.
        text = MakeSweepText(batch, model, SignalCheck());
    }
    // Asked first, because a lack of memory carries a failure text as well and would otherwise be
    // told as a RuntimeError by the next line.
    if (text.outOfMemory) RaiseMemoryError(text.failure);
    if (!text.failure.empty()) throw std::runtime_error(text.failure);
    for (const std::string& overflow : text.overflows) Warn(errors.runOverflowWarning, overflow);
    // MemoryError, as the interpreter sets it, when the copy finds no room.
    PyObject* bytes = PyBytes_FromStringAndSize(text.bytes.get(), static_cast<Py_ssize_t>(text.size));
    // The interpreter has already set its error at this point, so it is only passed on. Wrapping a
    // null pointer as bytes would lose it.
    if (bytes == nullptr) throw py::error_already_set();
    // PyBytes_FromStringAndSize returns a reference that belongs to the caller. reinterpret_steal
    // takes it over; borrowing would add a second one and the bytes would never be freed.
    return py::reinterpret_steal<py::bytes>(bytes);
}

// [SECTION] sensitivity indices

// The outputs of --sobol, each read and checked as the command line does.
std::vector<SobolOutput> SobolOutputs(const Model& model, const py::object& outputs) {
    std::vector<SobolOutput> read;
    for (const std::string& text : OptionTexts(outputs, "outputs", "max(P1)")) {
        SobolOutput output;
        std::string error;
        if (!ParseSobolOutput(text, output, error)) throw py::value_error(error);
        for (const SobolOutput& before : read) {
            // The names that the parser gives are compared, not the texts, so two spellings of one
            // output count as the same.
            if (before.name == output.name) throw py::value_error("--sobol " + text + " is asked for twice");
        }
        read.push_back(std::move(output));
    }
    // Tested after the loop, so an empty list gets this message, and CheckSobolOutputs below has
    // at least one output to look at. That check needs m, since an output may name the column of
    // an ethnos beyond it.
    if (read.empty()) throw py::value_error("sobol() takes one output or more, such as max(P1)");
    std::string error;
    if (!CheckSobolOutputs(read, EthnosInUse(model.Constants), error)) throw py::value_error(error);
    return read;
}

// The table of --sobol as a dict keyed by the CSV's header: output and entry as lists of
// texts, the indices and their intervals as numpy arrays (NaN where the CSV is empty).
py::dict SobolColumns(const SobolTable& table) {
    py::list outputs, entries;
    // The table is flat: one index per pair of output and entry, the entries of the first output
    // first, then those of the second.
    const size_t rows = table.indices.size();
    // The six arrays are built by six calls on purpose. Copies of one array_t share its buffer, so
    // filling one of them would fill all.
    py::array_t<double> columns[6] = {py::array_t<double>(rows), py::array_t<double>(rows), py::array_t<double>(rows),
                                      py::array_t<double>(rows), py::array_t<double>(rows), py::array_t<double>(rows)};
    for (size_t row = 0; row < rows; ++row) {
        // The quotient gives the output, the remainder the entry. With 2 outputs and 3 entries,
        // row 4 is output 4 / 3 = 1 and entry 4 % 3 = 1, both counted from 0. With no rows the
        // loop does not run, so there is no division by an empty list of entries.
        outputs.append(table.outputs[row / table.entries.size()]);
        entries.append(table.entries[row % table.entries.size()]);
        const SobolIndex& index = table.indices[row];
        // The order of these six must match `names` below, since array c is filled from values[c]
        // and stored under names[c].
        const double values[6] = {index.first, index.firstLow, index.firstHigh,
                                  index.total, index.totalLow, index.totalHigh};
        for (int c = 0; c < 6; ++c) columns[c].mutable_at(row) = values[c];
    }
    // The keys go in as the CSV's header has them, and a dict keeps that order for whoever
    // iterates over it.
    py::dict result;
    result["output"] = outputs;
    result["entry"] = entries;
    const char* names[6] = {"S1", "S1_low", "S1_high", "ST", "ST_low", "ST_high"};
    for (int c = 0; c < 6; ++c) result[names[c]] = columns[c];
    return result;
}

py::dict Sobol(const ModuleErrors& errors, const PythonModel& given, const py::dict& ranges, const py::object& outputs,
               int64_t runs, uint64_t seed, const py::object& timeScale, const py::object& jobs) {
    const Model model = given;  // as in Run: the runs read a copy of their own
    // The request is the structure of the CSV export, filled in with just the fields that a
    // sensitivity run uses. The checks come in the order of the lines below, all before the lock
    // is released.
    CsvExport request;
    request.samples = SampleRanges(model, ranges);
    request.sobol = SobolOutputs(model, outputs);
    // The same bounds and message as in SampleDesignOf, but `runs` here is the base number: the
    // design makes runs x (k + 2) runs. With 1024 and 3 ranges that is 1024 x 5 = 5120.
    if (runs < 1 || static_cast<uint64_t>(runs) > MaxSweepRuns) {
        throw py::value_error("runs takes a whole number from 1 to " + std::to_string(MaxSweepRuns) + ", not " +
                              std::to_string(runs));
    }
    request.sampleRuns = static_cast<uint64_t>(runs);
    request.seed = seed;
    std::string error;
    // Because the design multiplies the number of runs, a base number within the limit above can
    // still ask for too much. This check sees the ranges, the runs and the number of outputs
    // together.
    if (!CheckSobolDesign(request.samples, request.sampleRuns, request.sobol.size(), error)) {
        throw py::value_error(error);
    }
    request.timeScale = TimeScaleArgument(timeScale);
    request.jobs = JobsArgument(jobs);
    if (!CheckSweepLanes(error)) throw py::value_error(error);
    SobolResult result;
    {
        py::gil_scoped_release released;
        // The design is built inside the block too, since it works on C++ values only and may be
        // large.
        const RunDesign design = SobolDesign(request.samples, request.sampleRuns, request.seed);
        // The module keeps its own standard error: no progress line.
        result = MakeSobolIndices(request, design, model, {stderr, SignalCheck()});
    }
    // The order matters: a failure of the runs ends the call first; then the runs without a value
    // are named one by one as warnings; only then comes the refusal, so the caller has seen which
    // runs it is about.
    if (!result.failure.empty()) throw std::runtime_error(result.failure);
    for (const std::string& line : result.missing) Warn(errors.runOverflowWarning, line);
    // No table is returned when even one run is missing: the indices compare runs across the
    // design, so a gap would spoil more than its own row.
    if (result.missingRuns > 0) throw std::runtime_error(SobolMissingRefusal(result));
    return SobolColumns(result.table);
}

// [SECTION] payoffs

// The observations of a dict {"t": [...], "P1": [...]} (NaN or None where a column was not
// observed), as the text of a data file, so that they are checked as --data checks its file.
std::string ObservationsText(const py::dict& data) {
    // The dict is read completely into columns before any text is written, because the text goes
    // row by row while the dict holds column by column.
    std::vector<std::string> names;
    std::vector<std::vector<py::object>> columns;
    for (const auto& [key, values] : data) {
        if (!py::isinstance<py::str>(key)) throw py::type_error("data's keys are column names (t, P1, I2, ...)");
        names.push_back(key.cast<std::string>());
        columns.emplace_back();
        // Any iterable will do, a list or a numpy array, and the values are held as Python objects
        // so that None can still be told from a number below.
        for (const py::handle value : py::iter(values))
            columns.back().push_back(py::reinterpret_borrow<py::object>(value));
        // The first column is compared with itself and passes; the later ones are measured against
        // it. The message names the first column and the one that differs. Equal lengths are what
        // makes columns[c][row] valid further down.
        if (columns.back().size() != columns.front().size()) {
            throw py::value_error("data's columns have different lengths: " + names.front() + " " +
                                  std::to_string(columns.front().size()) + ", " + names.back() + " " +
                                  std::to_string(columns.back().size()));
        }
    }
    // For example, t = [0, 3] and P1 = [1.5, None] become the header t,P1 and the rows 0,1.5 and
    // 3, with an empty last field.
    std::string text;
    for (size_t c = 0; c < names.size(); ++c) text += (c > 0 ? "," : "") + names[c];
    text += "\n";
    const size_t rows = columns.empty() ? 0 : columns.front().size();
    for (size_t row = 0; row < rows; ++row) {
        for (size_t c = 0; c < names.size(); ++c) {
            // The comma is written before the value is looked at, so a value left out still holds
            // its place and the later ones stay under their names.
            if (c > 0) text += ",";
            const py::object& value = columns[c][row];
            if (value.is_none()) continue;
            const double number = value.cast<double>();
            // NaN leaves the field empty, just as None does. An infinity of either sign is written
            // as inf, so it is not lost as a gap but goes to the reader's check. Finite numbers
            // are written in the shortest form.
            if (!std::isnan(number)) text += std::isfinite(number) ? ShortestText(number) : "inf";
        }
        text += "\n";
    }
    return text;
}

// Observations from a dict and from a file end in the same structure, so payoff(), mcmc() and
// fit() treat them alike from here on. m and the time span are needed already for the reading,
// which checks the columns and the times against them.
PayoffData PayoffDataOf(const Model& model, const py::object& data, const py::object& weights, uint16_t span) {
    Observations observations;
    std::string error;
    const int m = EthnosInUse(model.Constants);
    if (py::isinstance<py::dict>(data)) {
        if (!ReadObservationsText(ObservationsText(data.cast<py::dict>()), m, span, observations, error)) {
            // The dict has no file name to show, so the message is headed by the argument's name
            // instead.
            throw py::value_error("data: " + error);
        }
    } else if (!ReadObservationsFile(PathArgument(data), m, span, observations, error)) {
        throw py::value_error(error.substr(2));  // "data FILE: ...", without the option's dashes
    }
    std::vector<PayoffWeight> given;
    // Without weights the list stays empty, and MakePayoffData gives the columns their default
    // weights. The same happens to a column that the dict leaves out.
    if (!weights.is_none()) {
        for (const auto& [key, value] : weights.cast<py::dict>()) {
            PayoffWeight weight;
            // A pair is put together as the option's text, P1 and 2 as P1=2, and read by the
            // option's own parser, so a bad column or number is refused in its words. The two
            // dashes in front of the message are cut off, as above.
            const std::string text = py::str(key).cast<std::string>() + "=" + NumberText(value);
            if (!ParsePayoffWeight(text, weight, error)) throw py::value_error(error.substr(2));
            given.push_back(weight);
        }
    }
    PayoffData payoff;
    // The observations are moved into the payoff's data and must not be used afterwards.
    if (!MakePayoffData(std::move(observations), given, payoff, error)) throw py::value_error(error.substr(2));
    return payoff;
}

double Payoff(const ModuleErrors& errors, const PythonModel& model, const py::object& data, const py::object& weights,
              const py::object& timeScale) {
    // The time scale is checked first, because the observations are read against it.
    const uint16_t span = TimeScaleArgument(timeScale);
    const PayoffData payoff = PayoffDataOf(model, data, weights, span);
    Model copy = model;  // copied with the interpreter lock held, as run() copies it
    RunEnd end;
    double value = 0;
    {
        py::gil_scoped_release released;
        value = RunPayoff(payoff, copy, span, end);
    }
    // An overflow is a warning here and not an error, unlike in run(): the value is still
    // returned, so a search that calls payoff() many times can go on past a bad point.
    if (end.overflowed) Warn(errors.runOverflowWarning, OverflowText(end.overflowTime));
    return value;
}

// The chain of the posterior of the free entries, as --fit --mcmc makes it: from `start`
// (the fit of --fit when None), sigma the likelihood's best there unless given;
// the runs with the interpreter lock released, Ctrl-C stopping them (KeyboardInterrupt).
py::object Mcmc(const ModuleErrors&, const PythonModel& given, const py::object& data, const py::dict& free,
                int64_t steps, const py::object& walkers, const py::object& sigma, uint64_t seed,
                const py::object& jobs, const py::object& start, const py::object& weights, const py::object& timeScale,
                const py::object& burnIn) {
    const Model model = given;
    const uint16_t span = TimeScaleArgument(timeScale);
    const std::vector<SweepAxis> entries = SampleRanges(model, free);
    // The observations are checked after the free entries, so a call with both wrong is told about
    // the entries. `entries` fixes the order of the chain's last dimension and that of `start`.
    const PayoffData payoff = PayoffDataOf(model, data, weights, span);
    ChainRequest request;
    // `steps` comes in signed for the sake of this test; a negative number would otherwise become
    // a huge unsigned one.
    if (steps < 1) throw py::value_error("steps takes a whole number from 1 on, not " + std::to_string(steps));
    request.steps = static_cast<uint64_t>(steps);
    // 0 stands for not given, both for the walkers and for sigma below, and leaves the choice to
    // the chain's own code.
    request.walkers = walkers.is_none() ? 0 : walkers.cast<uint32_t>();
    request.sigma = sigma.is_none() ? 0 : sigma.cast<double>();
    // The condition is written as a negation so that NaN, which fails every comparison, is refused
    // too. A sigma of 0 given by hand is refused as well, and so is never mistaken for the 0 that
    // means not given.
    if (!sigma.is_none() && !(request.sigma > 0 && std::isfinite(request.sigma))) {
        throw py::value_error("sigma takes a number above 0, not " + py::repr(sigma).cast<std::string>());
    }
    request.seed = seed;
    // Half the steps, rounded down: 5 steps leave 2 as burn-in.
    request.burnIn = burnIn.is_none() ? request.steps / 2 : burnIn.cast<uint64_t>();
    std::string error;
    if (!CheckChainSize(request.steps, request.walkers, entries.size(), error)) throw py::value_error(error.substr(2));
    if (!CheckSweepLanes(error)) throw py::value_error(error);
    std::vector<double> point;
    if (!start.is_none()) {
        // The values follow the order of the keys of `free`. Their number is checked here, because
        // the point carries no names by which a mix-up could be noticed later.
        point = start.cast<std::vector<double>>();
        if (point.size() != entries.size()) {
            throw py::value_error("start takes one value an entry of free (" + std::to_string(entries.size()) +
                                  "), not " + std::to_string(point.size()));
        }
    }
    LaneKind kind = WidestLaneKind();
    SweepLaneKind({}, kind);
    // mcmc() takes jobs=0 to mean the same as None, one worker per core. JobsArgument itself
    // refuses 0, so this case is caught before it is asked.
    const uint32_t threads = jobs.is_none() || (py::isinstance<py::int_>(jobs) && jobs.cast<int64_t>() == 0)
                                 ? JobsArgument(py::none())
                                 : JobsArgument(jobs);
    SignalCheck check;
    bool interrupted = false;
    // The fit's and the chain's watch: false once Ctrl-C was pressed.
    const auto going = [&] {
        // The check throws, while the fit and the chain expect an answer, so the exception becomes
        // a flag. The flag is never cleared: once it is set, later calls return false too, even
        // though the check itself may pass again.
        try {
            check();
        } catch (const CallStopped&) {
            interrupted = true;
        }
        return !interrupted;
    };
    ChainRun run;
    bool made = false;
    {
        py::gil_scoped_release released;
        // One evaluator serves the fit and the chain, so both work out the payoff with the same
        // data, time span, threads and lanes.
        PayoffPoints payoffs(model, payoff, entries, {span, threads, kind});
        double startPayoff = 0;
        if (start.is_none()) {
            // The fit of --fit: from the model's values and the seed.
            Model values = model;
            // The fit starts from the values that the model holds for the free entries, in the
            // order of the entries.
            for (const SweepAxis& entry : entries) point.push_back(SweptEntry(values.Constants, entry));
            const FitResult fit = FitEntries(payoffs, point, {seed, 0}, [&](const FitProgress&) { return going(); });
            // Thrown while the lock is still released. Leaving the block destroys `released`,
            // which takes the lock back before pybind11 turns the exception into a Python error.
            if (interrupted) throw CallStopped();
            // The chain begins where the fit ended, and its payoff there is already known, so it
            // is not worked out again.
            point = fit.values;
            startPayoff = fit.payoff;
        } else {
            // The evaluator takes many points at a time; here it is given one, so there is one
            // payoff to receive. The chain needs the payoff at its start for a sigma that was not
            // given.
            std::vector<double> payoffAtStart(1);
            payoffs.Evaluate(point, payoffAtStart);
            startPayoff = payoffAtStart[0];
        }
        made = MakeChainRun(request, payoffs, point, startPayoff, run, error,
                            [&](const ChainProgress&) { return going(); });
    }
    // Asked before `made`, so that a chain cut short by Ctrl-C is told as a stop and not as an
    // argument that does not fit.
    if (interrupted) throw CallStopped();
    if (!made) throw py::value_error(error.substr(2));
    return ChainResultOf(run);
}

// fit(): the free entries {"KPm[1]": (FROM, TO)} fitted to the data as --fit fits them.
PythonFit Fit(const ModuleErrors&, const PythonModel& given, const py::object& data, const py::dict& free,
              const py::object& weights, const py::object& timeScale, uint64_t seed, const py::object& jobs,
              const py::object& maxEvaluations) {
    const Model model = given;
    const uint16_t span = TimeScaleArgument(timeScale);
    const PayoffData payoff = PayoffDataOf(model, data, weights, span);
    // Tested before SampleRanges, whose message for an empty dict speaks of sample().
    if (free.empty()) throw py::value_error("fit() takes one entry to fit or more");
    const std::vector<SweepAxis> axes = SampleRanges(model, free);
    for (const SweepAxis& axis : axes) {
        // A range of no width is refused here, though sampling accepts one: a search needs room to
        // move in each entry.
        if (!(axis.from < axis.to)) throw py::value_error(axis.text + ": FROM must be below TO");
    }
    FitSettings settings;
    settings.seed = seed;
    // Without the argument, maxEvaluations keeps the value that FitSettings starts with, and the
    // fit applies its own default.
    if (!maxEvaluations.is_none())
        settings.maxEvaluations = CountArgument(maxEvaluations, "max_evaluations", MaxFitEvaluations);
    // The lock is still held at this call; unlike the other long functions of this file, this one
    // leaves its release and the watch for Ctrl-C to FitInPython.
    return FitInPython(model, payoff, axes, settings, span, JobsArgument(jobs));
}

// [SECTION] the module

// A function of the module as Python calls it: `call` with the module's classes of
// errors and warnings before the arguments, which the function keeps while it lives.
template <typename Result, typename... Arguments>
auto WithErrors(const ModuleErrors& errors, Result (*call)(const ModuleErrors&, Arguments...)) {
    // The errors are captured by copy, because the local object they come from ends with the
    // module's initialisation while the functions live on. The lambda spells out the remaining
    // parameter types, so pybind11 sees the signature without the errors and can match it with the
    // names given to module.def.
    return [errors, call](Arguments... arguments) -> Result {
        return call(errors, std::forward<Arguments>(arguments)...);
    };
}

// numpy at once: every result is a numpy array, and an interpreter without it is told at
// the import, with the interpreter the module was built for, rather than at the first run.
void ImportNumpy() {
    try {
        // The import is done for its effect alone: it either succeeds and is cached by Python or
        // raises here.
        py::module_::import("numpy");
    } catch (py::error_already_set& missing) {
        // Only a failed import gets the longer message. Any other error raised while numpy loads
        // is passed on unchanged, since advice about the interpreter would mislead there.
        if (!missing.matches(PyExc_ImportError)) throw;
        // The interpreter in use and the one the module was built for are both named, because a
        // mismatch of the two is what the message helps with. An embedded Python may not know its
        // own path, hence the wording without it.
        const std::string interpreter = py::module_::import("sys").attr("executable").cast<std::string>();
        const std::string reason = py::str(missing.value()).cast<std::string>();
        throw py::import_error("ethnosim needs numpy, and " + (interpreter.empty() ? "this Python" : interpreter) +
                               " cannot import it (" + reason + "); the module was built for " +
                               ETHNOSIM_PYTHON_EXECUTABLE + ", which has numpy: run it with that one");
    }
}

}  // namespace

// Runs once, at the import. The order counts: numpy is tried first so that a failure leaves
// nothing half set up; the error classes are made before the functions that capture them; and a
// class is registered before the functions that take or return it, so that their signatures show
// its Python name.
PYBIND11_MODULE(ethnosim, module) {
    module.doc() =
        "ethnosim: the model of ethnogenesis of the ethnosim program, from Python.\n\n"
        "read_model() reads a constants file (New_Mod.cf) into a Model; Model.set() changes a\n"
        "constant as the program's --set does; run() integrates the model and returns its\n"
        "curves as the columns of the program's --csv; sweep() and runs() make many runs on\n"
        "threads, as --sweep does; sweep_csv() gives the bytes of the CSV that --sweep (and\n"
        "--shard K/N) writes. A Model reads as a mapping (model[\"KPm[1]\"] = 0.006) and save()\n"
        "writes it into its file's own text; frame=True gives pandas DataFrames, and\n"
        "sweep(..., layout=\"wide\") a row per run. The numbers are the program's own, to the\n"
        "last bit. Ctrl-C stops\n"
        "a long call with KeyboardInterrupt; a batch that cannot fit in memory raises MemoryError.\n\n"
        "    import ethnosim\n"
        "    model = ethnosim.read_model(\"data/New_Mod.cf\")\n"
        "    model.set(\"KPii\", [2.5, 1])\n"
        "    curves = ethnosim.run(model, time_scale=1200)\n"
        "    print(curves[\"t\"][-1], curves[\"P1\"].max())\n\n"
        "__version__ is the program's version; LIMITS the limits of a batch that the program\n"
        "keeps too (time_scale, every, jobs, runs, model_bytes).\n";
    ImportNumpy();
    module.attr("__version__") = ETHNOSIM_VERSION;
    py::dict limits;
    // The limits are copied from the program's table under the names it gives, so a limit added
    // there shows up in LIMITS without a change here.
    for (const NamedLimit& limit : BatchLimits) limits[limit.name] = limit.value;
    module.attr("LIMITS") = limits;
    // The module's classes of errors and warnings, held by the functions that raise them.
    const ModuleErrors errors = AddModuleErrors(module);
    // CallStopped is a C++ exception of this module that pybind11 does not know. With the
    // translator in place the functions above can simply throw it.
    AddCallStoppedTranslator();

    // The bound type is PythonModel, the constants together with the origin that label() and
    // save() need. The functions that run a model take a copy of its numbers and leave this object
    // alone.
    py::class_<PythonModel> modelClass(
        module, "Model",
        "A model: the constants of a constants file, the number of ethnoses m among them.\n\n"
        "A Model is a value: copy() makes an independent one; run() and sweep() never\n"
        "change the model they are given; two models are equal (==) when they hold the same\n"
        "numbers, and pickle keeps every number exactly (multiprocessing, Dask).\n\n"
        "It reads as a mapping of the keys of New_Mod.cf, letter case included: m, the initial\n"
        "values P S M O T C L and dP, the vectors KPii ... O1 (one value per ethnos), the\n"
        "matrices KPw ... KCc (m x m), and Nn, n0. model[\"KPm\"] is a key's values,\n"
        "model[\"KPm[1]\"] or model[\"KPw[1,2]\"] one entry (named as sweep() names entries);\n"
        "both can be set: model[\"KPm[1]\"] = 0.006. keys(), values(), items(), iteration, len()\n"
        "and `in` go over the 44 keys; label() gives a key's label in the model's file, and\n"
        "save() writes the model with its changes into a copy of that file's text.");
    // The methods that read a key go through ModelItem and ModelKeys, so iteration, values(),
    // items() and indexing cannot disagree about the keys or their order.
    modelClass
        .def(py::init<>(),
             "The constants of a program start without a file: m = 2, every other constant 0.\n"
             "read_model() reads a model from its file.")
        .def_property_readonly(
            "m", [](const PythonModel& model) { return EthnosInUse(model.Constants); },
            "The number of ethnoses taking part, 1..8.")
        .def("set", &SetConstantOf, py::arg("key"), py::arg("values"),
             "Sets a constant as --set KEY=VALUES does, with the same checks.\n\n"
             "values: a number (m, Nn, n0), a list of m numbers (a vector), a list of m rows of m\n"
             "numbers (a matrix), or the text --set takes (\"0 0.01;0.02 0\"). Setting m makes the\n"
             "vectors and matrices set after it take that many values.\n\n"
             "Raises ValueError with the --set message when the key is unknown or the values do not\n"
             "fit (\"KPii=1 2 3: KPii needs 2 values (one per ethnos, m = 2), got 3\"); the model is\n"
             "then left as it was.")
        .def("__getitem__", &ModelItem, py::arg("key"),
             "The values of a key with the m in force, a copy: a numpy array of m entries for a\n"
             "vector, of m x m for a matrix, a float for Nn and n0, an int for m; or the float of\n"
             "one entry, \"KPm[1]\" of a vector, \"KPw[1,2]\" of a matrix. KeyError, saying why, for\n"
             "no such key, an entry of another shape or beyond the m in force.")
        .def("__setitem__", &SetModelItem, py::arg("key"), py::arg("values"),
             "model[key] = values: a key set as set() sets it, an entry (\"KPm[1]\") to one number.\n"
             "KeyError for a key that __getitem__ refuses; ValueError for values that do not fit\n"
             "(not a number, not finite, the wrong count), the model then left as it was.")
        .def("__contains__", &HasModelItem, py::arg("key"), "Whether model[key] gives a value.")
        .def(
            "__iter__", [](const PythonModel&) { return py::iter(py::cast(ModelKeys())); },
            "The 44 keys, vectors, matrices, the initial values, m, Nn, n0.")
        .def(
            "__len__", [](const PythonModel&) { return ModelKeys().size(); }, "The number of keys, 44.")
        .def(
            "keys", [](const PythonModel&) { return ModelKeys(); }, "The 44 keys as a list, in iteration order.")
        .def(
            "values",
            [](const PythonModel& model) {
                py::list values;
                // Every value is made by the function behind model[key], so arrays are copies here
                // too, and changing one does not change the model.
                for (const std::string& key : ModelKeys()) values.append(ModelItem(model, py::str(key)));
                return values;
            },
            "model[key] of every key, in the order of keys().")
        .def(
            "items",
            [](const PythonModel& model) {
                py::list items;
                // The pairs are made in one pass over ModelKeys, the same list that keys() and
                // values() go through, so the n-th pair matches the n-th key and value.
                for (const std::string& key : ModelKeys()) {
                    items.append(py::make_tuple(key, ModelItem(model, py::str(key))));
                }
                return items;
            },
            "(key, model[key]) of every key, in the order of keys().")
        .def("label", &ModelLabel, py::arg("key"),
             "The label of a key (or of an entry's key) in the file the model was read from: the\n"
             "text before the colon of its key line, \"Passionarians\" for P, without the blanks\n"
             "around it (the line whose values the model holds, when the key has several). None\n"
             "when the model was not read from a file or the file has no line of the key.\n"
             "KeyError as model[key].")
        .def(
            "save",
            [](PythonModel& model, const py::object& path, bool overwrite) {
                // No path becomes an empty optional, which is kept apart from a path that was
                // given; SaveModel then takes the model's own file. The model is passed as one
                // that can change, because its origin is renewed when that file is written over.
                SaveModel(model, path.is_none() ? std::nullopt : std::optional<std::string>(PathArgument(path)),
                          overwrite);
            },
            py::arg("path") = py::none(), py::arg("overwrite") = false,
            "Writes the model read from a constants file, with its changes, into `path`: the file's\n"
            "own text, every byte kept but the numbers of the values changed since it was read\n"
            "(a key the file has no line of is appended), as S in the Constants window saves.\n"
            "The new file is written whole (a file it replaces keeps its mode; a link is followed\n"
            "and kept; a FIFO, a device or a folder is refused). The model stays the one read from\n"
            "its file.\n\n"
            "The file the model was read from is written over only when asked: save(overwrite=True),\n"
            "or save(its path, overwrite=True), keeps the old file as New_Mod.cf.bak, and the model\n"
            "then holds the file as it is now. ValueError for the file itself without overwrite,\n"
            "for a model that was not read from a file (Model(), an unpickled one) and for a changed\n"
            "m (the file's lines hold the values of its own m); OSError, with the reason, where the\n"
            "file changed since it was read, a bundled model would be written over, or the writing\n"
            "fails.")
        .def(
            "copy", [](const PythonModel& model) { return model; },
            "An independent copy: changing one leaves the other as it is. It keeps the file the\n"
            "model was read from, for label() and save().")
        .def(
            "__copy__", [](const PythonModel& model) { return model; }, "copy.copy(model): the same as model.copy().")
        .def(
            "__deepcopy__", [](const PythonModel& model, const py::object&) { return model; }, py::arg("memo"),
            "copy.deepcopy(model): the same as model.copy().")
        .def(
            "__eq__",
            [](const PythonModel& model, const py::object& other) -> py::object {
                if (!py::isinstance<PythonModel>(other)) {
                    // NotImplemented lets Python ask the other object and then fall back to
                    // identity, so comparing a model with a number gives False instead of raising.
                    // It is a shared object of the interpreter, so a reference is borrowed and
                    // counted, not taken over.
                    return py::reinterpret_borrow<py::object>(Py_NotImplemented);
                }
                return py::bool_(SameConstants(model.Constants, other.cast<const PythonModel&>().Constants));
            },
            py::arg("other"),
            "Two models are equal when every constant they hold is the same number, bit for bit,\n"
            "the entries past the m in force too: model == model.copy(), whatever file each was\n"
            "read from. A Model is changed by set(), so it has no hash.")
        .def(py::pickle([](const PythonModel& model) -> py::object { return ConstantsState(model.Constants); },
                        [](const py::object& state) {
                            // Only the constants travel in the pickle. The origin stays as a new
                            // PythonModel has it, so label() gives None and save() refuses on the
                            // model that comes out.
                            PythonModel model;
                            model.Constants = ConstantsOfState(state);
                            return model;
                        }))
        // As protocol 2 pickles it, for every protocol: made by Model.__new__, then given its
        // state. (Protocols 0 and 1 would make the instance without its C++ value.)
        .def(
            "__reduce__",
            [](const py::object& self) {
                // The three parts are a function, its arguments and the state: unpickling calls
                // __newobj__ with the class, which makes the instance through __new__, and then
                // gives the state to __setstate__. The class is read from the object, so an
                // instance of a subclass comes back as that subclass.
                return py::make_tuple(py::module_::import("copyreg").attr("__newobj__"),
                                      py::make_tuple(self.attr("__class__")), self.attr("__getstate__")());
            },
            "pickle: the model as Model.__new__ and every number it holds, exactly (not its file).")
        .def(
            "__repr__",
            [](const PythonModel& model) {
                return "<ethnosim.Model m=" + std::to_string(EthnosInUse(model.Constants)) + ">";
            },
            "<ethnosim.Model m=2>: the model and its number of ethnoses.");
    // isinstance(model, collections.abc.Mapping): it reads as one.
    py::module_::import("collections.abc").attr("Mapping").attr("register")(modelClass);

    // The names in py::arg stand for the parameters after the errors, in their order. WithErrors
    // has taken the first one away, so it gets no name here; the same holds for the other
    // functions wrapped this way.
    module.def("read_model", WithErrors(errors, ReadModel), py::arg("path"),
               "Reads a constants file (New_Mod.cf) into a Model, as the program reads it.\n\n"
               "path: a str, bytes or path-like object naming the file.\n"
               "The file's name is looked up in its folder without regard to letter case. The\n"
               "reports about its lines (\"Line No 7: Wrong constant KPx\") are issued as warnings of\n"
               "class ReportWarning, and the model is what the program would go on with. A file that\n"
               "cannot be read raises OSError with the program's run-time error (\"Runtime error 2\n"
               "at open New_Mod.cf: file not found\").");
    // What follows py::kw_only must be named in the call. run(model, 1200, 1, True) is therefore a
    // TypeError, and frame has to be written out.
    module.def("run", WithErrors(errors, Run), py::arg("model"), py::arg("time_scale") = 1200, py::arg("every") = 1,
               py::kw_only(), py::arg("frame") = false,
               "One run of the model over the time span time_scale (1..65535), in 4000 steps.\n\n"
               "Returns the curves as --csv writes them: a dict of numpy arrays keyed by the CSV's\n"
               "columns, t, P1, S1, M1, O1, T1, C1, L1, I1, P2, ... (I the Pass. intensity, NaN where\n"
               "the CSV leaves it empty); the row at t = 0, every `every`-th step's row and the last.\n"
               "The values are those the CSV writes, to the last bit. frame=True gives them as a pandas\n"
               "DataFrame of these columns instead (pandas is imported only then).\n\n"
               "Raises RunOverflow (an ArithmeticError) when a value becomes too large for the\n"
               "arithmetic; its .time is the time of that step and its .rows the rows before it.");
    module.def("payoff", WithErrors(errors, Payoff), py::arg("model"), py::arg("data"), py::arg("weights") = py::none(),
               py::arg("time_scale") = 1200,
               "The payoff of one run of the model against observations, as --payoff gives it.\n\n"
               "data: the path of a data file (a header t and curve columns, P1, I2, ...) or a dict\n"
               "{\"t\": [...], \"P1\": [...]}, NaN or None where a column was not observed; checked as\n"
               "--data checks its file (ValueError). weights: {\"P1\": 2, ...}, as --weight; a column\n"
               "without one weighs 1 / the population variance of its observed values (1 for a\n"
               "single value or equal values). Returns the sum of weight x (run - observed)^2 over\n"
               "the observations, the run's values interpolated linearly between its steps: the\n"
               "program's number to the last bit. inf where the run has no value for an\n"
               "observation; an overflow is also told as a RunOverflowWarning.");
    // The order of these arguments must be that of Mcmc's parameters. Several of them are plain
    // objects there, so two names swapped here would still compile and hand a value to the wrong
    // one.
    module.def("mcmc", WithErrors(errors, Mcmc), py::arg("model"), py::arg("data"), py::arg("free"), py::arg("steps"),
               py::arg("walkers") = py::none(), py::arg("sigma") = py::none(), py::arg("seed") = 1,
               py::arg("jobs") = py::none(), py::arg("start") = py::none(), py::arg("weights") = py::none(),
               py::arg("time_scale") = 1200, py::arg("burn_in") = py::none(),
               "How sure a fit is: a chain of the posterior of the free entries, as --mcmc makes it.\n\n"
               "free: {\"KPm[1]\": (FROM, TO), ...}, the entries and the boxes of their uniform prior.\n"
               "data and weights as payoff() takes them. The likelihood is Gaussian with the payoff's\n"
               "weights, loglik = -payoff / (2 sigma^2) - n log(sigma), n the observed values; sigma\n"
               "is the likelihood's best at start (sqrt(payoff / n)) unless given. walkers (even, 4\n"
               "or more; default max(16, 2 entries + 2) rounded up to a multiple of 16) start in a small\n"
               "seeded ball around start (when None, the point that --fit fits from the model's values\n"
               "and the seed) and take `steps` steps of the stretch move; the same seed gives the same\n"
               "chain for any jobs, the program's --fit --mcmc to the last bit.\n\n"
               "Returns an object with chain (walkers x steps x entries), loglik (walkers x steps),\n"
               "entries, and the summary of the steps after burn_in (default half): acceptance, r_hat,\n"
               "ess, autocorrelation_time and quantiles (entries x 3: 2.5, 50, 97.5 %) per entry,\n"
               "with sigma, burn_in, walkers, steps and evaluations. Ctrl-C stops it with\n"
               "KeyboardInterrupt.");
    // Registered before fit(), whose result is this class, so that the signature in its help can
    // name it.
    AddFitResultClass(module);
    module.def("fit", WithErrors(errors, Fit), py::arg("model"), py::arg("data"), py::arg("free"),
               py::arg("weights") = py::none(), py::arg("time_scale") = 1200, py::arg("seed") = 1,
               py::arg("jobs") = py::none(), py::arg("max_evaluations") = py::none(),
               "Fits entries of the model to observations, as --fit --free ... does.\n\n"
               "free: {\"KPm[1]\": (FROM, TO), ...}, entries named as in sample(), each with its box,\n"
               "FROM below TO. data and weights as in payoff(). The point of the box where the payoff\n"
               "is least: the model's values and a Latin hypercube of the box drawn from `seed`, run\n"
               "together, then a local search from the best of them; at most max_evaluations runs\n"
               "(None: 1000 + 200 per entry), on `jobs` threads (None: one per core) with the\n"
               "interpreter lock released, the same fit as the program's for any jobs. Ctrl-C stops it:\n"
               "KeyboardInterrupt. Returns a FitResult.");
    module.def("sweep", WithErrors(errors, Sweep), py::arg("model"), py::arg("grid"), py::arg("time_scale") = 1200,
               py::arg("every") = 1, py::arg("jobs") = py::none(), py::arg("shard") = py::none(), py::kw_only(),
               py::arg("layout") = "long", py::arg("frame") = false,
               "Runs every point of a grid of constants, as --sweep does.\n\n"
               "grid: {\"KPii[1]\": values, \"KPw[1,2]\": values, \"Nn\": values, ...}, entries named as\n"
               "--sweep names them (KEY[E] of a vector, KEY alone for its entry 1, KEY[R,C] of a\n"
               "matrix, Nn and n0); the first key varies slowest. The runs are made on `jobs` threads\n"
               "(None: one per core) with the interpreter lock released, in the lanes of the vector\n"
               "unit (ETHNOSIM_LANES as for --sweep), with the same values as --sweep for any jobs.\n\n"
               "Returns a dict of numpy arrays: run (1, 2, ...), a column per swept entry, then t, P1,\n"
               "... as run() returns them, run after run. A run that overflows ends its rows there and\n"
               "is named in a RunOverflowWarning (\"Overflow at t = X in run R\").\n\n"
               "shard=(K, N) makes only the runs of the K-th of N equal slices of the grid, as --shard\n"
               "K/N does, each with its run number in the whole grid.\n\n"
               "layout=\"wide\" lays the columns out by run: run and each swept entry one value per run,\n"
               "shape (runs,); t, P1, ... shape (runs, rows), a run's rows along its row of the array,\n"
               "NaN past the last row of a run that overflowed. frame=True gives the long columns as a\n"
               "pandas DataFrame (pandas imported only then); with layout=\"wide\" it raises ValueError.");
    // lhs is false here but true for bands(). To get the runs of bands() from this function, pass
    // lhs=True along with the same seed, ranges and number of runs.
    module.def("sample", WithErrors(errors, Sample), py::arg("model"), py::arg("ranges"), py::arg("runs"),
               py::arg("seed") = 1, py::arg("lhs") = false, py::arg("time_scale") = 1200, py::arg("every") = 1,
               py::arg("jobs") = py::none(), py::arg("shard") = py::none(),
               "Runs `runs` points drawn in the box of the ranges, as --sample with --runs does.\n\n"
               "ranges: {\"KPii[1]\": (FROM, TO), ...}, entries named as in sweep(). The points come\n"
               "from the SplitMix64 numbers of `seed`, uniform, or a Latin hypercube with lhs=True\n"
               "(each range cut into `runs` strata, one run in each): the same points as --sample\n"
               "--runs N --seed S [--lhs] on every machine and for any jobs. shard=(K, N) as in\n"
               "sweep(). Returns the columns of sweep(): run, one per sampled entry, then t, P1, ...");
    module.def("design", WithErrors(errors, Design), py::arg("model"), py::arg("path"), py::arg("time_scale") = 1200,
               py::arg("every") = 1, py::arg("jobs") = py::none(), py::arg("shard") = py::none(),
               "Runs the points of a design file, as --design FILE.csv does: its header names the\n"
               "entries (KPm[1],KPii[2],\"KPw[1,2]\",Nn), each row holds one run's values. A file that is\n"
               "no such file raises ValueError with the program's message. shard=(K, N) as in sweep().\n"
               "Returns the columns of sweep(): run, one per entry, then t, P1, ...");
    // Written as a lambda and not through WithErrors, because seven of the arguments are gathered
    // into one BatchArguments on the way. The errors are captured by copy for the same reason as
    // there.
    module.def(
        "sweep_csv",
        [errors](const PythonModel& model, const py::object& sweeps, const py::object& shard,
                 const py::object& timeScale, const py::object& every, const py::object& jobs,
                 const py::object& samples, const py::object& runs, const py::object& seed, const py::object& lhs,
                 const py::object& design) {
            // The braces follow the order of the fields of BatchArguments, which differs from the
            // order of the Python arguments: shard comes second, and the samples and what belongs
            // to them after it.
            return SweepCsv(errors, model, {sweeps, shard, samples, runs, seed, lhs, design}, timeScale, every, jobs);
        },
        py::arg("model"), py::arg("sweeps") = py::tuple(), py::arg("shard") = py::none(), py::arg("time_scale") = 1200,
        py::arg("every") = 1, py::arg("jobs") = py::none(), py::kw_only(), py::arg("samples") = py::tuple(),
        py::arg("runs") = py::none(), py::arg("seed") = py::none(), py::arg("lhs") = false,
        py::arg("design") = py::none(),
        "The CSV of a batch of runs as bytes: what `ethnosim --csv - --sweep ... --shard K/N\n"
        "--every E --time-scale T --jobs J` writes for the model, byte for byte.\n\n"
        "sweeps: --sweep texts, \"KPii[1]=1:3:30\" (one text or a list), the first varying slowest.\n"
        "shard: None for every run, or (K, N) (or \"K/N\"): the K-th of N slices of the runs, as\n"
        "--shard K/N; only shard 1 has the header, so the shards' bytes joined in order are the\n"
        "whole CSV. samples, runs, seed, lhs: a sampled design instead of a grid, as --sample\n"
        "(texts \"KPii[1]=1:3\"), --runs N, --seed S and --lhs; design: a design file, as --design.\n"
        "The runs are made by the program's own sweep on `jobs` threads (None: one per core) with\n"
        "the interpreter lock released; calls from several threads of a process go on side by\n"
        "side. The bytes are held in memory: a batch that outgrows it raises MemoryError, and a\n"
        "large batch is better made shard by shard. Ctrl-C stops the runs: KeyboardInterrupt.\n\n"
        "Options that do not fit raise ValueError with the program's message (\"--shard 3/2: K is\n"
        "a whole number from 1 to N = 2\"). A run that overflows ends its rows as with --sweep and\n"
        "is named in a RunOverflowWarning (\"Overflow at t = X in run R\", R its number in the\n"
        "whole batch); runs that could not be made raise RuntimeError.");
    module.def(
        "sweep_runs",
        [](const PythonModel& model, const py::object& sweeps, const py::object& samples, const py::object& runs,
           const py::object& seed, const py::object& lhs, const py::object& design) {
            // The shard is passed as None, so the count is that of the whole batch. Nothing is run
            // and no warning can arise, which is why this lambda captures no errors.
            return ReadBatch(model, {sweeps, py::none(), samples, runs, seed, lhs, design}).design.runs;
        },
        py::arg("model"), py::arg("sweeps") = py::tuple(), py::kw_only(), py::arg("samples") = py::tuple(),
        py::arg("runs") = py::none(), py::arg("seed") = py::none(), py::arg("lhs") = false,
        py::arg("design") = py::none(),
        "The number of runs of the batch that sweep_csv() makes with these arguments and no\n"
        "shard, checked as sweep_csv() checks them (ValueError with the program's message): the\n"
        "most shards it can be cut into.");
    // The runs given here are the base number of the design and not the number of runs made, so
    // the default of 1024 with 2 ranges already means 1024 x 4 = 4096 runs.
    module.def("sobol", WithErrors(errors, Sobol), py::arg("model"), py::arg("ranges"), py::arg("outputs"),
               py::arg("runs") = 1024, py::arg("seed") = 1, py::arg("time_scale") = 1200, py::arg("jobs") = py::none(),
               "The variance-based sensitivity indices of outputs of a run to the ranges, as --sobol does.\n\n"
               "ranges: {\"KPii[1]\": (FROM, TO), ...} as in sample(); outputs: \"max(P1)\" or a list of them,\n"
               "end(X), max(X), argmax(X) or mean(X) of a column X over every step. The runs (k + 2)\n"
               "runs of Saltelli's design (k ranges) on GSL's Sobol' sequence are made on `jobs` threads with the\n"
               "interpreter lock released; seed draws the bootstrap's resamples. Returns the table of\n"
               "--sobol --csv: a dict keyed by its header, output and entry (lists of texts, a row per\n"
               "output and entry), S1, S1_low, S1_high, ST, ST_low, ST_high (numpy arrays, NaN where the\n"
               "CSV is empty), the program's numbers to the last bit. A run that overflows or leaves an\n"
               "output without a value is named in a RunOverflowWarning, then RuntimeError; Ctrl-C\n"
               "stops the runs with KeyboardInterrupt.");
    // There is no shard argument: a caller can cut the list itself, but the runs are then numbered
    // from 1 again in each part.
    module.def("runs", WithErrors(errors, Runs), py::arg("models"), py::arg("time_scale") = 1200, py::arg("every") = 1,
               py::arg("jobs") = py::none(),
               "Runs a list of models of the same m as sweep() runs a grid: a dict of numpy arrays,\n"
               "run (1, 2, ... in the list's order), then t, P1, ...");
    // `every` stands before `time_scale` here, as in the parameters of Bands and unlike in the
    // other functions. Both are plain objects in C++, so an order changed on one side only would
    // swap them without an error from the compiler.
    module.def("bands", WithErrors(errors, Bands), py::arg("model"), py::arg("ranges"), py::arg("runs") = 1000,
               py::arg("seed") = 1, py::arg("lhs") = true, py::arg("percentiles") = py::make_tuple(5, 25, 50, 75, 95),
               py::arg("every") = 1, py::arg("time_scale") = 1200, py::arg("jobs") = py::none(),
               "The percentile bands of a sample's runs, as --sample ... --bands P,... writes them.\n\n"
               "The runs are those of sample() with the same ranges, runs, seed and lhs. At the row at\n"
               "t = 0, every `every`-th step's row and the last, each percentile (numpy's default,\n"
               "\"linear\"; \"min\" and \"max\" as 0 and 100) of the values of the runs that have one\n"
               "there. Returns a dict of numpy arrays: t, then P1_p5, P1_p25, ... S1_p5, ... as\n"
               "--bands names its columns, every value the program's to the last bit (NaN where it\n"
               "leaves the field empty). The runs go on with the interpreter lock released, on `jobs`\n"
               "threads (None: one per core); Ctrl-C stops them: KeyboardInterrupt. A run that\n"
               "overflows is named in a RunOverflowWarning and gives no values from that step on.");
}
