"""The module's long calls in an interpreter that goes on: Ctrl-C stops a sweep at once, a
batch that outgrows the memory raises MemoryError, and a sweep's messages are its own while
other threads write to standard error. Each case runs in an interpreter of its own, so that
a call that ends its process (as they once did) fails the case and no more."""

import json
import subprocess
import sys
import textwrap

import pytest

from support import BUNDLED_MODEL


def run_child(script, *arguments, timeout=120):
    """The script in a fresh interpreter (the module on its PYTHONPATH, as here): its status,
    its last line read as JSON, and its standard error."""
    done = subprocess.run([sys.executable, "-c", textwrap.dedent(script), str(BUNDLED_MODEL), *arguments],
                          capture_output=True, text=True, timeout=timeout, stdin=subprocess.DEVNULL)
    lines = done.stdout.splitlines()
    return done.returncode, json.loads(lines[-1]) if lines else None, done.stderr


# Calls that take many seconds to the end (a few hundred thousand runs).
LONG_CALLS = {
    "sweep": 'ethnosim.sweep(model, {"KPii[1]": numpy.linspace(1, 3, 300000)}, every=4000)',
    "sample": 'ethnosim.sample(model, {"KPii[1]": (1, 3)}, runs=300000, every=4000)',
    "sweep_csv": 'ethnosim.sweep_csv(model, "KPii[1]=1:3:300000", every=4000)',
    "sweep_csv of a sample": 'ethnosim.sweep_csv(model, samples="KPii[1]=1:3", runs=300000, every=4000)',
    "bands": 'ethnosim.bands(model, {"KPii[1]": (1, 3)}, runs=100000)',
    # 24 entries: a few thousand runs a point at a time, seconds before the search settles.
    "fit": 'ethnosim.fit(model, os.path.join(os.path.dirname(sys.argv[1]), "examples", "observations.csv"), '
           '{f"{key}[{e}]": (0, 0.02) for key in ("KPm", "KPo", "KPe", "KPp", "KPl", "KPc", "KMo", "KMl", "KOm", '
           '"KOt1", "KOt2", "KOc1") for e in (1, 2)}, max_evaluations=10**7)',
}

INTERRUPTED = """
    import json, os, signal, sys, threading, time
    import numpy
    import ethnosim

    model = ethnosim.read_model(sys.argv[1])
    sent = []

    def interrupt():
        sent.append(time.monotonic())
        os.kill(os.getpid(), signal.SIGINT)

    threading.Timer(0.5, interrupt).start()
    started = time.monotonic()
    try:
        {call}
        print(json.dumps({{"interrupted": False, "seconds": time.monotonic() - started}}))
    except KeyboardInterrupt:
        stopped = time.monotonic() - sent[0]
        small = ethnosim.sweep_csv(model, "KPii[1]=1:3:3", every=4000)
        print(json.dumps({{"interrupted": True, "stopped": stopped, "rows": small.count(b"\\n")}}))
"""


@pytest.mark.parametrize("call", LONG_CALLS.values(), ids=LONG_CALLS.keys())
def test_ctrl_c_stops_a_long_call_at_once_and_the_interpreter_goes_on(call):
    status, said, stderr = run_child(INTERRUPTED.format(call=call))
    assert status == 0, stderr
    assert said["interrupted"], f"the call ran to its end, {said['seconds']:.1f} s"
    # A bound far above the tenth of a second it takes, so that a busy machine does not fail it.
    assert said["stopped"] < 3, f"KeyboardInterrupt came {said['stopped']:.2f} s after the signal"
    assert said["rows"] == 1 + 3 * 3  # the header, and the rows of t = 0, 4000 steps and the end of each run


MEMORY_LIMITED = """
    import json, resource, sys
    import numpy
    import ethnosim

    model = ethnosim.read_model(sys.argv[1])

    def address_space_bytes():
        with open("/proc/self/status") as status:
            for line in status:
                if line.startswith("VmSize:"):
                    return int(line.split()[1]) * 1024

    # Room for the calls' threads and a few hundred megabytes: far from a million runs of
    # every row (gigabytes of columns, and more of text).
    limit = address_space_bytes() + 768 * 2**20
    resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
    try:
        {call}
        print(json.dumps({{"raised": None}}))
    except MemoryError as error:
        small = ethnosim.sweep_csv(model, "KPii[1]=1:3:3", every=4000)
        print(json.dumps({{"raised": str(error), "rows": small.count(b"\\n")}}))
"""

# A million runs with every row, whole or in a shard that still cannot fit.
HUGE_CALLS = {
    "sweep_csv": 'ethnosim.sweep_csv(model, "KPii[1]=1:3:1000000", jobs=2)',
    "sweep_csv of a shard": 'ethnosim.sweep_csv(model, "KPii[1]=1:3:1000000", shard=(2, 3), jobs=2)',
    "sweep": 'ethnosim.sweep(model, {"KPii[1]": numpy.linspace(1, 3, 1000000)}, jobs=2)',
}


@pytest.mark.parametrize("call", HUGE_CALLS.values(), ids=HUGE_CALLS.keys())
def test_a_batch_that_outgrows_the_memory_raises_memoryerror_and_the_interpreter_goes_on(call):
    status, said, stderr = run_child(MEMORY_LIMITED.format(call=call))
    assert status == 0, f"status {status}: {stderr}"
    assert said["raised"] is not None, "the batch was made"
    assert "fit in memory" in said["raised"] and "shard by shard" in said["raised"]
    assert said["rows"] == 1 + 3 * 3


OTHER_THREAD_WRITES = """
    import ctypes, json, sys, threading
    import ethnosim

    model = ethnosim.read_model(sys.argv[1])
    libc = ctypes.CDLL(None)
    libc.fputs.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
    libc.fflush.argtypes = [ctypes.c_void_p]
    done = threading.Event()
    lines = []

    def write_to_standard_error():
        # As a library's logging would: the C library's stderr as it is at each write.
        while not done.is_set():
            stream = ctypes.c_void_p.in_dll(libc, "stderr").value
            libc.fputs(b"another thread's line\\n", stream)
            libc.fflush(stream)
            lines.append(1)

    writer = threading.Thread(target=write_to_standard_error)
    writer.start()
    try:
        got = [ethnosim.sweep_csv(model, "KPii[1]=1:3:%d" % runs, every=200, jobs=2) for runs in (40, 80, 120)]
    finally:
        done.set()
        writer.join()
    print(json.dumps({"csv": [text.decode() for text in got], "lines": len(lines)}))
"""


def test_another_thread_writing_to_standard_error_leaves_a_sweep_as_it_is(program):
    status, said, stderr = run_child(OTHER_THREAD_WRITES)
    assert status == 0, stderr
    for runs, got in zip((40, 80, 120), said["csv"]):
        expected, _ = program.output(BUNDLED_MODEL, "--sweep", f"KPii[1]=1:3:{runs}", "--every", 200)
        assert got == expected.decode()
    # Every line the other thread wrote went where it was written, none into a sweep.
    assert said["lines"] > 0
    assert stderr.splitlines().count("another thread's line") == said["lines"]
