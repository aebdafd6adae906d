"""ethnosim.read_model and Model: the constants file read as the program reads it, and
constants set as --set sets them."""

import warnings

import numpy
import pytest

import ethnosim
from support import BUNDLED_MODEL, FOUR_ETHNOSES, assert_same_columns

# A model of one ethnos whose file holds a bad line of every kind the reader reports,
# a Cyrillic key among them (bytes of code page 866).
REPORTED_FILE = (
    b"Ethnoses: m 1\r\n"
    b"no colon here\r\n"
    b"Bad key: KPx 1\r\n"
    b"Cyrillic: \x8a\xaf 1\r\n"
    b"Passionarians: P 0.005 x\r\n"
    b"Not a number: KPm zz\r\n"
    b"Intensity: Nn 0.002\r\n"
    b"Intensity: n0 1\r\n"
)


def test_reports_are_report_warnings_with_the_programs_text(program, model_file):
    path = model_file(REPORTED_FILE)
    expected, stderr = program.csv(path, "--every", 4000)
    program_reports = [line for line in stderr.splitlines() if line.startswith("Line No ")]
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        model = ethnosim.read_model(path)
    assert [warning.category for warning in caught] == [ethnosim.ReportWarning] * len(caught)
    assert issubclass(ethnosim.ReportWarning, UserWarning)
    assert len(program_reports) >= 4
    assert [str(warning.message) for warning in caught] == program_reports
    # The model is what the program goes on with.
    assert_same_columns(ethnosim.run(model, every=4000), expected)


def test_a_report_warning_turned_into_an_error_raises_it(model_file):
    path = model_file(b"Ethnoses: m 1\r\nno colon here\r\n")
    with warnings.catch_warnings():
        warnings.simplefilter("error", ethnosim.ReportWarning)
        with pytest.raises(ethnosim.ReportWarning, match="Line No 2: "):
            ethnosim.read_model(path)


@pytest.mark.parametrize("what", ["missing", "folder"])
def test_a_file_that_cannot_be_read_raises_oserror_with_the_programs_runtime_error(program, tmp_path, what):
    path = tmp_path / "models" / "New_Mod.cf"
    if what == "folder":
        path.mkdir(parents=True)  # not a regular file: run-time error 5
    done = program.run("--model", path, "--csv", "-")
    assert done.returncode in (2, 5)
    runtime_error = done.stderr.splitlines()[0]
    assert runtime_error.startswith("Runtime error ")
    with pytest.raises(OSError) as raised:
        ethnosim.read_model(str(path))
    assert str(raised.value) == runtime_error


@pytest.mark.parametrize("path", ["models/", "missing/", "models/New_Mod.cf/", "/"])
def test_a_model_path_that_ends_in_a_slash_is_refused_naming_it(program, tmp_path, monkeypatch, path):
    (tmp_path / "models" / "New_Mod.cf").mkdir(parents=True)
    refusal = f"the model {path} names a folder, not a constants file: name the file, such as {path}New_Mod.cf"
    done = program.run("--model", path, "--csv", "-")
    assert (done.returncode, done.stderr, done.stdout) == (1, "ethnosim: " + refusal + "\n", "")
    monkeypatch.chdir(tmp_path)
    with pytest.raises(OSError) as raised:
        ethnosim.read_model(path)
    assert str(raised.value) == refusal


def test_the_file_name_is_found_without_regard_to_letter_case(model_file, tmp_path):
    model_file(b"Ethnoses: m 3\r\n", name="new_mod.CF")
    assert ethnosim.read_model(str(tmp_path / "New_Mod.cf")).m == 3


# Settings that --set refuses, each as the module takes it and as the command line gives it.
REFUSED_SETTINGS = [
    ("Kpii", [1, 2], "Kpii=1 2"),
    ("KPii", [1, 2, 3], "KPii=1 2 3"),
    ("KPw", [[0, 1]], "KPw=0 1"),
    ("KPw", [[0, 1], [2]], "KPw=0 1;2"),
    ("KPii", "1 x", "KPii=1 x"),
    ("KPii", [1, float("inf")], "KPii=1 inf"),
    ("m", 9, "m=9"),
    ("Nn", [1, 2], "Nn=1 2"),
]


