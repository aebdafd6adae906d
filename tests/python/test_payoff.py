"""ethnosim.payoff: the payoff of a run against observations, the program's --payoff to the
last bit, and the same as numpy computes it from the run's CSV and the data."""

import math
import subprocess

import numpy as np
import pytest

import ethnosim
from support import BUNDLED_MODEL, SOURCE_DIR, read_csv_columns

# Observations between the steps and at t = 0, one column with a single value, a blank.
DATA = "t,P1,I2,S1\n0,0.005,7,\n300,7.8,,1.2\n777.7,2.5,3,1.1\n1200,0.8,1,11\n"


def numpy_payoff(run, data, weights):
    """The payoff from the run's columns (every step) and the data's: np.interp at the
    observations' times, each column weighed by 1 / np.var of its observed values."""
    total = 0.0
    for name, observed in data.items():
        if name == "t":
            continue
        observed = np.array(observed)
        seen = ~np.isnan(observed)
        variance = np.var(observed[seen])
        weight = weights.get(name, 1 / variance if seen.sum() > 1 and variance > 0 else 1)
        at = np.interp(np.array(data["t"])[seen], run["t"], run[name])
        total += float(np.sum(weight * (at - observed[seen]) ** 2))
    return total


@pytest.mark.parametrize("weights", [None, {"P1": 2, "S1": 0}])
def test_payoff_is_the_programs_and_numpys(program, weights):
    (program.folder / "obs.csv").write_text(DATA)
    arguments = ["--data", "obs.csv", "--payoff"]
    for column, weight in (weights or {}).items():
        arguments += ["--weight", f"{column}={weight}"]
    text, _ = program.output(BUNDLED_MODEL, *arguments)
    expected = float(text.decode().split("\n")[1])
    model = ethnosim.read_model(BUNDLED_MODEL)
    got = ethnosim.payoff(model, program.folder / "obs.csv", weights)
    assert got == expected
    data = read_csv_columns(DATA)
    assert ethnosim.payoff(model, data, weights) == expected
    run, _ = program.csv(BUNDLED_MODEL)
    assert got == pytest.approx(numpy_payoff(run, data, weights or {}), rel=1e-12)


def test_payoff_is_inf_after_an_overflow_and_bad_data_is_refused():
    model = ethnosim.read_model(BUNDLED_MODEL)
    model.set("KPp", [1e10, 1e10])
    with pytest.warns(ethnosim.RunOverflowWarning):
        assert ethnosim.payoff(model, {"t": [0, 600], "P1": [1, 1]}) == math.inf
    model = ethnosim.read_model(BUNDLED_MODEL)
    for data, weights, message in [
        ({"t": [0, 0], "P1": [1, 2]}, None, "data: line 3: t = 0 is the time of line 2 too"),
        ({"t": [0], "P3": [1]}, None, "the model has 2 ethnoses"),
        ({"t": [0, 1], "P1": [1]}, None, "different lengths"),
        ({"t": [0], "P1": [1]}, {"S1": 1}, "weight S1: the data"),
        ({"t": [0], "P1": [1]}, {"P1": -1}, "the weight is a number of 0 or more"),
    ]:
        with pytest.raises(ValueError, match=message):
            ethnosim.payoff(model, data, weights)


def test_the_shipped_observations_are_made_again_by_their_tool(program):
    out = program.folder / "observations.csv"
    subprocess.run([str(SOURCE_DIR / "tools" / "make-observations"), "--program", program.path, "--out", str(out)],
                   check=True, stdin=subprocess.DEVNULL, timeout=120)
    assert out.read_bytes() == (SOURCE_DIR / "data" / "examples" / "observations.csv").read_bytes()
