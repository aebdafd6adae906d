// The command line: one table of options reads argv and writes the usage line and --help.
// [SECTION] limits and help layout   [SECTION] the line being read   [SECTION] the options
// [SECTION] options given together   [SECTION] reading, usage and help
#include "shell/command_line.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_limits.h"
#include "batch/chain_runs.h"
#include "batch/constant_fit.h"
#include "batch/csv_sweep.h"
#include "batch/sobol_indices.h"
#include "constants/model_location.h"
#include "constants/number_syntax.h"
#include "text/shown_text.h"

namespace {

// [SECTION] limits and help layout

// --help gives an option's words from this column on, beside "  --name VALUE" when that
// leaves a gap of two blanks, else on the lines below it.
constexpr size_t HelpTextColumn = 20;
// OptionsHelp puts this straight after the usage line, and its closing line break lets the first
// option start on a line of its own.
constexpr std::string_view HelpHeading = "Simulates the ethnogenesis model of New_Mod.cf in the current directory.\n";
// Appended as it stands, not laid out by HelpOf, so its lines are broken by hand and each ends in
// '\n', the last one too.
constexpr std::string_view HelpKeys =
    "Keys: F1 help, F2 F3 the first and second ethnos, F4 all the ethnoses, 1..8 that\n"
    "ethnos, F5 legend, F6 F7 scales, F8 print, F9 constant editor, F10 exit, F11 the\n"
    "Constants window, F12 pin the last run, Shift+F12 clear the pins, Left Right a\n"
    "cursor on the plot, P phase plot, H the keys for exploring, Ctrl+S save the\n"
    "screen as ethnosim-N.png.\n";

// [SECTION] the line being read

// The CommandLine being filled, and what can be checked only once every option is read.
struct Reading {
    // A reference, not a copy: the store functions write straight into the caller's object, so a
    // command line refused halfway leaves it partly filled.
    CommandLine& line;
    // Without a value the option was not given, and CheckTimeScale then leaves the line's
    // timeScale as it was.
    std::optional<std::string> timeScaleText;  // --time-scale as given: its range depends on --csv
};

// [SECTION] the options

// A whole number 1..limit of the option `name`, or a message that gives the range.
bool ParseCount(const std::string& text, std::string_view name, uint32_t limit, uint32_t& value, std::string& error) {
    // The lower bound is what refuses 0, which several callers keep free to mean "not given". The
    // parser gets `value` before the range is tested, so after a false return it must not be used.
    if (ParseWholeNumber(text, limit, value) && value >= 1 && value <= limit) return true;
    error = std::string(name) + " takes a whole number from 1 to " + std::to_string(limit) + ", not '" +
            QuotedProgramField(text) + "'";
    return false;
}

// --seed: digits only, 0 to 2^64 - 1.
bool ParseSeed(const std::string& text, uint64_t& seed) {
    // Without this test the loop would run zero times and "--seed=" would pass as seed 0.
    if (text.empty()) return false;
    uint64_t value = 0;
    for (const char c : text) {
        // A sign, a blank or a decimal point is refused here too, so "+5", "-1" and "1e3" are no
        // seeds.
        if (c < '0' || c > '9') return false;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // Tests for overflow before multiplying, since unsigned arithmetic would wrap around
        // silently. After the digits 1844674407370955161, a 5 passes, because (2^64 - 1 - 5) / 10
        // is exactly that value; a 6 gives a quotient one smaller and is refused.
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    // Written once the whole text has been read, so a refused seed leaves the old one in place.
    seed = value;
    return true;
}

// Checks the value of an option (empty for a switch) and stores it; false with the
// message when it is refused.
using StoreOption = bool (*)(const std::string& value, Reading& reading, std::string& error);

// One row of the table that parsing, the combination checks, the usage line and --help share, so a
// new option is mostly a new row. Rows use designated initializers: their fields must keep the
// order declared here, and a field left out takes its default.
struct Option {
    std::string_view name = {};         // "--name", matched whole: no shortened names
    std::string_view placeholder = {};  // the value, as the usage line and --help show it; empty: a switch
    bool repeatable = false;            // every use counts ("..." on the usage line); otherwise a second use is
                                        // refused rather than taking the place of the first
    bool csvOnly = false;               // refused without --csv, inside its brackets on the usage line
    // CheckCombination refuses these with --fit as well, since a fit opens no window either.
    bool screenOnly = false;            // for the window, its keys and its printer: refused with --csv
    bool fitOnly = false;               // refused without --fit, inside its brackets on the usage line
    // Rows may share a number: UsageLine sorts stably, so equal places keep the order of the
    // table. The same order holds inside the brackets of --csv and --fit.
    int usagePlace = 0;                 // the usage line's order, which gives --set before the --csv it feeds
    // Has no '\n' after the last line, because HelpOf adds that one itself.
    std::string_view help = {};         // --help's lines, separated by '\n'
    // ParseCommandLine calls it without a null test, so a row must set it.
    StoreOption store = nullptr;
};

// In the order of --help. A value follows its option as the next word or after "=".
constexpr Option Options[] = {
    {.name = "--headless",
     .screenOnly = true,
     .usagePlace = 1,
     .help = "no window; the screen exists only in memory, and the keys\n"
             "come from --keys SCRIPT",
     .store =
         [](const std::string&, Reading& reading, std::string&) {
             reading.line.headless = true;
             return true;
         }},
    {.name = "--keys",
     .placeholder = "SCRIPT",
     .screenOnly = true,
     .usagePlace = 2,
     .help = "keys to type: F1..F12 Esc Enter Tab Space Backspace Up Down\n"
             "Left Right Home End PgUp PgDn Ctrl+S Shift+F12, other words\n"
             "typed as letters, shot:FILE.png, page:FILE.png, after:N; when\n"
             "the script is used up, the program ends with status 4",
     .store =
         [](const std::string& value, Reading& reading, std::string&) {
             // Kept apart from the text so that an empty script still counts as a script that was
             // given.
             reading.line.hasKeys = true;
             reading.line.keys = value;
             return true;
         }},
    {.name = "--printer",
     .placeholder = "PATH",
     .screenOnly = true,
     .usagePlace = 3,
     .help = "where printing goes (default $ETHNOSIM_PRINTER, else /dev/lp0);\n"
             "a name ending in .pdf or .png gets each print as a new file",
     .store =
         [](const std::string& value, Reading& reading, std::string& error) {
             // An empty value does reach this point, from "--printer=" or from an empty quoted
             // word after the option.
             if (value.empty()) {
                 error = "--printer needs a path";
                 return false;
             }
             reading.line.printer = value;
             return true;
         }},
    {.name = "--printer-dialect",
     .placeholder = "NAME",
     .screenOnly = true,
     .usagePlace = 3,  // after --printer, in the order of this table
     .help = "the printer's command set: classic (default), or escp for a\n"
             "standard ESC/P 9-pin printer, which prints a classic stream at\n"
             "half width with a blank band after every strip",
     .store =
         [](const std::string& value, Reading& reading, std::string& error) {
             // This parser answers just yes or no, so the message is made here; the parsers of
             // axes, settings and shards are handed `error` to fill themselves.
             if (ParsePrinterDialect(value, reading.line.printerDialect)) return true;
             error = "--printer-dialect takes " + std::string(PrinterDialectNames) + ", not '" +
                     QuotedProgramField(value) + "'";
             return false;
         }},
    {.name = "--csv",
     .placeholder = "FILE",
     .usagePlace = 5,
     .help = "no screen: integrate and write the curves as CSV (- : stdout)",
     .store =
         [](const std::string& value, Reading& reading, std::string& error) {
             if (value.empty()) {
                 error = "--csv needs a file name, or - for standard output";
                 return false;
             }
             // The combination checks go by this flag, not by the path. --fit does not set it, so
             // they can tell a fit with a CSV from one without.
             reading.line.hasCsv = true;
             reading.line.csvPath = value;
             return true;
         }},
    {.name = "--fit",
     .usagePlace = 5,
     .help = "no screen: fit the --free entries to --data, the least payoff in\n"
             "their box (a Latin hypercube from --seed, then a local search,\n"
             "on --jobs threads); the table of the fit on standard output;\n"
             "--csv FILE gets the fitted run's rows; --weight and --manifest\n"
             "as with --payoff",
     .store =
         [](const std::string&, Reading& reading, std::string&) {
             // Leaves hasCsv alone. The checks that want a run without a screen test for either
             // flag.
             reading.line.fit = true;
             return true;
         }},
    {.name = "--free",
     .placeholder = "KEY[E]=FROM:TO",
     .repeatable = true,
     .fitOnly = true,
     .usagePlace = 5,
     .help = "with --fit: an entry to fit (named as --sweep's) and its box,\n"
             "FROM below TO; repeatable",
     .store =
         [](const std::string& value, Reading& reading, std::string& error) {
             SweepAxis axis;
             if (!ParseSampleAxis(value, axis, error)) {
                 // Read as --sample's ranges are, and told as --free's.
                 if (error.starts_with("--sample ")) error = "--free " + error.substr(9);
                 return false;
             }
             // Written as a negation so that equal bounds are refused along with reversed ones:
             // 2:2 and 3:2 fail, 2:3 passes. A bound that is not a number would fail the
             // comparison too.
             if (!(axis.from < axis.to)) {
                 error = "--free " + QuotedProgramField(axis.text) + ": FROM must be below TO";
                 return false;
             }
             // Compares with the entries accepted so far, so a repeat is found at its second use
             // and the message quotes the two in the order typed. --sweep and --sample leave the
             // same test to the checks after reading.
             for (const SweepAxis& before : reading.line.free) {
                 if (!SameSweepEntry(before, axis)) continue;
                 error = axis.name + " is freed twice: --free " + QuotedProgramField(before.text) + " and --free " +
                         QuotedProgramField(axis.text);
                 return false;
             }
             // Kept in the order given; the number of entries later goes into CheckChainSize.
             reading.line.free.push_back(axis);
             return true;
         }},
    {.name = "--fit-out",
     .placeholder = "FILE",
     .fitOnly = true,
     .usagePlace = 5,
     .help = "with --fit: a copy of the constants file with the fitted values\n"
             "in place of the model's (every other byte kept), written whole",
     .store =
         [](const std::string& value, Reading& reading, std::string& error) {
             // "-" means standard output for --csv, so it is refused here by name; otherwise it
             // would be taken for a file called "-".
             if (value.empty() || value == "-") {
                 error = "--fit-out needs a file name (it is written whole, never to standard output)";
                 return false;
             }
             reading.line.fitOut = value;
             return true;
         }},
    {.name = "--max-evaluations",
     .placeholder = "N",
     .fitOnly = true,
     .usagePlace = 5,
     .help = "with --fit: at most N runs (default 1000 + 200 per --free entry)",
     .store =
         [](const std::string& value, Reading& reading, std::string& error) {
             // Parsed into a local, so the field changes only when the number is in range.
             uint32_t count = 0;
             if (!ParseCount(value, "--max-evaluations", MaxFitEvaluations, count, error)) return false;
             reading.line.maxEvaluations = count;
             return true;
         }},
    {.name = "--mcmc",
     .placeholder = "STEPS",
     .fitOnly = true,
     .usagePlace = 5,
     .help = "with --fit: how sure the fit is: STEPS steps of an ensemble of\n"
             "walkers drawn from the posterior of the --free entries (a\n"
             "Gaussian likelihood of the payoff, a uniform prior on the\n"
             "boxes) from the fitted point and --seed; a table of each\n"
             "entry's acceptance, R-hat, effective samples and 2.5/50/97.5 %\n"
             "quantiles; --csv FILE gets the chain, or with --bands P,...\n"
             "the bands of the runs of its last 1000 positions",
     .store =
         [](const std::string& value, Reading& reading, std::string& error) {
             uint32_t steps = 0;
             // The limit is narrowed to the 32 bits that ParseCount works in, so MaxChainValues
             // has to fit them; a larger constant would be cut to a wrong limit.
             if (!ParseCount(value, "--mcmc", static_cast<uint32_t>(MaxChainValues), steps, error)) return false;
             // At least 1 from here on, which lets the later checks read 0 steps as "no --mcmc".
             reading.line.mcmcSteps = steps;
             return true;
         }},
    {.name = "--walkers",
     .placeholder = "N",
     .fitOnly = true,
     .usagePlace = 5,
     .help = "with --mcmc: the walkers, even (default max(16, 2 entries + 2)\n"
             "rounded up to a multiple of 16)",
     .store =
         [](const std::string& value, Reading& reading, std::string& error) {
             // Goes straight into the field. ParseCount lets no 0 through, so CheckMcmcOptions can
             // take 0 walkers to mean that the option is absent.
             return ParseCount(value, "--walkers", MaxChainWalkers, reading.line.walkers, error);
         }},
    {.name = "--sigma",
     .placeholder = "S",
     .fitOnly = true,
     .usagePlace = 5,
     .help = "with --mcmc: the likelihood's noise scale, above 0 (default\n"
             "sqrt(the payoff at the fit / the observed values))",
     .store =
         [](const std::string& value, Reading& reading, std::string& error) {
             // The negated comparison refuses 0 and negative numbers, and would refuse a NaN as
             // well. Refusing 0 matters beyond the arithmetic: CheckMcmcOptions reads a sigma of 0
             // as "not given".
             if (!ParseConstantNumber(value, reading.line.sigma) || !(reading.line.sigma > 0)) {
                 error = "--sigma takes a number above 0, not '" + QuotedProgramField(value) + "'";
                 return false;
             }
             return true;
         }},
    {.name = "--burn-in",
     .placeholder = "N",
     .fitOnly = true,
     .usagePlace = 5,
     .help = "with --mcmc: the first N steps left out of the table and the\n"
             "bands (default half the steps)",
     .store =
         [](const std::string& value, Reading& reading, std::string& error) {
             uint32_t steps = 0;
             // ParseCount does not serve here, because it refuses 0, and a burn-in of 0 is a valid
             // wish to leave out no step. Whether the number leaves a step over is tested in
             // CheckMcmcOptions, once --mcmc is known.
             if (!ParseWholeNumber(value, static_cast<uint32_t>(MaxChainValues), steps) || steps > MaxChainValues) {
                 error = "--burn-in takes a whole number from 0 to " + std::to_string(MaxChainValues) + ", not '" +
                         QuotedProgramField(value) + "'";
                 return false;
             }
             reading.line.burnIn = steps;
             // With 0 a valid burn-in, the number alone cannot show whether the option was used;
             // this flag does.
             reading.line.burnInGiven = true;
             return true;
         }},
    {.name = "--chain",
     .placeholder = "FILE.csv",
     .fitOnly = true,
     .usagePlace = 5,
     .help = "with --mcmc: the chain as CSV, written whole: walker,step,\n"
             "KEY[E]...,loglik, a row per walker and step",
     .store =
         [](const std::string& value, Reading& reading, std::string& error) {
             // An empty path must not get through, because CheckMcmcOptions takes an empty
             // chainPath to mean that there is no --chain.
             if (value.empty() || value == "-") {
                 error = "--chain needs a file name (it is written whole, never to standard output)";
                 return false;
             }
             reading.line.chainPath = value;
             return true;
         }},
    {.name = "--time-scale",
     .placeholder = "N",
     .usagePlace = 9,
     .help = "the time span at start: the window's first time scale\n"
             "(1..10000, default 1200), or of a --csv run (1..65535)",
     // Its range depends on --csv, which may come later: CheckTimeScale reads it at the end.
     .store =
         [](const std::string& value, Reading& reading, std::string&) {
             // The text is kept unread, so even a word that is no number is reported only after
             // the other options have been read and checked.
             reading.timeScaleText = value;
             return true;
         }},
    {.name = "--set",
     .placeholder = "KEY=VALUES",
     .repeatable = true,
     .usagePlace = 4,
     .help = "sets a constant after New_Mod.cf is read, and again after\n"
             "every reading, as the line 'x: KEY VALUES' would; a matrix\n"
             "row by row, rows separated by ; (--set \"KPw=0 0.01;0.02 0\");\n"
             "one entry alone as KPii[2]=2.5 or KPw[1,2]=0.01;\n"
             "repeatable, in order (m first); the file is never changed",
     .store =
         [](const std::string& value, Reading& reading, std::string& error) {
             ConstantSetting setting;
             if (!ParseConstantSetting(value, setting, error)) return false;
             // Settings are appended without a test for repeats: the same key may be set twice,
             // and both stay in the list in the order typed.
             reading.line.settings.push_back(setting);
             return true;
         }},
    {.name = "--sweep",
     .placeholder = "KEY[E]=FROM:TO:N",
     .repeatable = true,
     .csvOnly = true,
     .usagePlace = 6,
     .help = "with --csv: N runs, entry E of KEY (the ethnos of a vector,\n"
             "default 1; [R,C] of a matrix; none for Nn, n0) going evenly\n"
             "from FROM to TO; repeatable for a grid, the first --sweep\n"
             "varying slowest; the CSV gets the columns run and KEY[E]",
     .store =
         [](const std::string& value, Reading& reading, std::string& error) {
             SweepAxis axis;
             if (!ParseSweepAxis(value, axis, error)) return false;
             // A repeated entry and too large a grid are looked for in CheckCombination, when the
             // whole list is there.
             reading.line.sweeps.push_back(axis);
             return true;
         }},
    {.name = "--jobs",
     .placeholder = "N",
     .csvOnly = true,
     .usagePlace = 7,
     .help = "worker threads of a sweep (default: one per core)",
     .store = [](const std::string& value, Reading& reading,
                 std::string& error) { return ParseCount(value, "--jobs", MaxSweepJobs, reading.line.jobs, error); }},
    {.name = "--every",
     .placeholder = "N",
     .csvOnly = true,
     .usagePlace = 8,
     .help = "with --csv: every Nth step's row, and the first and the last",
     .store = [](const std::string& value, Reading& reading,
                 std::string& error) { return ParseCount(value, "--every", EveryLimit, reading.line.every, error); }},
    {.name = "--sample",
     .placeholder = "KEY[E]=FROM:TO",
     .repeatable = true,
     .csvOnly = true,
     .usagePlace = 8,
     .help = "with --csv and --runs N: N runs at points drawn in the box\n"
             "of the ranges (entries as --sweep's) from --seed;\n"
             "repeatable; the CSV gets the columns run and KEY[E]",
     .store =
         [](const std::string& value, Reading& reading, std::string& error) {
             SweepAxis axis;
             if (!ParseSampleAxis(value, axis, error)) return false;
             // Neither repeats nor a missing --runs are noticed here, since --runs may still
             // follow; CheckDesignOptions looks for both.
             reading.line.samples.push_back(axis);
             return true;
         }},
    {.name = "--runs",
     .placeholder = "N",
     .csvOnly = true,
     .usagePlace = 8,
     .help = "the points of --sample",
     .store =
         [](const std::string& value, Reading& reading, std::string& error) {
             uint32_t runs = 0;
             if (!ParseCount(value, "--runs", static_cast<uint32_t>(MaxSweepRuns), runs, error)) return false;
             // From 1 up once given, so 0 is left to mean "no --runs" in the checks of the design
             // and of the fit.
             reading.line.sampleRuns = runs;
             return true;
         }},
    {.name = "--seed",
     .placeholder = "S",
     .csvOnly = true,
     .usagePlace = 8,
     .help = "the seed of --sample's points, 0 to 2^64 - 1 (default 1):\n"
             "the same seed, the same points on any machine",
     .store =
         [](const std::string& value, Reading& reading, std::string& error) {
             if (!ParseSeed(value, reading.line.seed)) {
                 error = "--seed takes a whole number from 0 to 18446744073709551615, not '" +
                         QuotedProgramField(value) + "'";
                 return false;
             }
             // Each 64-bit number is a valid seed, so no value is left over to mean "not given".
             // CheckDesignOptions needs to know, to refuse a --seed that has neither a sample nor
             // a fit to serve.
             reading.line.seedGiven = true;
             return true;
         }},
    {.name = "--lhs",
     .csvOnly = true,
     .usagePlace = 8,
     .help = "--sample as a Latin hypercube: each range in N strata, one\n"
             "run in each",
     .store =
         [](const std::string&, Reading& reading, std::string&) {
             reading.line.latinHypercube = true;
             return true;
         }},
    {.name = "--design",
     .placeholder = "FILE.csv",
     .csvOnly = true,
     .usagePlace = 8,
     .help = "with --csv: a run for every row of FILE.csv, whose header\n"
             "names the entries (KPm[1],KPii[2]) and whose rows hold\n"
             "their values",
     .store =
         [](const std::string& value, Reading& reading, std::string& error) {
             // CheckDesignOptions recognises a design file by its name not being empty; an empty
             // one would pass for no design at all.
             if (value.empty()) {
                 error = "--design needs a file name";
                 return false;
             }
             reading.line.designFile = value;
             return true;
         }},
    {.name = "--shard",
     .placeholder = "K/N",
     .csvOnly = true,
     .usagePlace = 8,
     .help = "only the runs of the K-th of N equal slices of the runs,\n"
             "the header only in shard 1: the shards joined in order are\n"
             "the whole output",
     .store =
         [](const std::string& value, Reading& reading, std::string& error) {
             if (!ParseRunShard(value, reading.line.shard, error)) return false;
             // Set after the shard has parsed; the checks ask this flag and do not look into the
             // shard itself.
             reading.line.sharded = true;
             return true;
         }},
    {.name = "--bands",
     .placeholder = "P,...",
     .csvOnly = true,
     .usagePlace = 8,
     .help = "with a sweep, a sample or a design: instead of the runs' rows,\n"
             "one row per kept step with the percentiles P (0..100, min,\n"
             "max) of every column over the runs (P1_p5,P1_p50,...)",
     .store = [](const std::string& value, Reading& reading,
                 std::string& error) { return ParseBandLevels(value, reading.line.bands, error); }},
    {.name = "--sobol",
     .placeholder = "OUTPUT",
     .repeatable = true,
     .csvOnly = true,
     .usagePlace = 8,
     .help = "with --sample ranges and --runs N: instead of the runs' rows,\n"
             "the sensitivity indices S1 and ST of OUTPUT to each range,\n"
             "with 95 % intervals; OUTPUT is end(X), max(X), argmax(X) or\n"
             "mean(X) of a column X (P1, I2, ...) over every step; repeatable;\n"
             "N (k + 2) runs on a Sobol' sequence for k ranges",
     .store =
         [](const std::string& value, Reading& reading, std::string& error) {
             SobolOutput output;
             if (!ParseSobolOutput(value, output, error)) return false;
             // Compares the names that the parser gave the outputs, not the text typed, and so
             // refuses an output asked for before.
             for (const SobolOutput& before : reading.line.sobol) {
                 if (before.name != output.name) continue;
                 error = "--sobol " + output.name + " is asked for twice";
                 return false;
             }
             reading.line.sobol.push_back(output);
             return true;
         }},
    {.name = "--data",
     .placeholder = "FILE.csv",
     .usagePlace = 8,
     .help = "observations for --payoff, or marked on the window's plots: a\n"
             "header t and curve columns (P1, I2, ...), a row per time, a\n"
             "blank field where none was made",
     .store =
         [](const std::string& value, Reading& reading, std::string& error) {
             // An empty name would read as "no --data" in the checks of --payoff and --fit, and
             // the user would be told to add an option already typed.
             if (value.empty()) {
                 error = "--data needs a file name";
                 return false;
             }
             reading.line.dataFile = value;
             return true;
         }},
    {.name = "--payoff",
     .csvOnly = true,
     .usagePlace = 8,
     .help = "with --data: instead of the rows, the payoff of the run, the sum\n"
             "of weight x (run - observed)^2 over the observations; with a\n"
             "sweep, a sample or a design, a row per run: run,VALUES,payoff",
     .store =
         [](const std::string&, Reading& reading, std::string&) {
             reading.line.payoff = true;
             return true;
         }},
    {.name = "--weight",
     .placeholder = "COLUMN=W",
     .repeatable = true,
     .csvOnly = true,
     .usagePlace = 8,
     .help = "the payoff's weight of a column of the data (0 or more; by\n"
             "default 1 / the population variance of its observations)",
     .store =
         [](const std::string& value, Reading& reading, std::string& error) {
             PayoffWeight weight;
             if (!ParsePayoffWeight(value, weight, error)) return false;
             // One weight per column: a second one is refused instead of overriding the first,
             // even when the two numbers agree.
             for (const PayoffWeight& before : reading.line.weights) {
                 if (before.column != weight.column) continue;
                 error = "--weight " + QuotedProgramField(weight.column) + " is asked for twice";
                 return false;
             }
             reading.line.weights.push_back(weight);
             return true;
         }},
    {.name = "--manifest",
     .placeholder = "FILE.json",
     .csvOnly = true,
     .usagePlace = 8,
     .help = "with --csv: write what reproduces the CSV as JSON (version,\n"
             "arguments, SHA-256 of the constants file, design, shard)",
     .store =
         [](const std::string& value, Reading& reading, std::string& error) {
             // An empty name or "-" is refused as for --fit-out, since the manifest goes to a file
             // of its own while "-" sends the CSV to standard output.
             if (value.empty() || value == "-") {
                 error = "--manifest needs a file name (it is written whole, never to standard output)";
                 return false;
             }
             reading.line.manifest = value;
             return true;
         }},
    {.name = "--model",
     .placeholder = "FILE",
     .usagePlace = 0,
     .help = "the model's constants file, instead of New_Mod.cf of the\n"
             "current directory; the constant editor (F9) edits it",
     .store =
         [](const std::string& value, Reading& reading, std::string& error) {
             if (value.empty()) {
                 error = "--model needs a file name";
                 return false;
             }
             reading.line.model = value;
             return true;
         }},
    {.name = "--help",
     .usagePlace = 10,
     .help = "this text",
     .store =
         [](const std::string&, Reading& reading, std::string&) {
             // Does not stop the reading. The words that follow are still parsed and the
             // combination still checked, so "--help --jobs 2" fails for want of --csv.
             reading.line.showHelp = true;
             return true;
         }},
    {.name = "--version",
     .usagePlace = 11,
     .help = "the program's version",
     .store =
         [](const std::string&, Reading& reading, std::string&) {
             // As with --help, the rest of the line still has to be valid for ParseCommandLine to
             // succeed.
             reading.line.showVersion = true;
             return true;
         }},
};
// Taken from the table, so the loops over it and the OptionsGiven array grow with a new row by
// themselves.
constexpr size_t OptionCount = std::size(Options);
using OptionsGiven = std::array<bool, OptionCount>;  // by the option's place in Options

// The placeholder is more than help text: it decides whether the option takes the next word.
// Giving a switch a placeholder changes how command lines are read.
bool TakesValue(const Option& option) { return !option.placeholder.empty(); }

// "--name" or "--name VALUE", as the usage line and --help show the option.
std::string Label(const Option& option) {
    std::string label(option.name);
    if (TakesValue(option)) label.append(" ").append(option.placeholder);
    return label;
}

// The option that `argument` is, "--name" or (with a value) "--name=VALUE"; nullptr for none.
const Option* FindOption(std::string_view argument) {
    // The order of the rows does not affect the match: an argument has to equal a name, or
    // continue it with '='.
    for (const Option& option : Options) {
        if (argument == option.name) return &option;
        // The '=' right after the name keeps one option from matching another that begins alike:
        // in "--printer-dialect=escp" the character after "--printer" is '-', so the search goes
        // on. The size test comes before the index and keeps it in bounds. A switch takes no "=",
        // so "--headless=1" is an unknown option.
        if (TakesValue(option) && argument.starts_with(option.name) && argument.size() > option.name.size() &&
            argument[option.name.size()] == '=') {
            return &option;
        }
    }
    return nullptr;
}

// [SECTION] options given together

// The range of --time-scale is that of the mode, known once every option is read.
bool CheckTimeScale(const Reading& reading, std::string& error) {
    if (!reading.timeScaleText) return true;
    const std::string& text = *reading.timeScaleText;
    // A fit counts as a CSV run here even without --csv, so it gets the wider range.
    const bool csv = reading.line.hasCsv || reading.line.fit;
    const uint32_t limit = csv ? CsvTimeScaleLimit : WindowTimeScaleLimit;
    uint32_t timeScale = 0;
    // The bounds are tested on the 32-bit number, before it is narrowed, so a value too large for
    // 16 bits is refused and not wrapped into range.
    if (!ParseWholeNumber(text, limit, timeScale) || timeScale < 1 || timeScale > limit) {
        error = "--time-scale takes a whole number from 1 to " + std::to_string(limit) +
                (csv ? " with --csv" : " (65535 with --csv)") + ", not '" + QuotedProgramField(text) + "'";
        return false;
    }
    // Writing is possible although `reading` is const, because its `line` is a reference and the
    // object behind it is not const. The cast loses nothing as long as both limits fit 16 bits.
    reading.line.timeScale = static_cast<uint16_t>(timeScale);
    return true;
}

// One design at most: a grid (--sweep), a sample (--sample with --runs, --seed and
// --lhs) or a design file; a shard of one of them.
bool CheckDesignOptions(const CommandLine& line, std::string& error) {
    const bool grid = !line.sweeps.empty(), sample = !line.samples.empty(), file = !line.designFile.empty();
    // The three flags add up as 0 or 1 each, so a sum above 1 means that at least two kinds of
    // design were asked for.
    if (grid + sample + file > 1) {
        // Names two of the designs given: a sweep with a sample gives "--sweep and --sample", a
        // sample with a file "--sample and --design". With all three the message says "--sweep and
        // --design".
        error = std::string(grid ? "--sweep" : "--sample") + " and " + (file ? "--design" : "--sample") +
                " cannot be given together: the runs are a grid (--sweep), a sample (--sample) or the rows of a "
                "design file (--design)";
        return false;
    }
    // With k below i each pair is compared once and the range typed first is quoted first. Three
    // ranges make the pairs 0-1, 0-2 and 1-2.
    for (size_t i = 0; i < line.samples.size(); ++i) {
        for (size_t k = 0; k < i; ++k) {
            if (SameSweepEntry(line.samples[k], line.samples[i])) {
                error = line.samples[i].name + " is sampled twice: --sample " +
                        QuotedProgramField(line.samples[k].text) + " and --sample " +
                        QuotedProgramField(line.samples[i].text);
                return false;
            }
        }
    }
    if (sample && line.sampleRuns == 0) {
        error = "--sample needs --runs N, the number of points to draw";
        return false;
    }
    // Picks the first option that makes sense with a sample alone. --seed is let off with --fit,
    // whose search starts from the seed too; without that exception "--fit --seed 7" would be
    // refused, as a fit can have no --sample.
    const char* sampleOnly = line.sampleRuns != 0          ? "--runs"
                             : line.seedGiven && !line.fit ? "--seed"
                             : line.latinHypercube         ? "--lhs"
                                                           : nullptr;
    if (!sample && sampleOnly != nullptr) {
        error = std::string(sampleOnly) + " needs --sample: it sets the points drawn in the box of the --sample ranges";
        return false;
    }
    // The hypercube needs a stratum for each run in each range, so the product is what counts:
    // 1000 runs of 3 ranges take 3000.
    if (line.latinHypercube && line.sampleRuns * line.samples.size() > MaxDesignValues) {
        error = "--lhs: " + std::to_string(line.sampleRuns) + " runs of " + std::to_string(line.samples.size()) +
                " entries take more than " + std::to_string(MaxDesignValues) + " strata";
        return false;
    }
    if (line.sharded && !grid && !sample && !file) {
        error = "--shard needs --sweep, --sample or --design: a single run is not cut into shards";
        return false;
    }
    // A chain has positions to take percentiles over, so --mcmc stands in for a batch here. Bands
    // with a fit but without --mcmc do not get this far: CheckFitOptions has refused them.
    if (!line.bands.empty() && !grid && !sample && !file && line.mcmcSteps == 0) {
        error = "--bands needs --sweep, --sample or --design: the percentiles are taken over the runs of a batch";
        return false;
    }
    if (!line.bands.empty() && line.sharded) {
        error = "--bands cannot be given with --shard: percentiles of a shard are not those of the whole batch";
        return false;
    }
    return true;
}

// --sobol takes a sample of its own: its ranges and N, every step of each run, all the
// runs of the design in one CSV of indices.
bool CheckSobolOptions(const CommandLine& line, bool everyGiven, std::string& error) {
    if (line.sobol.empty()) return true;
    // The order of the tests decides which conflict is named when there are several. --every comes
    // in as its own argument because line.every holds just a number, which does not show whether
    // the user typed it.
    const char* other = !line.sweeps.empty()       ? "--sweep"
                        : !line.designFile.empty() ? "--design"
                        : !line.bands.empty()      ? "--bands"
                        : line.sharded             ? "--shard"
                        : line.latinHypercube      ? "--lhs"
                        : everyGiven               ? "--every"
                                                   : nullptr;
    if (other != nullptr) {
        error = std::string("--sobol cannot be given with ") + other +
                ": its runs are the Sobol' design over the --sample ranges, each output taken over every step, "
                "and the CSV holds the indices of all of them";
        return false;
    }
    // Missing ranges are the one gap left to test: ranges without --runs were refused by
    // CheckDesignOptions, which CheckCombination calls first. CheckSobolDesign therefore gets at
    // least one range and at least one run.
    if (line.samples.empty()) {
        error = "--sobol needs --sample ranges and --runs N: the indices are those of the entries of the ranges";
        return false;
    }
    return CheckSobolDesign(line.samples, line.sampleRuns, line.sobol.size(), error);
}

// --payoff compares each run with --data over every step, and writes one number a run.
bool CheckPayoffOptions(const CommandLine& line, bool everyGiven, std::string& error) {
    // Without --payoff there are two cases to refuse: --data with --csv, and --weight. Both are
    // fine with a fit, which computes a payoff of its own, and --data without --csv is left to the
    // window.
    if (!line.payoff) {
        // The window marks --data on its plots; only the CSV needs --payoff for it.
        const char* alone = !line.dataFile.empty() && line.hasCsv ? "--data"
                            : !line.weights.empty()               ? "--weight"
                                                                  : nullptr;
        // --fit's payoff is the one it makes least.
        if (alone == nullptr || line.fit) return true;
        error = std::string(alone) + " needs --payoff: the observations are there to compare the runs with";
        return false;
    }
    // A weight without --payoff was dealt with above, so from here on --payoff is known to be
    // given and needs its observations.
    if (line.dataFile.empty()) {
        error = "--payoff needs --data FILE.csv: the observations the runs are compared with";
        return false;
    }
    const char* other = !line.bands.empty()   ? "--bands"
                        : !line.sobol.empty() ? "--sobol"
                        : everyGiven          ? "--every"
                                              : nullptr;
    if (other != nullptr) {
        error = std::string("--payoff cannot be given with ") + other +
                ": the payoff of a run is taken over every step, and the CSV holds one payoff a run";
        return false;
    }
    return true;
}

// --fit makes its own runs, in the box of its --free entries, against --data; --csv then
// gets the rows of the fitted run alone.
bool CheckFitOptions(const CommandLine& line, bool everyGiven, std::string& error) {
    if (!line.fit) return true;
    // Lists what clashes with a fit; options such as --seed, --jobs, --weight and --manifest are
    // absent on purpose and pass. --bands clashes unless --mcmc gives it a chain to summarise.
    const char* other = !line.sweeps.empty()                         ? "--sweep"
                        : !line.samples.empty()                      ? "--sample"
                        : !line.designFile.empty()                   ? "--design"
                        : !line.bands.empty() && line.mcmcSteps == 0 ? "--bands"
                        : !line.sobol.empty()                        ? "--sobol"
                        : line.payoff                                ? "--payoff"
                        : line.sharded                               ? "--shard"
                        : line.sampleRuns != 0                       ? "--runs"
                        : line.latinHypercube                        ? "--lhs"
                                                                     : nullptr;
    if (other != nullptr) {
        error = std::string("--fit cannot be given with ") + other +
                ": the fit makes its own runs in the box of the --free entries, and --csv gets the fitted run's rows";
        return false;
    }
    if (line.dataFile.empty()) {
        error = "--fit needs --data FILE.csv: the observations the entries are fitted to";
        return false;
    }
    // CheckMcmcOptions runs after this and hands the number of entries to CheckChainSize, which
    // thus gets at least 1.
    if (line.free.empty()) {
        error = "--fit needs --free KEY[E]=FROM:TO: the entries it fits, each in its box";
        return false;
    }
    // The general test for options that need --csv accepts --fit in its place, so --every has to
    // ask for the CSV itself here: a fit without one has no rows to thin.
    if (everyGiven && !line.hasCsv) {
        error = "--every needs --csv: with --fit it thins the rows of the fitted run";
        return false;
    }
    return true;
}

// --mcmc follows the fit: its options need it, its --bands the CSV they go to.
bool CheckMcmcOptions(const CommandLine& line, std::string& error) {
    // The parsers refuse 0 walkers, a sigma of 0 and an empty chain path, so those values safely
    // mean "not given". The burn-in may be 0 and goes by its flag.
    const char* needsChain = line.walkers != 0         ? "--walkers"
                             : line.sigma != 0         ? "--sigma"
                             : line.burnInGiven        ? "--burn-in"
                             : !line.chainPath.empty() ? "--chain"
                                                       : nullptr;
    // Without --mcmc the answer is settled here, so the tests below can count on at least one
    // step.
    if (line.mcmcSteps == 0) {
        if (needsChain == nullptr) return true;
        error = std::string(needsChain) + " needs --mcmc STEPS: it sets the chain that follows the fit";
        return false;
    }
    // The exception that CheckDesignOptions and CheckFitOptions make for bands with --mcmc is
    // narrowed here: a fit may run without --csv, but the bands would then have nowhere to go.
    if (!line.bands.empty() && !line.hasCsv) {
        error = "--bands needs --csv FILE with --mcmc: the posterior bands are written there";
        return false;
    }
    // The burn-in has to stay below the steps: of 100 steps, a burn-in of 99 leaves one to
    // summarise and 100 leaves none. It is tested after both options are read, as either may come
    // first.
    if (line.burnInGiven && line.burnIn >= line.mcmcSteps) {
        error = "--burn-in " + std::to_string(line.burnIn) + " leaves none of the " + std::to_string(line.mcmcSteps) +
                " steps of --mcmc to summarise";
        return false;
    }
    // Walkers not given are passed on as 0, so CheckChainSize has to cope with that value.
    return CheckChainSize(line.mcmcSteps, line.walkers, line.free.size(), error);
}

// What the options given together must agree on, once all of them are read: the options
// that need --csv, those of the window that --csv has none of, the sweeps among
// themselves, then the time scale and its mode. A line with several of these mistakes is
// told the first.
bool CheckCombination(const Reading& reading, const OptionsGiven& given, std::string& error) {
    const CommandLine& line = reading.line;
    // Goes through the table, not the command line, so of several misplaced options the one listed
    // first in Options is reported, whatever the order typed.
    for (size_t i = 0; i < OptionCount; ++i) {
        // --fit is accepted in place of --csv, because --seed, --jobs and others serve a fit as
        // well. Those that do not are refused by name in CheckFitOptions.
        if (Options[i].csvOnly && given[i] && !line.hasCsv && !line.fit) {
            error = std::string(Options[i].name) + " needs --csv: sweeps and kept rows are for the CSV export";
            return false;
        }
    }
    for (size_t i = 0; i < OptionCount; ++i) {
        if (Options[i].screenOnly && given[i] && (line.hasCsv || line.fit)) {
            // With both modes given the message names --csv.
            const std::string mode = line.hasCsv ? "--csv" : "--fit";
            error = std::string(Options[i].name) + " has no effect with " + mode + ": a " + mode +
                    " run has no window, no keys and no printer";
            return false;
        }
    }
    // Once this loop has passed, --mcmc and its companions imply --fit, and CheckMcmcOptions
    // relies on that without testing it.
    for (size_t i = 0; i < OptionCount; ++i) {
        if (Options[i].fitOnly && given[i] && !line.fit) {
            error = std::string(Options[i].name) + " needs --fit: it says what the fit fits and where it goes";
            return false;
        }
    }
    for (size_t i = 0; i < line.sweeps.size(); ++i) {
        for (size_t k = 0; k < i; ++k) {
            if (SameSweepEntry(line.sweeps[k], line.sweeps[i])) {
                error = line.sweeps[i].name + " is swept twice: --sweep " + QuotedProgramField(line.sweeps[k].text) +
                        " and --sweep " + QuotedProgramField(line.sweeps[i].text);
                return false;
            }
        }
    }
    // The axes form a grid, so their counts multiply: three sweeps of 10, 20 and 30 values ask for
    // 6000 runs. Each count may be small while the product is far over the limit.
    if (SweepRunCount(line.sweeps) > MaxSweepRuns) {
        error = "the sweeps make more than " + std::to_string(MaxSweepRuns) + " runs (the N of all --sweep multiplied)";
        return false;
    }
    // Looked up by name to get its place in `given`. The row has to stay in the table under this
    // name: without it the search would end at std::end, and the index would be one past the
    // array.
    const auto every = std::find_if(std::begin(Options), std::end(Options),
                                    [](const Option& option) { return option.name == std::string_view("--every"); });
    // The && stops at the first refusal, so `error` belongs to the first check that failed. The
    // order matters: the chain check counts on the free entries that the fit check demands, and
    // the Sobol' check on the --runs that the design check demands. CheckTimeScale, which writes
    // to the line, comes last.
    return CheckFitOptions(line, given[static_cast<size_t>(every - std::begin(Options))], error) &&
           CheckMcmcOptions(line, error) && CheckDesignOptions(line, error) &&
           CheckSobolOptions(line, given[static_cast<size_t>(every - std::begin(Options))], error) &&
           CheckPayoffOptions(line, given[static_cast<size_t>(every - std::begin(Options))], error) &&
           CheckTimeScale(reading, error);
}

// [SECTION] reading, usage and help

// "[--name VALUE]", with "..." when it repeats; --csv and --fit hold the options that need them.
std::string UsageOf(const Option& option, const std::vector<const Option*>& usageOrder) {
    // Calls itself for the options inside the brackets of --csv and --fit. It ends after one level
    // because neither of these two rows is marked csvOnly or fitOnly; marking one so that it
    // contained itself would make the recursion endless.
    std::string usage = "[";
    usage.append(Label(option));
    for (const Option* inner : usageOrder) {
        if ((option.name == "--csv" && inner->csvOnly) || (option.name == "--fit" && inner->fitOnly)) {
            usage.append(" ").append(UsageOf(*inner, usageOrder));
        }
    }
    // The dots go outside the bracket, as in "[--set KEY=VALUES]...", since it is the whole option
    // with its name that repeats.
    return usage + (option.repeatable ? "]..." : "]");
}

// "  --name VALUE" and the option's help lines, each starting at HelpTextColumn.
std::string HelpOf(const Option& option) {
    const std::string label = "  " + Label(option);
    // "  --csv FILE" has 12 characters, so 8 blanks bring the text to column 20. "
    // --printer-dialect NAME" has 24, so it keeps its line and the text starts on the next. The
    // longest label that shares its line has 18.
    std::string text = label.size() + 2 <= HelpTextColumn ? label + std::string(HelpTextColumn - label.size(), ' ')
                                                          : label + "\n" + std::string(HelpTextColumn, ' ');
    std::string_view lines = option.help;
    // Copies the lines that end in '\n' and indents the start of the next one; what is left after
    // the last '\n' is added by the return. A help text of one line skips the loop.
    for (size_t end = lines.find('\n'); end != std::string_view::npos; end = lines.find('\n')) {
        text += std::string(lines.substr(0, end)) + "\n" + std::string(HelpTextColumn, ' ');
        // Drops the line together with its '\n', so the next search starts at the front of what
        // remains and `end` is again the length of one line.
        lines.remove_prefix(end + 1);
    }
    return text + std::string(lines) + "\n";
}

}  // namespace

// Walks over argv once: find the option, refuse a repeat, get its value, store it, mark it as
// given. Rules between options wait until the end, so "--jobs 4" may come before the --csv it
// needs. The first mistake ends the reading with false and its message in `error`.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& error) {
    Reading reading{line, std::nullopt};
    OptionsGiven given{};
    line.arguments.assign(argv + std::min(argc, 1), argv + std::max(argc, 1));
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        const Option* option = FindOption(argument);
        if (!option) {
            error = "unknown option '" + QuotedProgramField(argument) + "'";
            return false;
        }
        // FindOption returns a pointer into Options, so the difference is the row's index, which
        // is also its place in `given`.
        const size_t place = static_cast<size_t>(option - Options);
        // Tested before the value is taken, so a second "--csv" is reported as a repeat even when
        // its value is missing or bad.
        if (!option->repeatable && given[place]) {
            error = std::string(option->name) + " is given twice; " +
                    (TakesValue(*option) ? "it takes one " + std::string(option->placeholder) : "once is enough");
            return false;
        }
        std::string value;
        // A match longer than the name can only be the "--name=VALUE" form. For "--csv=out.csv"
        // the name has 5 characters and the value starts at 6; "--csv=" gives an empty value,
        // which the store function has to judge.
        if (argument.size() > option->name.size()) {
            value = argument.substr(option->name.size() + 1);  // after "--name="
        } else if (TakesValue(*option)) {
            if (index + 1 >= argc) {
                error = std::string(option->name) + " needs a value";
                return false;
            }
            // Takes the next word whatever it looks like, which is how "-" and values with a
            // leading minus get through. It also means that "--csv --fit" names a file "--fit" and
            // asks for no fit.
            value = argv[++index];
        }
        if (!option->store(value, reading, error)) return false;
        // Marked for switches as well as for options with a value; the checks after the loop read
        // this array to learn what was typed.
        given[place] = true;
    }
    return CheckCombination(reading, given, error);
}