@pytest.mark.parametrize("key, values, option", REFUSED_SETTINGS)
def test_a_refused_setting_raises_valueerror_with_the_set_message_and_changes_nothing(program, key, values, option):
    done = program.run("--model", BUNDLED_MODEL, "--csv", "-", "--set", option)
    assert done.returncode == 1
    message = done.stderr.strip()
    assert message.startswith("ethnosim: --set ")
    model = ethnosim.read_model(BUNDLED_MODEL)
    before = ethnosim.run(model, every=1000)
    with pytest.raises(ValueError) as raised:
        model.set(key, values)
    assert str(raised.value) == message.removeprefix("ethnosim: --set ")
    assert_same_columns(ethnosim.run(model, every=1000), {k: v.tolist() for k, v in before.items()})


def test_settings_take_effect_as_set_does(program):
    expected, _ = program.csv(BUNDLED_MODEL, "--set", "m=3", "--set", "KPii=2.5 1 0.1",
                              "--set", "KPw=0 0.01 0;0.02 0 0;0 0 1e-3", "--set", "P=0.005 0.01 0.003",
                              "--set", "Nn=0.0025", "--every", 10)
    model = ethnosim.read_model(BUNDLED_MODEL)
    model.set("m", 3)
    model.set("KPii", [2.5, 1, 0.1])
    model.set("KPw", numpy.array([[0, 0.01, 0], [0.02, 0, 0], [0, 0, 1e-3]]))
    model.set("P", "0.005 0.01 0.003")
    model.set("Nn", 0.0025)
    assert_same_columns(ethnosim.run(model, every=10), expected)


def test_a_constant_reads_back_in_the_shape_of_its_key():
    model = ethnosim.read_model(BUNDLED_MODEL)
    model.set("m", 3)
    model.set("KPm", [0.003, 0.001, 0.1])
    model.set("KPw", [[0, 1, 2], [3, 4, 5], [6, 7, 8]])
    model.set("n0", 1.5)
    assert model.m == 3 and model["m"] == 3 and isinstance(model["m"], int)
    assert model["KPm"].tolist() == [0.003, 0.001, 0.1]
    assert model["KPw"].tolist() == [[0, 1, 2], [3, 4, 5], [6, 7, 8]]
    assert model["n0"] == 1.5 and isinstance(model["n0"], float)
    with pytest.raises(KeyError, match="did you mean KPm"):
        model["Kpm"]


def test_a_copy_is_independent_of_its_model():
    model = ethnosim.read_model(BUNDLED_MODEL)
    before = ethnosim.run(model, every=1000)
    impulses = model["KPii"].tolist()
    copy = model.copy()
    copy.set("KPii", [9, 9])
    copy.set("m", 1)
    assert model.m == 2 and model["KPii"].tolist() == impulses
    assert_same_columns(ethnosim.run(model, every=1000), {k: v.tolist() for k, v in before.items()})
    assert copy.m == 1 and copy["KPii"].tolist() == [9]


def test_the_version_is_the_programs(program):
    assert program.run("--version").stdout.split()[-1] == ethnosim.__version__


def differing_models():
    """Pairs of models that differ in one number, each as its own case."""
    base = ethnosim.read_model(BUNDLED_MODEL)
    past_m = base.copy()  # an entry past the m in force: it counts once m is raised
    past_m.set("m", 3)
    past_m.set("KPii", [1, 1, 7])
    past_m.set("m", 2)
    negative_zero = base.copy()
    negative_zero.set("Nn", -0.0)
    zero = base.copy()
    zero.set("Nn", 0.0)
    matrix = base.copy()
    matrix.set("KPw", "0 0.01;0.02 0")
    return {"an entry past m": (base, past_m), "-0.0 and 0.0": (negative_zero, zero), "a matrix entry": (base, matrix),
            "m": (base, ethnosim.Model())}


