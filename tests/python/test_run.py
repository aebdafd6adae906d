"""ethnosim.run: the curves of one run, the very values that --csv writes."""

import math

import pytest

import ethnosim
from support import BUNDLED_MODEL, FOUR_ETHNOSES, assert_same_columns

# Overflows after a few steps: its rows stop before the step where a value left the range.
OVERFLOWING_KPP = [1e10, 1e10]


@pytest.mark.parametrize(
    "model_path, time_scale, every",
    [
        (BUNDLED_MODEL, 1200, 1),
        (FOUR_ETHNOSES, 1200, 1),
        # A span whose 4000th is no round number, and rows kept unevenly: the last step's row
        # stands alone at the end.
        (BUNDLED_MODEL, 333, 7),
        (FOUR_ETHNOSES, 65535, 4000),
    ],
)
def test_run_gives_the_csv_values_to_the_last_bit(program, model_path, time_scale, every):
    expected, _ = program.csv(model_path, "--time-scale", time_scale, "--every", every)
    got = ethnosim.run(ethnosim.read_model(model_path), time_scale=time_scale, every=every)
    assert_same_columns(got, expected)


def test_the_pass_intensity_is_nan_where_the_csv_leaves_it_empty(program):
    # Nn = n0 = 0: the intensity's reference is 0 at every row.
    expected, _ = program.csv(BUNDLED_MODEL, "--set", "Nn=0", "--set", "n0=0", "--every", 1000)
    model = ethnosim.read_model(BUNDLED_MODEL)
    model.set("Nn", 0)
    model.set("n0", 0)
    got = ethnosim.run(model, every=1000)
    assert all(math.isnan(value) for value in got["I1"])
    assert_same_columns(got, expected)


def test_an_overflow_raises_with_its_time_and_the_rows_before_it(program):
    expected, stderr = program.csv(BUNDLED_MODEL, "--set", "KPp=1e10 1e10", status=1)
    model = ethnosim.read_model(BUNDLED_MODEL)
    model.set("KPp", OVERFLOWING_KPP)
    with pytest.raises(ethnosim.RunOverflow) as raised:
        ethnosim.run(model)
    overflow = raised.value
    assert isinstance(overflow, ArithmeticError)
    assert str(overflow) == stderr.strip()  # "Overflow at t = X", X as the CSV writes it
    assert f"Overflow at t = {overflow.time!r}" == stderr.strip()
    assert 0 < len(expected["t"]) < 4000
    assert_same_columns(overflow.rows, expected)


def test_run_leaves_its_model_as_it_was():
    model = ethnosim.read_model(BUNDLED_MODEL)
    first = ethnosim.run(model, every=100)
    second = ethnosim.run(model, every=100)
    assert_same_columns(second, {name: values.tolist() for name, values in first.items()})


@pytest.mark.parametrize(
    "arguments, message",
    [
        ({"time_scale": 0}, "time_scale takes a whole number from 1 to 65535, not 0"),
        ({"time_scale": 65536}, "time_scale takes a whole number from 1 to 65535, not 65536"),
        ({"time_scale": 12.5}, "time_scale takes a whole number from 1 to 65535, not 12.5"),
        ({"every": 0}, "every takes a whole number from 1 to 1000000, not 0"),
        ({"every": True}, "every takes a whole number from 1 to 1000000, not True"),
    ],
)
def test_run_refuses_a_span_or_a_row_step_out_of_range(arguments, message):
    with pytest.raises(ValueError) as raised:
        ethnosim.run(ethnosim.read_model(BUNDLED_MODEL), **arguments)
    assert str(raised.value) == message
