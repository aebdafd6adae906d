"""The web build under Node (tools/ethnosim-wasm) against the native program: the same
CSV bytes for seeded random designs, the same pixels for key scripts' pictures, the
parts this build lacks said as such, and each .wasm within 1.5 MB."""

import os
import subprocess
from pathlib import Path

import pytest

from png_pixels import read_pixels, read_rgb
from sampled_designs import BUNDLED, DESIGNS, ROOT, design


def native(args, cwd):
    return subprocess.run([os.environ["ETHNOSIM_BINARY"], *args], cwd=cwd, capture_output=True, timeout=300)


def wasm(args, cwd):
    return subprocess.run([str(ROOT / "tools" / "ethnosim-wasm"), *args], cwd=cwd, capture_output=True, timeout=300)


@pytest.mark.parametrize("case", range(len(DESIGNS)))
def test_sampled_designs_write_the_same_csv_bytes(case, tmp_path):
    args, runs, overflows = design(case)
    (tmp_path / "n").mkdir()
    (tmp_path / "w").mkdir()
    expected, got = native(args, tmp_path / "n"), wasm(args, tmp_path / "w")
    assert (expected.returncode, b"Overflow at t = " in expected.stderr) == (int(overflows), overflows), expected.stderr
    assert (got.returncode, got.stderr) == (expected.returncode, expected.stderr)
    native_csv = (tmp_path / "n" / "out.csv").read_bytes()
    assert native_csv.count(b"\n") > runs
    assert (tmp_path / "w" / "out.csv").read_bytes() == native_csv


def test_an_overflowing_run_ends_alike(tmp_path):
    # One run with a passionarian growth so large that it overflows within its span.
    args = ["--model", str(BUNDLED), "--csv", "-", "--set", "KPm=400 400", "--time-scale", "3000"]
    expected, got = native(args, tmp_path), wasm(args, tmp_path)
    assert b"Overflow at t = " in expected.stderr
    assert (got.returncode, got.stdout, got.stderr) == (expected.returncode, expected.stdout, expected.stderr)


OBSERVED = ["--data", str(ROOT / "data" / "examples" / "observations.csv")]
# (arguments, key script); M in the Constants window makes the chain of the marked entry
# and its bands, which the web build has.
SCRIPTS = [
    ([], "F2 shot:s.png F10"),
    ([], "F3 shot:s.png F10"),
    ([], "F1 shot:s.png F10"),
    ([], "F2 Right Right Right shot:s.png F10"),
    (OBSERVED, "F2 F11 U Enter M shot:s.png F10"),
]


def in_both_folders(tmp_path):
    for folder in ("n", "w"):
        (tmp_path / folder).mkdir()
        (tmp_path / folder / "New_Mod.cf").write_bytes(BUNDLED.read_bytes())
    return tmp_path / "n", tmp_path / "w"


@pytest.mark.parametrize("extra, script", SCRIPTS)
def test_key_script_pictures_show_the_same_pixels(extra, script, tmp_path):
    native_folder, wasm_folder = in_both_folders(tmp_path)
    args = [*extra, "--headless", "--keys", script]
    expected, got = native(args, native_folder), wasm(args, wasm_folder)
    assert (got.returncode, expected.returncode) == (0, 0), got.stderr
    assert read_rgb(wasm_folder / "s.png") == read_rgb(native_folder / "s.png")


# F8's page as the page's program prints it (--printer printed.png): a plot, and one with
# a pinned run and its label.
@pytest.mark.parametrize("script", ["F2 F8 Enter F10", "F2 F12 F3 F8 Enter F10"])
def test_printed_pages_show_the_same_dots(script, tmp_path):
    native_folder, wasm_folder = in_both_folders(tmp_path)
    args = ["--printer", "printed.png", "--headless", "--keys", script]
    expected, got = native(args, native_folder), wasm(args, wasm_folder)
    assert (got.returncode, expected.returncode) == (0, 0), got.stderr
    page = read_pixels(native_folder / "printed.png", "one bit")
    assert page[:2] == (944, 1559) and len({byte for row in page[2] for byte in row}) > 1
    assert read_pixels(wasm_folder / "printed.png", "one bit") == page


def test_f_in_the_constants_window_says_the_web_build_has_no_fit(tmp_path):
    # With observations and a marked entry F would fit: here the program goes on, and the
    # window's message lines (x 434..626, y 256..298 of the screen) say that there is no
    # fit where the native picture of the same window without F shows the window's keys.
    native_folder, wasm_folder = in_both_folders(tmp_path)
    expected = native([*OBSERVED, "--headless", "--keys", "F2 F11 U Enter shot:s.png F10"], native_folder)
    got = wasm([*OBSERVED, "--headless", "--keys", "F2 F11 U Enter F shot:s.png Esc F10"], wasm_folder)
    assert (got.returncode, expected.returncode) == (0, 0), got.stderr
    width, _, shown = read_rgb(wasm_folder / "s.png")
    _, _, without = read_rgb(native_folder / "s.png")
    differing = [(x, y) for y, (a, b) in enumerate(zip(shown, without)) for x in range(width)
                 if a[3 * x:3 * x + 3] != b[3 * x:3 * x + 3]]
    assert differing
    assert all(434 <= x <= 626 and 256 <= y <= 298 for x, y in differing)


@pytest.mark.parametrize(
    "args, missing",
    [
        (["--csv", "-", "--runs", "32", "--sample", "KPii[1]=0.5:1.5", "--sobol", "end(P1)"], b"--sobol"),
        (["--fit", "--free", "KPii[1]=0.5:1.5", *OBSERVED], b"a fit"),
        (["--fit", "--free", "KPii[1]=0.5:1.5", "--mcmc", "20", *OBSERVED], b"a fit"),
    ],
)
def test_what_the_web_build_lacks_it_says(args, missing, tmp_path):
    got = wasm(["--model", str(BUNDLED), *args], tmp_path)
    assert got.returncode == 1
    assert missing in got.stderr and b"the web build lacks" in got.stderr


# Each program of the web build loads whole before it starts: its .wasm is kept within
# 1.5 MB (the one of one thread is the largest, by ASYNCIFY's kept stacks).
@pytest.mark.parametrize("name", ["ethnosim-node.wasm", "page/ethnosim.wasm", "page/ethnosim-single.wasm"])
def test_each_wasm_is_at_most_one_and_a_half_megabytes(name):
    size = (Path(os.environ["ETHNOSIM_WEB_BUILD"]) / name).stat().st_size
    assert size <= 1_500_000, f"{name} is {size} bytes"
