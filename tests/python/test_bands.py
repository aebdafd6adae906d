"""--bands: the percentiles of a batch's runs at every kept step, against numpy's own
percentile of the same runs' rows as --csv writes them; and the module's bands(), the
program's numbers to the last bit."""

import csv
import io
import math
import os
import warnings

import numpy
import pytest

import ethnosim
from support import BUNDLED_MODEL, SOURCE_DIR, assert_same_columns, read_csv_columns

OVERFLOW_MODEL = SOURCE_DIR / "tests" / "fixtures" / "constants" / "overflow.cf"


def rows_by_time(text):
    """The rows of a batch's CSV, {t: [the runs' rows at t]} in run order, each row the
    values of the curve columns after t (NaN where the CSV is empty); and the curve columns."""
    rows = list(csv.reader(io.StringIO(text)))
    header, body = rows[0], rows[1:]
    start = header.index("t")
    by_time = {}
    for row in body:
        values = [float(field) if field != "" else math.nan for field in row[start + 1:]]
        by_time.setdefault(float(row[start]), []).append(values)
    return by_time, header[start + 1:]


def band_value(field):
    return float(field) if field != "" else None


def expected_band(values, level):
    """numpy's default percentile of the values that are there; None for none."""
    present = [value for value in values if not math.isnan(value)]
    if not present:
        return None
    percent = {"min": 0, "max": 100}.get(level, None)
    return float(numpy.percentile(numpy.array(present), percent if percent is not None else float(level[1:])))


def assert_bands_of_runs(bands_text, runs_text, levels):
    by_time, columns = rows_by_time(runs_text)
    rows = list(csv.reader(io.StringIO(bands_text)))
    header, body = rows[0], rows[1:]
    assert header == ["t"] + [f"{column}_{level}" for column in columns for level in levels]
    checked = 0
    for row in body:
        t = float(row[0])
        assert t in by_time, f"a band row at t = {t!r}, where no run has a row"
        runs = by_time[t]
        for k, field in enumerate(row[1:]):
            column, level = divmod(k, len(levels))
            expected = expected_band([run[column] for run in runs], levels[level])
            assert band_value(field) == expected, f"{header[k + 1]} at t = {t!r}"
            checked += 1
    return body, checked


SAMPLE = ["--sample", "KPii[1]=0.5:1.5", "--runs", 40, "--lhs", "--seed", 3, "--every", 100]


def test_the_bands_of_a_sample_are_numpys_percentiles_of_its_runs_for_any_jobs(program):
    runs_text, _ = program.output(BUNDLED_MODEL, *SAMPLE)
    bands, _ = program.output(BUNDLED_MODEL, *SAMPLE, "--bands", "5,50,95")
    body, checked = assert_bands_of_runs(bands.decode(), runs_text.decode(), ["p5", "p50", "p95"])
    assert len(body) == 42  # t = 0, every 100th of 4000 steps and the last
    assert checked == 42 * 16 * 3
    for jobs in (1, 8):
        again, _ = program.output(BUNDLED_MODEL, *SAMPLE, "--bands", "5,50,95", "--jobs", jobs)
        assert again == bands, f"--jobs {jobs}"


@pytest.mark.parametrize("levels, names, every", [
    ("min,2.5,62.5,max", ["min", "p2.5", "p62.5", "max"], 7),
    ("100,0,1e1,07", ["p100", "p0", "p10", "p7"], 777),
])
def test_levels_are_named_in_their_shortest_form_in_the_order_given(program, levels, names, every):
    grid = ["--sweep", "KPii[1]=0.5:1.5:7", "--sweep", "Nn=0:0.002:2", "--every", every]
    runs_text, _ = program.output(BUNDLED_MODEL, *grid)
    bands, _ = program.output(BUNDLED_MODEL, *grid, "--bands", levels)
    assert_bands_of_runs(bands.decode(), runs_text.decode(), names)


def test_after_an_overflow_a_band_is_over_the_runs_that_go_on(program):
    # Runs 1 and 2 overflow near t = 706; run 3 (P = 0) goes on to the end.
    sweep = ["--sweep", "P=1:0:3", "--every", 100]
    runs_text, runs_errors = program.output(OVERFLOW_MODEL, *sweep, status=1)
    bands, errors = program.output(OVERFLOW_MODEL, *sweep, "--bands", "25,50", status=1)
    assert errors == runs_errors
    assert errors.count("Overflow at t = ") == 2
    body, _ = assert_bands_of_runs(bands.decode(), runs_text.decode(), ["p25", "p50"])
    whole, _ = program.output(OVERFLOW_MODEL, "--set", "P=0", "--every", 100)
    assert [row[0] for row in body] == [line.split(",")[0] for line in whole.decode().splitlines()[1:]]


