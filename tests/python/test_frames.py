"""run() and sweep() as a pandas DataFrame (pandas imported only when one is asked for),
and sweep()'s columns laid out wide, one row per run."""

import math
import subprocess
import sys
import warnings

import numpy
import pytest

import ethnosim
from support import BUNDLED_MODEL


def test_importing_the_module_does_not_import_pandas():
    script = "import sys, ethnosim; ethnosim.run(ethnosim.Model(), every=4000); print('pandas' in sys.modules)"
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True)
    assert done.stdout.strip() == "False", done.stderr


@pytest.mark.parametrize("call", [
    lambda model, **frame: ethnosim.run(model, every=500, **frame),
    lambda model, **frame: ethnosim.sweep(model, {"KPii[1]": [1, 2], "Nn": [0.002, 0.003]}, every=1000, **frame),
])
def test_a_frame_holds_the_columns_of_the_dict(call):
    pandas = pytest.importorskip("pandas")
    model = ethnosim.read_model(BUNDLED_MODEL)
    columns = call(model)
    frame = call(model, frame=True)
    assert isinstance(frame, pandas.DataFrame) and list(frame.columns) == list(columns)
    for name, values in columns.items():
        assert frame[name].dtype == values.dtype and numpy.array_equal(frame[name].to_numpy(), values, equal_nan=True)


def test_the_rows_of_an_overflowed_run_come_as_a_frame_too():
    pandas = pytest.importorskip("pandas")
    model = ethnosim.read_model(BUNDLED_MODEL)
    model["KPp"] = [1e10, 1e10]
    with pytest.raises(ethnosim.RunOverflow) as raised:
        ethnosim.run(model, frame=True)
    assert isinstance(raised.value.rows, pandas.DataFrame) and len(raised.value.rows) > 0


def test_a_wide_sweep_lays_each_runs_rows_along_its_row_nan_past_an_overflow():
    model = ethnosim.read_model(BUNDLED_MODEL)
    grid = {"KPp[1]": [0.0, 1e10], "KPii[1]": [1.0, 2.0]}  # runs 3 and 4 overflow at once
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", ethnosim.RunOverflowWarning)
        long = ethnosim.sweep(model, grid, every=100, jobs=2)
        wide = ethnosim.sweep(model, grid, every=100, jobs=2, layout="wide")
    assert list(wide) == list(long)
    assert wide["run"].tolist() == [1, 2, 3, 4] and wide["run"].dtype == numpy.int64
    assert wide["KPp[1]"].tolist() == [0, 0, 1e10, 1e10] and wide["KPii[1]"].tolist() == [1, 2, 1, 2]
    rows = max(numpy.count_nonzero(long["run"] == run) for run in range(1, 5))
    for name in list(long)[3:]:
        assert wide[name].shape == (4, rows), name
        for run in range(1, 5):
            values = long[name][long["run"] == run]
            assert numpy.array_equal(wide[name][run - 1, :len(values)], values, equal_nan=True)
            assert all(math.isnan(value) for value in wide[name][run - 1, len(values):])
    assert len(long["t"][long["run"] == 3]) < rows  # an overflowed run is padded
    assert not numpy.isnan(wide["P1"][:2]).any()


@pytest.mark.parametrize("arguments, message", [
    ({"layout": "tall"}, "layout takes 'long' (a row per row of every run) or 'wide' (a row per run), not 'tall'"),
    ({"layout": "wide", "frame": True}, "frame=True takes the long layout"),
])
def test_a_layout_that_is_none_raises_valueerror(arguments, message):
    with pytest.raises(ValueError) as raised:
        ethnosim.sweep(ethnosim.read_model(BUNDLED_MODEL), {"KPii[1]": [1]}, **arguments)
    assert str(raised.value).startswith(message)


def test_a_frame_without_pandas_raises_importerror_naming_the_package():
    script = ("import sys; sys.modules['pandas'] = None; import ethnosim\n"
              "try:\n    ethnosim.run(ethnosim.Model(), every=4000, frame=True)\n"
              "except ImportError as error:\n    print(error)\n")
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True)
    said = done.stdout.strip()
    assert said.startswith(f"frame=True needs pandas, and {sys.executable} cannot import it ("), done.stderr
    assert said.endswith("install it (Debian's python3-pandas), or leave frame out for a dict of arrays")
