"""tools/dask-sweep: the shards of a sweep as the tasks of a local Dask cluster, joined into
the bytes of the one-machine --sweep; and its refusals, made before any cluster starts."""

import os
import pathlib
import signal
import stat
import subprocess
import sys
import threading
import time

import pytest

from support import BUNDLED_MODEL, SOURCE_DIR

DASK_SWEEP = SOURCE_DIR / "tools" / "dask-sweep"
CLUSTER_TIMEOUT_S = 180  # a local cluster starts in seconds; this only keeps a hung one from holding the tests
SMALL_SWEEP = ["--sweep", "KPii[1]=1:2:3", "--every", 300]


def script_environment(pythonpath=None):
    environment = dict(os.environ, CI="true")
    environment.pop("ETHNOSIM_LANES", None)
    if pythonpath is not None:
        environment["PYTHONPATH"] = os.pathsep.join([str(pythonpath), environment.get("PYTHONPATH", "")])
    return environment


def dask_sweep(folder, *arguments, pythonpath=None, timeout=CLUSTER_TIMEOUT_S):
    return subprocess.run([sys.executable, str(DASK_SWEEP), *map(str, arguments)], cwd=folder, capture_output=True,
                          text=True, env=script_environment(pythonpath), stdin=subprocess.DEVNULL, timeout=timeout)


def temporaries(*folders):
    """The files a write in progress leaves beside its output."""
    return sorted(path.name for folder in folders for path in pathlib.Path(folder).iterdir() if path.name.endswith(".part"))


def test_two_local_workers_write_the_bytes_of_the_sweep_and_name_its_overflows(program, tmp_path):
    pytest.importorskip("distributed")
    # 12 runs in 5 shards of 2 or 3 runs; runs 7 to 12 overflow after a few steps.
    sweeps = ["--sweep", "KPp[1]=0:1e10:2", "--sweep", "KPii[1]=1:2:3", "--sweep", "Nn=0.001:0.002:2"]
    expected, stderr = program.output(BUNDLED_MODEL, *sweeps, "--every", 300, status=1)
    program_overflows = [line for line in stderr.splitlines() if line.startswith("Overflow at t = ")]
    assert len(program_overflows) == 6
    out = tmp_path / "sweep.csv"
    done = dask_sweep(tmp_path, "--workers", 2, "--shards", 5, "--jobs", 1, "--model", BUNDLED_MODEL, "--csv", out,
                      *sweeps, "--every", 300)
    assert done.returncode == 1, done.stderr
    assert done.stderr.splitlines() == program_overflows
    assert out.read_bytes() == expected
    assert sorted(path.name for path in tmp_path.iterdir()) == ["sweep.csv"]  # no temporary file left


@pytest.fixture
def fake_package(tmp_path):
    """A folder whose package `name` cannot be imported, to stand first on PYTHONPATH."""

    def make(name):
        folder = tmp_path / f"without-{name}"
        (folder / name).mkdir(parents=True)
        (folder / name / "__init__.py").write_text(f'raise ImportError("No module named {name!r}")\n')
        return folder

    return make


