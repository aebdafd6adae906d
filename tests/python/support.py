"""What the module's tests share: the bundled models, the program beside the module, and
its CSV read back into the columns that the module returns.

ctest runs the tests with PYTHONPATH naming the module's folder and ETHNOSIM_BINARY
naming the program, so that every result of the module is compared with the program's
own. The tests import this module by name; conftest.py makes its fixtures of it."""

import csv
import io
import math
import os
import pathlib
import subprocess

SOURCE_DIR = pathlib.Path(__file__).resolve().parents[2]
BUNDLED_MODEL = SOURCE_DIR / "data" / "New_Mod.cf"
FOUR_ETHNOSES = SOURCE_DIR / "data" / "examples" / "four-ethnoses" / "New_Mod.cf"


def read_csv_columns(text):
    """The CSV as {column: list of floats}, float() of each text (the program writes the
    shortest text that reads back as its double, so this is exact); an empty field is NaN."""
    rows = list(csv.reader(io.StringIO(text)))
    header, body = rows[0], rows[1:]
    return {name: [float(row[k]) if row[k] != "" else math.nan for row in body] for k, name in enumerate(header)}


def assert_same_columns(module_columns, program_columns):
    """The same columns in the same order, every value the same double (NaN where the CSV
    is empty)."""
    assert list(module_columns) == list(program_columns)
    for name, expected in program_columns.items():
        got = module_columns[name].tolist()
        assert len(got) == len(expected), name
        for row, (a, b) in enumerate(zip(got, expected)):
            same = (math.isnan(a) and math.isnan(b)) or (a == b and math.copysign(1, a) == math.copysign(1, b))
            assert same, f"{name} row {row}: module {a!r}, program {b!r}"


class Program:
    """The ethnosim program, started in a scratch folder."""

    def __init__(self, path, folder):
        self.path = path
        self.folder = folder

    def run(self, *arguments, env=None):
        environment = dict(os.environ)
        environment.pop("ETHNOSIM_LANES", None)
        environment.update(env or {})
        return subprocess.run([self.path, *map(str, arguments)], cwd=self.folder, capture_output=True,
                              text=True, env=environment, stdin=subprocess.DEVNULL, timeout=120)

    def output(self, model, *arguments, status=0):
        """The bytes of `--model MODEL --csv - ARGUMENTS` and its standard error, as text."""
        environment = dict(os.environ)
        environment.pop("ETHNOSIM_LANES", None)
        done = subprocess.run([self.path, "--model", str(model), "--csv", "-", *map(str, arguments)],
                              cwd=self.folder, capture_output=True, env=environment, stdin=subprocess.DEVNULL,
                              timeout=120)
        assert done.returncode == status, done.stderr.decode(errors="replace")
        return done.stdout, done.stderr.decode()

    def csv(self, model, *arguments, env=None, status=0):
        """The columns of `--model MODEL --csv - ARGUMENTS`, and its standard error."""
        done = self.run("--model", model, "--csv", "-", *arguments, env=env)
        assert done.returncode == status, done.stderr
        return read_csv_columns(done.stdout), done.stderr
