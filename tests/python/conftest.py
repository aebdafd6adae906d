"""The fixtures of the module's tests, made of what support.py gives."""

import os

import pytest

from support import Program


@pytest.fixture
def program(tmp_path):
    path = os.environ.get("ETHNOSIM_BINARY")
    if not path:
        pytest.fail("ETHNOSIM_BINARY names the program to compare with (ctest sets it)")
    return Program(path, tmp_path)


@pytest.fixture
def model_file(tmp_path):
    """Writes a constants file of the given bytes into the scratch folder; its path."""

    def write(content, name="New_Mod.cf"):
        path = tmp_path / name
        path.write_bytes(content if isinstance(content, bytes) else content.encode())
        return path

    return write