@pytest.mark.parametrize(
    "arguments, hidden, message",
    [
        (["--sweep", "Kpii=1:2:3"], None,
         "dask-sweep: --sweep Kpii=1:2:3: no constant 'Kpii' (keys are written as in New_Mod.cf, letter case "
         "included); did you mean KPii?"),
        (["--sweep", "KPii=1:2:3", "--shards", 4], None,
         "dask-sweep: --shards 4: the sweep makes 3 runs, and each shard takes one at least"),
        (["--sweep", "KPii=1:2:3", "--workers", 2, "--scheduler", "tcp://127.0.0.1:1"], None,
         "dask-sweep: argument --scheduler: not allowed with argument --workers (see dask-sweep --help)"),
        (["--sweep", "KPii=1:2:3", "--every", 0], None,
         "dask-sweep: argument --every: takes a whole number from 1 to 1000000, not '0' (see dask-sweep --help)"),
        (["--sweep", "KPii=1:2:3", "--every", "1" * 100], None,
         "dask-sweep: argument --every: takes a whole number from 1 to 1000000, not '" + "1" * 77 + "...' (see "
         "dask-sweep --help)"),
        (["--sweep", "KPii=1:2:3", "--scheduler", ""], None,
         "dask-sweep: --scheduler '': an address is written tcp://HOST:PORT"),
        (["--sweep", "KPii=1:2:3", "--scheduler", "bogus"], None,
         "dask-sweep: --scheduler 'bogus': an address is written tcp://HOST:PORT"),
        (["--sweep", "KPii=1:2:3", "--scheduler", "tcp://sched:port"], None,
         "dask-sweep: --scheduler 'tcp://sched:port': an address is written tcp://HOST:PORT"),
        (["--sweep", "KPii=1:2:3", "--scheduler", "tcp://127.0.0.1:1"], None,
         "dask-sweep: --scheduler 'tcp://127.0.0.1:1': no scheduler answers there (Connection refused)"),
        (["--sweep", "KPii=1:2:3", "--scheduler", "tcp://no-such-host.invalid:8786"], None,
         "dask-sweep: --scheduler 'tcp://no-such-host.invalid:8786': no such host"),
        (["--sweep", "KPii=1:2:3"], "distributed",
         f"dask-sweep: {sys.executable} cannot import Dask's distributed (No module named 'distributed'): install "
         "Debian's python3-distributed for /usr/bin/python3 (apt-get install python3-distributed, or "
         "tools/install-deps)"),
        (["--sweep", "KPii=1:2:3"], "ethnosim",
         f"dask-sweep: {sys.executable} cannot import the Python module ethnosim (No module named 'ethnosim'): build "
         "it (cmake --build "
         "build) and put its folder on PYTHONPATH (export PYTHONPATH=path/to/ethnosim/build/python), or install it "
         "(cmake --install build)"),
    ],
)
def test_a_refusal_is_one_line_with_status_1_and_leaves_no_output(tmp_path, fake_package, arguments, hidden, message):
    out = tmp_path / "sweep.csv"
    done = dask_sweep(tmp_path, "--model", BUNDLED_MODEL, "--csv", out, *arguments,
                      pythonpath=None if hidden is None else fake_package(hidden), timeout=60)
    assert (done.returncode, done.stderr) == (1, message + "\n")
    assert not out.exists()


def test_a_link_is_written_through_and_the_replaced_file_keeps_its_mode(program, tmp_path):
    pytest.importorskip("distributed")
    expected, _ = program.output(BUNDLED_MODEL, *SMALL_SWEEP)
    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir()
    target = elsewhere / "kept.csv"
    target.write_bytes(b"an older sweep\n")
    target.chmod(0o640)
    link = tmp_path / "sweep.csv"
    link.symlink_to(target)
    done = dask_sweep(tmp_path, "--workers", 1, "--jobs", 1, "--model", BUNDLED_MODEL, "--csv", link, *SMALL_SWEEP)
    assert done.returncode == 0, done.stderr
    assert link.is_symlink() and os.readlink(link) == str(target)
    assert target.read_bytes() == expected
    assert stat.S_IMODE(target.stat().st_mode) == 0o640
    assert temporaries(tmp_path, elsewhere) == []


def test_a_fifo_is_written_straight_into_and_stays_a_fifo(program, tmp_path):
    pytest.importorskip("distributed")
    expected, _ = program.output(BUNDLED_MODEL, *SMALL_SWEEP)
    fifo = tmp_path / "sweep.csv"
    os.mkfifo(fifo)
    received = []
    reader = threading.Thread(target=lambda: received.append(fifo.read_bytes()), daemon=True)
    reader.start()
    done = dask_sweep(tmp_path, "--workers", 1, "--jobs", 1, "--model", BUNDLED_MODEL, "--csv", fifo, *SMALL_SWEEP)
    reader.join(timeout=CLUSTER_TIMEOUT_S)
    assert done.returncode == 0, done.stderr
    assert received == [expected]
    assert stat.S_ISFIFO(fifo.lstat().st_mode)
    assert temporaries(tmp_path) == []