def test_a_batch_whose_runs_all_overflow_ends_its_bands_where_the_last_run_stopped(program):
    sweep = ["--sweep", "P=1:2:2", "--every", 100]
    runs_text, runs_errors = program.output(OVERFLOW_MODEL, *sweep, status=1)
    bands, errors = program.output(OVERFLOW_MODEL, *sweep, "--bands", "50", status=1)
    assert errors == runs_errors
    body, _ = assert_bands_of_runs(bands.decode(), runs_text.decode(), ["p50"])
    assert 0 < len(body) < 42


def test_the_most_levels_of_a_list_are_the_modules_limit(program):
    limit = ethnosim.LIMITS["bands"]
    levels = [str(k / 4) for k in range(limit + 1)]
    batch = ["--model", BUNDLED_MODEL, "--csv", os.devnull, "--sweep", "KPii=0:1:2", "--every", 4000]
    assert program.run(*batch, "--bands", ",".join(levels[:limit])).returncode == 0
    done = program.run(*batch, "--bands", ",".join(levels))
    assert done.returncode == 1
    assert f": more than {limit} percentiles" in done.stderr


@pytest.mark.parametrize("model_path, ranges, arguments, options", [
    (BUNDLED_MODEL, {"KPii[1]": (0.5, 1.5), "Nn": (0, 0.003)}, {"runs": 40, "seed": 3, "every": 100},
     ["--lhs", "--every", 100, "--bands", "5,25,50,75,95"]),
    (BUNDLED_MODEL, {"KPm[2]": (0.5, 2)}, {"runs": 25, "lhs": False, "percentiles": ("min", 2.5, 62.5, "max"),
                                           "every": 7, "time_scale": 600, "jobs": 3},
     ["--every", 7, "--time-scale", 600, "--bands", "min,2.5,62.5,max"]),
    # Every run overflows near t = 706: the rows end there, each overflow told as the program tells it.
    (OVERFLOW_MODEL, {"P": (0.5, 1)}, {"runs": 6, "every": 50, "percentiles": (50,)},
     ["--lhs", "--every", 50, "--bands", "50"]),
])
def test_the_modules_bands_are_the_programs_to_the_last_bit(program, model_path, ranges, arguments, options):
    model = ethnosim.read_model(model_path)
    seed = arguments.get("seed", 1)
    samples = [option for entry, (low, high) in ranges.items() for option in ("--sample", f"{entry}={low}:{high}")]
    done = program.run("--model", model_path, "--csv", "-", *samples, "--runs", arguments["runs"], "--seed", seed,
                       *options)
    with warnings.catch_warnings(record=True) as told:
        warnings.simplefilter("always")
        bands = ethnosim.bands(model, ranges, **arguments)
    assert_same_columns(bands, read_csv_columns(done.stdout))
    assert [str(warning.message) for warning in told] == done.stderr.splitlines()
    assert done.returncode == (1 if told else 0)


def test_the_modules_bands_are_numpys_percentiles_of_the_samples_rows():
    model = ethnosim.read_model(BUNDLED_MODEL)
    ranges = {"KPii[1]": (0.5, 1.5), "KMo[2]": (0.001, 0.01)}
    levels = (5, 25, 50, 75, 95)
    bands = ethnosim.bands(model, ranges, runs=30, seed=7, every=250)
    rows = ethnosim.sample(model, ranges, runs=30, seed=7, lhs=True, every=250)
    curves = [name for name in rows if name not in ("run", "t", *ranges)]
    assert len(bands["t"]) == 1 + 4000 // 250 + 1
    for row, t in enumerate(bands["t"]):
        at = rows["t"] == t
        assert at.sum() == 30
        for curve in curves:
            values = rows[curve][at]
            values = values[~numpy.isnan(values)]
            for level in levels:
                got = bands[f"{curve}_p{level}"][row]
                expected = numpy.percentile(values, level) if len(values) else math.nan
                assert got == expected or (math.isnan(got) and math.isnan(expected)), f"{curve}_p{level} at t = {t}"
