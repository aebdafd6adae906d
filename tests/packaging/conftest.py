"""What the packaging tests share: the build they package, from the environment that
ctest sets (ETHNOSIM_BUILD_DIR, ETHNOSIM_BINARY), and the checked reading of the scripts."""

import os
import pathlib
import subprocess
import sys

import pytest

SOURCE_DIR = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(SOURCE_DIR / "tools"))
from script_files import read_within  # noqa: E402

OUTPUT_LIMIT = 64 << 20  # far past any CSV or picture these tests make


def read(path):
    """The bytes of a file a test made, read as the scripts read files."""
    return read_within(path, OUTPUT_LIMIT, "a test's output")


def run(command, **options):
    """Runs a command with no input; its output as text, the test failing with its errors
    when it fails."""
    done = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, text=True, **options)
    assert done.returncode == 0, f"{command} ended with {done.returncode}:\n{done.stdout}\n{done.stderr}"
    return done


@pytest.fixture(scope="session")
def build_dir():
    path = os.environ.get("ETHNOSIM_BUILD_DIR")
    if not path:
        pytest.fail("ETHNOSIM_BUILD_DIR names the build to package (ctest sets it)")
    return pathlib.Path(path)


@pytest.fixture(scope="session")
def built_program():
    path = os.environ.get("ETHNOSIM_BINARY")
    if not path:
        pytest.fail("ETHNOSIM_BINARY names the program of the build (ctest sets it)")
    return path