@pytest.mark.parametrize("ending, status, said", [
    (signal.SIGTERM, -signal.SIGTERM, ""),
    (signal.SIGHUP, -signal.SIGHUP, ""),
    (signal.SIGINT, -signal.SIGINT, "dask-sweep: interrupted\n"),
])
def test_a_signal_during_the_run_removes_the_temporary_and_ends_the_script_by_it(tmp_path, ending, status, said):
    pytest.importorskip("distributed")
    out = tmp_path / "sweep.csv"
    # Enough runs on one single-threaded worker that the shards are still being made when
    # the temporary beside OUT appears.
    arguments = ["--workers", 1, "--jobs", 1, "--shards", 2, "--model", BUNDLED_MODEL, "--csv", out,
                 "--sweep", "KPii[1]=1:3:1000", "--sweep", "Nn=0.001:0.002:300", "--every", 4000]
    script = subprocess.Popen([sys.executable, str(DASK_SWEEP), *map(str, arguments)], cwd=tmp_path,
                              env=script_environment(), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True)
    try:
        deadline = time.monotonic() + CLUSTER_TIMEOUT_S
        while not temporaries(tmp_path) and script.poll() is None and time.monotonic() < deadline:
            time.sleep(0.05)
        assert temporaries(tmp_path) != [], "no temporary appeared beside OUT"
        script.send_signal(ending)
        _, stderr = script.communicate(timeout=CLUSTER_TIMEOUT_S)
    finally:
        if script.poll() is None:
            script.kill()
            script.wait()
    assert (script.returncode, stderr) == (status, said)
    assert sorted(path.name for path in tmp_path.iterdir()) == []


@pytest.mark.parametrize("kind, reason", [
    ("fifo", "not a regular file (a FIFO, a device or a socket is not read)"),
    ("sparse", "16777217 bytes, more than the 16 MB a model file can be"),
    ("folder", "it is a folder, not a file"),
])
def test_a_model_that_is_no_regular_file_of_a_model_s_size_is_refused_at_once(tmp_path, kind, reason):
    model = tmp_path / "model"
    if kind == "fifo":
        os.mkfifo(model)
    elif kind == "sparse":
        with open(model, "wb") as file:
            file.truncate(16 * 1024 * 1024 + 1)
    else:
        model.mkdir()
    done = dask_sweep(tmp_path, "--model", "model", "--csv", "sweep.csv", *SMALL_SWEEP, timeout=60)
    assert (done.returncode, done.stderr) == (1, f"dask-sweep: --model model: {reason}\n")
    assert not (tmp_path / "sweep.csv").exists()


def test_an_interpreter_without_distributed_is_named_with_the_one_to_run_instead(tmp_path):
    if sys.executable != "/usr/bin/python3":
        pytest.skip("Debian's interpreter is the one to compare with")
    pytest.importorskip("distributed")
    # A virtual environment of Debian's interpreter without its packages: another python3
    # that lacks distributed, as the first python3 on a PATH may be.
    done = subprocess.run([sys.executable, "-m", "venv", "--without-pip", str(tmp_path / "bare")], capture_output=True)
    if done.returncode != 0:
        pytest.skip("no venv module to make another interpreter with")
    bare = tmp_path / "bare" / "bin" / "python3"
    arguments = ["--model", BUNDLED_MODEL, "--csv", "sweep.csv", *SMALL_SWEEP]
    done = subprocess.run([str(bare), str(DASK_SWEEP), *map(str, arguments)],
                          cwd=tmp_path, capture_output=True, text=True, env=script_environment(), timeout=60)
    assert (done.returncode, done.stderr) == (
        1, f"dask-sweep: {bare} cannot import Dask's distributed (No module named 'distributed'); /usr/bin/python3 has "
           f"it: run the script with that one (/usr/bin/python3 {DASK_SWEEP} ...)\n")