std::string UsageLine() {
    // Holds pointers into the constant table, so sorting moves no rows, and --help keeps the
    // table's own order.
    std::vector<const Option*> usageOrder;
    for (const Option& option : Options) usageOrder.push_back(&option);
    // The sort has to be stable: many rows share place 8, and a plain sort could print them in a
    // different order from the table.
    std::stable_sort(usageOrder.begin(), usageOrder.end(),
                     [](const Option* a, const Option* b) { return a->usagePlace < b->usagePlace; });
    std::string usage = "usage: ethnosim";
    for (const Option* option : usageOrder) {
        // Options that depend on --csv or --fit are skipped at this level, because UsageOf prints
        // them inside the brackets of the option they need.
        if (!option->csvOnly && !option->fitOnly) usage.append(" ").append(UsageOf(*option, usageOrder));
    }
    return usage;
}

std::string OptionsHelp() {
    std::string help = UsageLine() + "\n" + std::string(HelpHeading);
    for (const Option& option : Options) help += HelpOf(option);
    return help + std::string(HelpKeys);
}

// Copies the options into the request without checking them, so the line should be one that
// ParseCommandLine has accepted. A new option for the export has to be added here too, or it is
// parsed and then lost.
CsvExport CsvExportOf(const CommandLine& line) {
    CsvExport request;
    request.path = line.csvPath;
    // The one field that is translated on the way: the name given with --model becomes a model
    // location.
    request.model = ModelLocationOf(line.model);
    request.timeScale = line.timeScale;
    request.every = line.every;
    request.settings = line.settings;
    request.sweeps = line.sweeps;
    request.jobs = line.jobs;
    request.samples = line.samples;
    request.sampleRuns = line.sampleRuns;
    request.seed = line.seed;
    request.latinHypercube = line.latinHypercube;
    request.designFile = line.designFile;
    // The flag goes along with the shard, because the shard by itself does not tell whether the
    // user asked for one.
    request.sharded = line.sharded;
    request.shard = line.shard;
    request.bands = line.bands;
    request.sobol = line.sobol;
    request.dataFile = line.dataFile;
    request.payoff = line.payoff;
    request.weights = line.weights;
    request.manifestPath = line.manifest;
    // With --fit and no --csv the parser has set no path, so code that takes the request must look
    // at this flag before it relies on `path`.
    request.fit = line.fit;
    request.free = line.free;
    request.fitOut = line.fitOut;
    request.maxEvaluations = line.maxEvaluations;
    request.mcmcSteps = line.mcmcSteps;
    // Still 0 when --walkers was not given, and so is sigma without --sigma: the defaults that
    // --help describes are not worked out here.
    request.walkers = line.walkers;
    request.sigma = line.sigma;
    // Has to travel with the number, or a burn-in of 0 could not be told from one left to its
    // default.
    request.burnInGiven = line.burnInGiven;
    request.burnIn = line.burnIn;
    request.chainPath = line.chainPath;
    request.arguments = line.arguments;
    return request;
}
