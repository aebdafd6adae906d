"""ethnosim.fit: the program's --fit to the last bit, the minimum scipy.optimize finds over
ethnosim.payoff, and a fitted payoff that numpy computes again from the fitted run's CSV."""

import json
import re

import numpy as np
import pytest
import scipy.optimize

import ethnosim
from support import BUNDLED_MODEL, SOURCE_DIR, read_csv_columns
from test_payoff import numpy_payoff

def with_values(model, values):
    """A copy of the model with {"KPm[1]": value, ...} set, entry by entry."""
    changed = model.copy()
    for entry, value in values.items():
        key, ethnos = entry.rstrip("]").split("[")
        vector = np.array(changed[key])
        vector[int(ethnos) - 1] = value
        changed.set(key, vector)
    return changed


DATA = SOURCE_DIR / "data" / "examples" / "observations.csv"
FREE = {"KPm[1]": (0.003, 0.009), "KPo[1]": (0.002, 0.006)}


def test_fit_is_the_programs_and_its_payoff_numpys(program):
    arguments = ["--fit", "--data", DATA, "--seed", "5", "--max-evaluations", "150", "--manifest", "fit.json",
                 "--csv", "run.csv", "--model", BUNDLED_MODEL]
    for entry, (low, high) in FREE.items():
        arguments += ["--free", f"{entry}={low!r}:{high!r}"]
    done = program.run(*arguments)
    assert done.returncode == 0, done.stderr
    manifest = json.loads((program.folder / "fit.json").read_text())["fit"]

    model = ethnosim.read_model(BUNDLED_MODEL)
    fit = ethnosim.fit(model, DATA, FREE, seed=5, max_evaluations=150, jobs=3)
    assert fit.values == manifest["values"]
    assert fit.payoff == manifest["payoff"]
    assert fit.start_payoff == manifest["startPayoff"]
    assert fit.evaluations == manifest["evaluations"] <= 150
    assert fit.start == {"KPm[1]": 0.005, "KPo[1]": 0.0035}
    assert fit.history[-1] == (fit.history[-1][0], fit.payoff, fit.values)
    assert [step[1] for step in fit.history] == sorted((step[1] for step in fit.history), reverse=True)

    columns = read_csv_columns((program.folder / "run.csv").read_text())
    observed = read_csv_columns(DATA.read_text())
    assert numpy_payoff(columns, observed, {}) == pytest.approx(fit.payoff, rel=1e-12)
    assert ethnosim.payoff(with_values(model, fit.values), DATA) == fit.payoff


def test_the_fitted_minimum_is_scipys_over_the_payoff():
    model = ethnosim.read_model(BUNDLED_MODEL)
    names = list(FREE)
    low = np.array([FREE[name][0] for name in names])
    width = np.array([FREE[name][1] - FREE[name][0] for name in names])

    def payoff(unit):
        return ethnosim.payoff(with_values(model, dict(zip(names, low + width * unit))), DATA)

    start = (np.array([0.005, 0.0035]) - low) / width
    best = scipy.optimize.minimize(payoff, start, method="Nelder-Mead", bounds=[(0, 1)] * len(names),
                                   options={"xatol": 1e-10, "fatol": 1e-14, "maxfev": 4000})
    fit = ethnosim.fit(model, DATA, FREE)
    assert fit.payoff <= best.fun * (1 + 1e-9)
    assert fit.payoff == pytest.approx(best.fun, rel=1e-6)
    for name, value in zip(names, low + width * best.x):
        assert fit.values[name] == pytest.approx(value, rel=1e-4)


@pytest.mark.parametrize("free, message", [
    ({}, "fit() takes one entry to fit or more"),
    ({"KPm[1]": (0.009, 0.003)}, "KPm[1]: FROM must be below TO"),
    ({"KPm[3]": (0, 1)}, "KPm[3]: the entry lies beyond the m = 2 in force"),
    ({"KPx": (0, 1)}, "no constant 'KPx'"),
])
def test_refused_entries_say_why(free, message):
    with pytest.raises(ValueError, match=re.escape(message)):
        ethnosim.fit(ethnosim.read_model(BUNDLED_MODEL), DATA, free)
