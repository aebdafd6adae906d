"""The manual page and the type stubs, against what they describe: every option of
`ethnosim --help` is in the manual page, which man reads without a warning; the stubs
name every function, class and constant of the module, as mypy's stubtest finds them, and
mypy takes a script that uses the module through them and refuses a wrong use."""

import os
import re
import shutil
import subprocess
import sys

import pytest

from conftest import SOURCE_DIR, read, run

MANUAL = SOURCE_DIR / "man/ethnosim.1"


def test_the_manual_page_names_every_option_and_the_version(built_program):
    manual = read(MANUAL).decode()
    usage = run([built_program, "--help"]).stdout
    options = set(re.findall(r"^  (--[a-z-]+)", usage, re.MULTILINE))
    assert len(options) > 10, usage
    for option in sorted(options):
        assert option.replace("-", r"\-") in manual, f"{option} is not in {MANUAL}"
    version = run([built_program, "--version"]).stdout.split()[1]
    assert f'"ethnosim {version}"' in manual.splitlines()[0], "the manual page's heading names another version"


def test_the_manual_page_reads_without_warnings(tmp_path):
    if shutil.which("groff") is None:
        pytest.skip("groff is not installed (tools/install-deps installs groff-base)")
    done = subprocess.run(["groff", "-man", "-ww", "-z", str(MANUAL)], capture_output=True, text=True,
                          stdin=subprocess.DEVNULL)
    assert done.returncode == 0 and done.stderr == "", done.stderr


def have_mypy():
    if subprocess.run([sys.executable, "-c", "import mypy.stubtest"], capture_output=True).returncode != 0:
        pytest.skip(f"{sys.executable} has no mypy (tools/install-deps installs python3-mypy)")


def test_the_stubs_match_the_module(tmp_path):
    have_mypy()
    # The module's metaclass is pybind11's own, which has no stub; a FitResult is made by
    # fit() alone (the __init__ that pybind11 gives it raises).
    allowlist = tmp_path / "allowlist.txt"
    allowlist.write_text("ethnosim.Model\nethnosim.FitResult\nethnosim.FitResult.__init__\n")
    done = subprocess.run([sys.executable, "-m", "mypy.stubtest", "ethnosim", "--allowlist", str(allowlist)],
                          cwd=tmp_path, capture_output=True, text=True, stdin=subprocess.DEVNULL,
                          env=stub_environment(tmp_path))
    assert done.returncode == 0, done.stdout + done.stderr


def stub_environment(tmp_path):
    """PYTHONPATH: the built module (ctest's); MYPYPATH: the stubs as a stub package."""
    stubs = tmp_path / "stubs"
    (stubs / "ethnosim").mkdir(parents=True, exist_ok=True)
    shutil.copyfile(SOURCE_DIR / "python/ethnosim.pyi", stubs / "ethnosim/__init__.pyi")
    return {**os.environ, "MYPYPATH": str(stubs), "MYPY_CACHE_DIR": str(tmp_path / "cache")}


def test_mypy_checks_a_script_through_the_stubs(tmp_path):
    have_mypy()
    script = tmp_path / "uses.py"
    script.write_text(
        "import numpy as np\n"
        "import ethnosim\n"
        "model = ethnosim.read_model('New_Mod.cf')\n"
        "model.set('KPii', [2.5, 1])\n"
        "curves = ethnosim.run(model, time_scale=1200, every=40)\n"
        "peak: np.float64 = curves['P1'].max()\n"
        "grid = ethnosim.sweep(model, {'KPii[1]': [1, 2, 3]}, jobs=2, shard=(1, 2))\n"
        "text: bytes = ethnosim.sweep_csv(model, 'KPii[1]=1:3:3', shard=(1, 2), runs=None)\n"
        "count: int = ethnosim.sweep_runs(model, ['KPii[1]=1:3:3'])\n"
        "limit: int = ethnosim.LIMITS['runs']\n"
        "try:\n"
        "    ethnosim.run(model)\n"
        "except ethnosim.RunOverflow as overflow:\n"
        "    when: float = overflow.time\n")
    wrong = tmp_path / "wrong.py"
    wrong.write_text("import ethnosim\n"
                     "count: str = ethnosim.sweep_runs(ethnosim.Model())\n"
                     "ethnosim.run(ethnosim.Model(), time_scal=10)\n")
    command = [sys.executable, "-m", "mypy", "--strict", "--no-error-summary"]
    good = subprocess.run(command + [str(script)], capture_output=True, text=True, env=stub_environment(tmp_path),
                          stdin=subprocess.DEVNULL)
    assert good.returncode == 0, good.stdout + good.stderr
    bad = subprocess.run(command + [str(wrong)], capture_output=True, text=True, env=stub_environment(tmp_path),
                         stdin=subprocess.DEVNULL)
    assert bad.returncode == 1
    assert "wrong.py:2: error: Incompatible types" in bad.stdout and "wrong.py:3: error" in bad.stdout, bad.stdout
