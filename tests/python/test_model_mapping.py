"""A Model read as a mapping: its keys, a key's values or one entry of it read and set by
model[...], and the labels of the key lines of the file it was read from."""

import collections.abc

import numpy
import pytest

import ethnosim
from support import BUNDLED_MODEL


def test_the_keys_are_the_files_keys_and_items_their_values():
    model = ethnosim.read_model(BUNDLED_MODEL)
    keys = model.keys()
    assert len(keys) == len(set(keys)) == len(model) == 44
    assert list(model) == keys and {"m", "P", "KPii", "KPw", "Nn", "n0"} <= set(keys)
    assert isinstance(model, collections.abc.Mapping)
    for (key, value), same in zip(model.items(), model.values()):
        assert numpy.array_equal(value, model[key]) and numpy.array_equal(same, value), key
    assert dict(model)["m"] == 2


# (entry, where it lies in model[key]): each entry reads and sets that one number alone.
ENTRIES = [("KPii[2]", "KPii", (1,)), ("KPw[1,2]", "KPw", (0, 1)), ("KPw[2,1]", "KPw", (1, 0)), ("P[1]", "P", (0,)),
           ("Nn", "Nn", None)]


@pytest.mark.parametrize("entry, key, where", ENTRIES)
def test_an_entry_reads_and_sets_one_number_of_its_key(entry, key, where):
    model = ethnosim.read_model(BUNDLED_MODEL)
    before = model.copy()
    values = model[key]
    assert model[entry] == (values[where] if where else values) and isinstance(model[entry], float)
    model[entry] = 0.125
    assert model[entry] == 0.125 and model != before
    expected = before[key]
    if where:
        expected[where] = 0.125
        assert (model[key] == expected).all()
    other = model.copy()
    other[entry] = before[entry]
    assert other == before  # nothing else changed


def test_a_whole_key_is_set_as_set_sets_it():
    model = ethnosim.read_model(BUNDLED_MODEL)
    model["KPw"] = [[0, 1], [2, 3]]
    model["m"] = 3
    model["KPii"] = "1 2 3"
    assert model.m == 3 and model["KPw[2,1]"] == 2 and model["KPii"].tolist() == [1, 2, 3]


@pytest.mark.parametrize("key, message", [
    ("Kpm", "no constant Kpm; did you mean KPm?"),
    ("Kpm[1]", "Kpm[1]: no constant 'Kpm'"),
    ("KPm[3]", "KPm[3]: the entry lies beyond the m = 2 in force"),
    ("KPm[1,2]", "KPm[1,2]: KPm is a vector: its entry is [E], the ethnos"),
    ("KPw[1]", "KPw[1]: KPw is a matrix: its entry is [R,C]"),
    ("Nn[1]", "Nn[1]: Nn is a single number and has no entry"),
    ("m[1]", "m[1]: m is a single number and has no entry"),
    ("KPm[9]", "KPm[9]: entry 9 is out of 1..8"),
    (3, "a model's keys are texts such as 'KPm' or 'KPm[1]', not 3"),
])
def test_a_bad_key_raises_keyerror_saying_why_and_is_not_in_the_model(key, message):
    model = ethnosim.read_model(BUNDLED_MODEL)
    for use in (lambda: model[key], lambda: model.__setitem__(key, 1.0), lambda: model.label(key)):
        with pytest.raises(KeyError) as raised:
            use()
        assert message in raised.value.args[0]
    assert key not in model and "KPm[2]" in model


@pytest.mark.parametrize("key, value, message", [
    ("KPm[1]", "0.006", "KPm[1] takes one number, not '0.006'"),
    ("KPm[1]", True, "KPm[1] takes one number, not True"),
    ("KPm[1]", [1.0], "KPm[1] takes one number, not [1.0]"),
    ("KPw[1,2]", float("inf"), "KPw[1,2]=inf: 'inf' is not a number"),
    ("KPm", [1, 2, 3], "KPm=1 2 3: KPm needs 2 values (one per ethnos, m = 2), got 3"),
])
def test_a_value_that_does_not_fit_raises_valueerror_and_changes_nothing(key, value, message):
    model = ethnosim.read_model(BUNDLED_MODEL)
    with pytest.raises(ValueError) as raised:
        model[key] = value
    assert str(raised.value) == message
    assert model == ethnosim.read_model(BUNDLED_MODEL)


# m = 3: a matrix's key line is followed by two row lines, the second of which looks like a
# key line; KPii has two key lines, the later one read; P's label is in code page 866.
LABELLED_FILE = (
    b"- comment: KPsp 1 1 1\r\n"
    b"Ethnoses: m 3\r\n"
    b"Weights:  KPw 0 1 2\r\n"
    b"  3 4 5\r\n"
    b"- a comment between the rows\r\n"
    b"Row: KPm 9 9\r\n"
    b"Impulse: KPii 1 2 3\r\n"
    b"  Later impulse :  KPii=4 5 6\r\n"
    b"\x8f\xe0\xae\xa1\xa0: P 1 1 1\r\n"
)


def test_labels_are_the_text_before_the_colon_of_each_key_line(model_file):
    with pytest.warns(ethnosim.ReportWarning):  # the row line of words reads as zeros
        model = ethnosim.read_model(model_file(LABELLED_FILE))
    assert model["KPii"].tolist() == [4, 5, 6]
    labels = {key: model.label(key) for key in ("m", "KPw", "KPw[2,3]", "KPii", "P", "KPm", "KPsp", "Nn")}
    assert labels == {"m": "Ethnoses", "KPw": "Weights", "KPw[2,3]": "Weights", "KPii": "Later impulse",
                      "P": "Проба", "KPm": None, "KPsp": None, "Nn": None}
    assert model.copy().label("KPw") == "Weights"
    assert ethnosim.Model().label("KPw") is None
