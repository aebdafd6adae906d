"""Model.set with one entry, as --set KEY[E]=VALUE and the sweeps name it: only that
number changes, the run is the program's with the same --set, and an entry that names no
number within the m in force is refused with the program's words."""

import numpy
import pytest

import ethnosim
from support import BUNDLED_MODEL, assert_same_columns


@pytest.mark.parametrize("entry, value, key, place", [("KPm[1]", 0.006, "KPm", (0,)),
                                                      ("KPii[2]", 2.5, "KPii", (1,)),
                                                      ("KPw[1,2]", 0.01, "KPw", (0, 1)),
                                                      ("KPw[2,1]", -0.02, "KPw", (1, 0))])
def test_an_entry_sets_that_number_alone_as_the_programs_set(program, entry, value, key, place):
    model = ethnosim.read_model(BUNDLED_MODEL)
    before = model[key]
    model.set(entry, value)
    expected = before.copy()
    expected[place] = value
    assert numpy.array_equal(model[key], expected)
    columns, _ = program.csv(BUNDLED_MODEL, "--set", f"{entry}={value!r}", "--every", 400)
    assert_same_columns(ethnosim.run(model, every=400), columns)


@pytest.mark.parametrize("entry, message", [("KPii[9]", "entry 9 is out of 1..8"),
                                            ("KPii[3]", "KPii[3] lies beyond the m = 2 in force"),
                                            ("KPw[1]", "KPw is a matrix: its entry is [R,C]"),
                                            ("KPw[1,3]", "KPw[1,3] lies beyond the m = 2 in force"),
                                            ("m[1]", "m is a single number and has no entry"),
                                            ("Nn[1]", "Nn is a single number and has no entry")])
def test_an_entry_out_of_range_is_refused_and_the_model_kept(program, entry, message):
    model = ethnosim.read_model(BUNDLED_MODEL)
    kept = model["KPii"]
    with pytest.raises(ValueError) as raised:
        model.set(entry, 1.0)
    assert str(raised.value) == f"{entry}=1: {message}"
    assert numpy.array_equal(model["KPii"], kept)
    refused = program.run("--model", BUNDLED_MODEL, "--csv", "-", "--set", f"{entry}=1")
    assert refused.returncode == 1
    assert refused.stderr == f"ethnosim: --set {entry}=1: {message}\n"
