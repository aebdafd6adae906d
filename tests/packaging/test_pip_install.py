"""`pip install .` of the source tree, offline, with no build isolation, into a virtual
environment that sees the system's packages (Debian's pybind11, numpy, setuptools and
wheel): the module it installs runs as the build's does, and brings its type stubs."""

import os
import subprocess
import sys

import pytest

from conftest import SOURCE_DIR, run


def test_pip_installs_the_module_with_its_stubs(tmp_path, built_program):
    for module in ("venv", "ensurepip", "setuptools", "wheel"):
        if subprocess.run([sys.executable, "-c", f"import {module}"], capture_output=True).returncode != 0:
            pytest.skip(f"{sys.executable} has no {module} (tools/install-deps installs it)")
    environment = tmp_path / "env"
    run([sys.executable, "-m", "venv", "--system-site-packages", str(environment)])
    python = str(environment / "bin/python")
    # The build's jobs: the 2 processors that ctest gives this test.
    run([python, "-m", "pip", "install", "--no-build-isolation", "--no-index", "--no-cache-dir", "--quiet",
         str(SOURCE_DIR)], cwd=tmp_path, env={**os.environ, "CMAKE_BUILD_PARALLEL_LEVEL": "2"})
    site = run([python, "-c", "import sysconfig; print(sysconfig.get_path('platlib'))"]).stdout.strip()
    assert (tmp_path / site / "ethnosim-stubs/__init__.pyi").is_file()
    assert (tmp_path / site / "ethnosim-stubs/py.typed").is_file()
    # Imported from the environment, not from the build (no PYTHONPATH), it makes the
    # program's CSV.
    model = SOURCE_DIR / "data/New_Mod.cf"
    script = ("import sys, ethnosim\n"
              "assert ethnosim.__file__.startswith(sys.prefix), ethnosim.__file__\n"
              "sys.stdout.write(ethnosim.sweep_csv(ethnosim.read_model(sys.argv[1]), 'Nn=0.001:0.002:2',"
              " every=100).decode())\n")
    made = run([python, "-c", script, str(model)], cwd=tmp_path, env={"PATH": "/usr/bin:/bin"}).stdout
    expected = run([built_program, "--model", str(model), "--csv", "-", "--sweep", "Nn=0.001:0.002:2",
                    "--every", "100"], cwd=tmp_path).stdout
    assert made == expected