def test_models_are_equal_when_they_hold_the_same_numbers():
    model = ethnosim.read_model(BUNDLED_MODEL)
    assert model == model.copy() and model == ethnosim.read_model(BUNDLED_MODEL)
    assert ethnosim.Model() == ethnosim.Model()
    for name, (one, other) in differing_models().items():
        assert one != other, name
    assert model != "a model" and model != None  # noqa: E711
    with pytest.raises(TypeError):
        hash(model)  # a model is changed by set(): no hash


def test_a_pickled_model_comes_back_exactly():
    import copy
    import pickle

    models = [ethnosim.read_model(BUNDLED_MODEL), ethnosim.read_model(FOUR_ETHNOSES), ethnosim.Model()]
    models += [model for pair in differing_models().values() for model in pair]
    for model in models:
        for protocol in range(pickle.HIGHEST_PROTOCOL + 1):
            back = pickle.loads(pickle.dumps(model, protocol))
            assert back == model and back is not model
            assert back.m == model.m
            # The entries past m too, bit for bit: raised to 8 on both, every value read back the same.
            one, other = copy.copy(model), copy.copy(back)
            one.set("m", 8)
            other.set("m", 8)
            for key in ("KPii", "KPw", "P", "dP", "Nn"):
                assert numpy.array_equal(numpy.signbit(one[key]), numpy.signbit(other[key]))
                assert numpy.array_equal(one[key], other[key]), key
    assert ethnosim.run(pickle.loads(pickle.dumps(models[0])), every=1000)["P1"].tolist() == \
        ethnosim.run(models[0], every=1000)["P1"].tolist()


def test_a_pickled_model_of_numbers_it_cannot_hold_is_refused():
    model = ethnosim.read_model(BUNDLED_MODEL)
    state = model.__reduce__()[2]
    vector = list(state["KPii"])
    vector[2] = float("nan")
    rows = [list(row) for row in state["KPw"]]
    rows[0][1] = float("-inf")
    cases = [
        (dict(state, KPii=tuple(vector)), ValueError, "KPii[3]=nan: 'nan' is not a number"),
        (dict(state, KPw=tuple(map(tuple, rows))), ValueError, "KPw[1,2]=-inf: '-inf' is not a number"),
        (dict(state, Nn=float("inf")), ValueError, "Nn=inf: 'inf' is not a number"),
        (dict(state, m=256), ValueError, "m is a whole number from 0 to 255"),
        (dict(state, KPii=(1, 2)), TypeError, "KPii is a tuple of 8 numbers"),
        (dict(state, KPii="1 2"), TypeError, "KPii is a tuple of 8 numbers"),
        ({key: value for key, value in state.items() if key != "n0"}, TypeError, "holds its 44 constants"),
        ([1, 2], TypeError, "a pickled model is a dict of its constants"),
    ]
    for bad, error, message in cases:
        unpickled = ethnosim.Model.__new__(ethnosim.Model)  # as pickle makes it
        with pytest.raises(error) as raised:
            unpickled.__setstate__(bad)
        assert message in str(raised.value)


def test_import_without_numpy_says_which_interpreter_lacks_it():
    import shutil
    import subprocess
    import sys

    blocked = "import sys; sys.modules['numpy'] = None; import ethnosim"
    interpreters = [(sys.executable, blocked)]
    # The first python3 on the path, when it is another interpreter that has no numpy.
    first = shutil.which("python3")
    if first and subprocess.run([first, "-c", "import numpy"], capture_output=True).returncode != 0:
        interpreters.append((first, "import ethnosim"))
    for interpreter, script in interpreters:
        done = subprocess.run([interpreter, "-c", script + "; print('imported')"], capture_output=True, text=True)
        assert done.returncode == 1 and "imported" not in done.stdout, interpreter
        said = done.stderr.splitlines()[-1]
        assert said.startswith("ImportError: ethnosim needs numpy, and ")
        named = subprocess.run([interpreter, "-c", "import sys; print(sys.executable)"], capture_output=True,
                               text=True).stdout.strip()
        assert f" {named} cannot import it " in said
        assert said.endswith(f"the module was built for {sys.executable}, which has numpy: run it with that one")
