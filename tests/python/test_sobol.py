"""sobol(): the sensitivity indices of --sobol, the program's numbers to the last bit; its
refusals; the runs without an output named; Ctrl-C during its runs."""

import csv
import io
import math
import warnings

import numpy
import pytest

import ethnosim
from support import BUNDLED_MODEL, SOURCE_DIR
from test_long_calls import INTERRUPTED, run_child

OVERFLOW_MODEL = SOURCE_DIR / "tests" / "fixtures" / "constants" / "overflow.cf"
RANGES = {"KPm[1]": (0.004, 0.006), "KPw[1,2]": (0.001, 0.002), "KPo[1]": (0.003, 0.004)}
OUTPUTS = ["max(P1)", "argmax(P1)", "mean(I2)", "argmax(I2)"]


def test_the_table_is_the_programs_csv_number_for_number(program):
    model = ethnosim.read_model(BUNDLED_MODEL)
    table = ethnosim.sobol(model, RANGES, OUTPUTS, runs=64, seed=5, jobs=3)
    arguments = ["--runs", 64, "--seed", 5]
    for entry, (low, high) in RANGES.items():
        arguments += ["--sample", f"{entry}={low!r}:{high!r}"]
    for output in OUTPUTS:
        arguments += ["--sobol", output]
    done = program.run("--model", BUNDLED_MODEL, "--csv", "-", *arguments)
    assert done.returncode == 0, done.stderr
    rows = list(csv.reader(io.StringIO(done.stdout)))
    header = rows[0]
    assert list(table) == header
    assert table["output"] == [row[0] for row in rows[1:]] == [output for output in OUTPUTS for _ in RANGES]
    assert table["entry"] == [row[1] for row in rows[1:]] == list(RANGES) * len(OUTPUTS)
    for k, name in enumerate(header[2:], start=2):
        got = table[name]
        assert isinstance(got, numpy.ndarray) and got.dtype == numpy.float64
        assert len(got) == len(rows) - 1
        for row, a in zip(rows[1:], got.tolist()):
            b = float(row[k]) if row[k] != "" else math.nan
            assert (math.isnan(a) and math.isnan(b)) or a == b, f"{name} of {row[:2]}: module {a!r}, program {b!r}"
    assert not numpy.isnan(table["S1"][:6]).any()  # max(P1) and argmax(P1) vary


@pytest.mark.parametrize("arguments, message", [
    ({"outputs": "foo(P1)"}, "--sobol foo(P1): the output is end(X), max(X), argmax(X) or mean(X)"),
    ({"outputs": ["end(P1)", "end(P1)"]}, "--sobol end(P1) is asked for twice"),
    ({"outputs": "end(P3)"}, "--sobol end(P3): the column lies beyond the m = 2 in force"),
    ({"outputs": []}, "sobol() takes one output or more"),
    ({"ranges": {"KPm[1]": (1, 1)}}, "is a range of zero width"),
    ({"runs": 31}, "--sobol needs --runs 32 or more, not 31"),
    ({"ranges": {f"KPm[{e}]": (0, 1) for e in range(1, 3)} | {f"KPo[{e}]": (0, 1) for e in range(1, 3)}
      | {key: (0, 1) for key in ["KPii", "KSii", "KMii", "KPsp", "KPsm", "KPe", "KPp", "KPl", "KPc", "KMo", "KMl",
                                 "KOm", "KOt1", "KOt2", "KOc1", "KOc2", "KLo"]}},
     "--sobol takes at most 20 --sample ranges, not 21"),
])
def test_refusals_are_the_programs(arguments, message):
    model = ethnosim.read_model(BUNDLED_MODEL)
    call = {"ranges": {"KPm[1]": (0.004, 0.006)}, "outputs": "max(P1)", "runs": 32} | arguments
    with pytest.raises(ValueError, match=message.replace("(", r"\(").replace(")", r"\)").replace("[", r"\[")):
        ethnosim.sobol(model, **call)


def test_runs_without_an_output_are_warned_of_and_no_table_is_made():
    model = ethnosim.read_model(OVERFLOW_MODEL)
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        with pytest.raises(RuntimeError, match="--sobol: no indices: "):
            ethnosim.sobol(model, {"KPt[1,1]": (-1, -0.001), "n0": (1, 2)}, "end(P1)", runs=32)
    said = [str(warning.message) for warning in caught if warning.category is ethnosim.RunOverflowWarning]
    assert said and all(line.startswith("Overflow at t = ") for line in said)


def test_ctrl_c_stops_its_runs_and_the_interpreter_goes_on():
    call = 'ethnosim.sobol(model, {"KPii[1]": (1, 3)}, "max(P1)", runs=100000)'
    status, said, stderr = run_child(INTERRUPTED.format(call=call))
    assert status == 0, stderr
    assert said["interrupted"], f"the call ran to its end, {said['seconds']:.1f} s"
    assert said["stopped"] < 3, f"KeyboardInterrupt came {said['stopped']:.2f} s after the signal"
