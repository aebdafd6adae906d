"""ethnosim.sweep and ethnosim.runs: many runs on threads, the very rows that --sweep writes."""

import warnings

import numpy
import pytest

import ethnosim
from support import BUNDLED_MODEL, FOUR_ETHNOSES, assert_same_columns

# A grid whose values --sweep makes exactly: FROM + (TO - FROM) i / (N - 1).
GRID = {"KPii[1]": [1.0, 2.0, 3.0], "KPw[1,2]": [0.0, 0.01]}
GRID_OPTIONS = ["--sweep", "KPii[1]=1:3:3", "--sweep", "KPw[1,2]=0:0.01:2"]


@pytest.mark.parametrize(
    "jobs, lanes",
    [(1, None), (8, None), (8, "scalar"), (3, "portable")],
)
def test_sweep_gives_the_rows_of_the_program_for_any_jobs_and_lanes(program, monkeypatch, jobs, lanes):
    expected, _ = program.csv(BUNDLED_MODEL, *GRID_OPTIONS, "--every", 50, "--jobs", jobs)
    if lanes is not None:
        monkeypatch.setenv("ETHNOSIM_LANES", lanes)
    got = ethnosim.sweep(ethnosim.read_model(BUNDLED_MODEL), GRID, every=50, jobs=jobs)
    assert_same_columns(got, expected)


def test_a_swept_vector_alone_is_its_first_entry_and_scalars_have_none(program):
    expected, _ = program.csv(FOUR_ETHNOSES, "--sweep", "KPii=1:2:2", "--sweep", "Nn=0.001:0.003:3",
                              "--time-scale", 700, "--every", 333)
    got = ethnosim.sweep(ethnosim.read_model(FOUR_ETHNOSES), {"KPii": [1, 2], "Nn": [0.001, 0.002, 0.003]},
                         time_scale=700, every=333)
    assert list(got)[:3] == ["run", "KPii[1]", "Nn"]
    assert_same_columns(got, expected)


def test_an_overflowing_run_ends_its_rows_and_is_named_in_a_warning(program):
    # Runs 2 and 4 overflow after a few steps; 1 and 3 run to the end.
    grid = {"KPp[1]": [0.0, 1e10], "KPii[1]": [1.0, 2.0]}
    expected, stderr = program.csv(BUNDLED_MODEL, "--sweep", "KPp[1]=0:1e10:2", "--sweep", "KPii[1]=1:2:2",
                                   "--every", 100, status=1)
    program_overflows = [line for line in stderr.splitlines() if line.startswith("Overflow at t = ")]
    assert len(program_overflows) == 2
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        got = ethnosim.sweep(ethnosim.read_model(BUNDLED_MODEL), grid, every=100, jobs=2)
    assert [warning.category for warning in caught] == [ethnosim.RunOverflowWarning] * 2
    assert [str(warning.message) for warning in caught] == program_overflows
    assert_same_columns(got, expected)


def test_runs_of_a_list_of_models_are_the_rows_of_their_sweep(program):
    expected, _ = program.csv(BUNDLED_MODEL, "--sweep", "KPm[2]=0.001:0.003:3", "--every", 500)
    base = ethnosim.read_model(BUNDLED_MODEL)
    models = []
    for value in (0.001, 0.002, 0.003):
        model = base.copy()
        model.set("KPm", [base["KPm"][0], value])
        models.append(model)
    got = ethnosim.runs(models, every=500, jobs=2)
    del expected["KPm[2]"]
    assert_same_columns(got, expected)


@pytest.mark.parametrize(
    "grid, message",
    [
        ({"Kpii[1]": [1]}, "Kpii[1]: no constant 'Kpii' (keys are written as in New_Mod.cf, letter case "
                           "included); did you mean KPii?"),
        ({"KPii[9]": [1]}, "KPii[9]: entry 9 is out of 1..8"),
        ({"KPii[3]": [1]}, "KPii[3]: the entry lies beyond the m = 2 in force"),
        ({"KPw[1]": [1]}, "KPw[1]: KPw is a matrix: its entry is [R,C]"),
        ({"m": [1]}, "m: m cannot be swept: it decides the columns (--set m=N sets it)"),
        ({"KPii": [1], "KPii[1]": [2]}, "KPii[1] is swept twice: KPii and KPii[1]"),
        ({"KPii[1]": []}, "KPii[1]: no values to sweep"),
    ],
)
def test_a_bad_grid_raises_valueerror_naming_the_entry(grid, message):
    with pytest.raises(ValueError) as raised:
        ethnosim.sweep(ethnosim.read_model(BUNDLED_MODEL), grid)
    assert str(raised.value) == message


def test_runs_refuses_models_of_another_m():
    one = ethnosim.read_model(BUNDLED_MODEL)
    other = one.copy()
    other.set("m", 3)
    with pytest.raises(ValueError, match="model 2 has m = 3"):
        ethnosim.runs([one, other])


@pytest.mark.parametrize(
    "grid, value",
    [({"KPii[1]": [1.0, float("nan")]}, "nan"), ({"Nn": [float("inf")]}, "inf"),
     ({"KPw[1,2]": numpy.array([0.0, -numpy.inf])}, "-inf")],
)
def test_a_value_that_is_not_a_number_is_refused_in_the_words_of_set(grid, value):
    model = ethnosim.read_model(BUNDLED_MODEL)
    with pytest.raises(ValueError) as set_refused:
        model.set("Nn", float(value))
    entry = next(iter(grid))
    with pytest.raises(ValueError) as raised:
        ethnosim.sweep(model, grid)
    # set(): "Nn=inf: 'inf' is not a number"; the entry in place of the key.
    assert str(raised.value) == str(set_refused.value).replace("Nn=", entry + "=", 1)


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda model: ethnosim.sweep(model, {"Nn": [0, 1]}, shard=1), "shard takes (K, N), two whole numbers"),
        (lambda model: ethnosim.sweep(model, {"Nn": [0, 1]}, shard=(1,)), "shard takes (K, N), two whole numbers"),
        (lambda model: ethnosim.sweep(model, {"Nn": [0, 1]}, shard=(1, 2.0)), "shard takes (K, N), two whole numbers"),
        (lambda model: ethnosim.sample(model, {"Nn": (0, 1)}, runs=4, shard=(True, 2)),
         "shard takes (K, N), two whole numbers"),
        (lambda model: ethnosim.sweep_csv(model, "Nn=0:1:2", shard=1), "shard takes (K, N), two whole numbers"),
        (lambda model: ethnosim.sample(model, {"Nn": (1,)}, runs=4), "Nn takes (FROM, TO), two numbers, not (1,)"),
        (lambda model: ethnosim.sample(model, {"Nn": "0:1"}, runs=4), "Nn takes (FROM, TO), two numbers, not '0:1'"),
    ],
)
def test_a_shard_or_range_of_another_shape_raises_typeerror_saying_what_it_takes(call, message):
    with pytest.raises(TypeError) as raised:
        call(ethnosim.read_model(BUNDLED_MODEL))
    assert str(raised.value).startswith(message)


def test_a_shard_beyond_the_whole_numbers_of_the_program_is_a_valueerror():
    with pytest.raises(ValueError, match="1 <= K <= N"):
        ethnosim.sweep(ethnosim.read_model(BUNDLED_MODEL), {"Nn": [0, 1]}, shard=(1, 2**70))
