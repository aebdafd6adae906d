"""Times the Python module for ./benchmark: one run through ethnosim.run (the bundled
model, two ethnoses, every row, the arrays made) by turns with the same run in C++
(BM_BundledModelRun of ethnosim_bench), and a sweep of 10,000 runs through
ethnosim.sweep beside the --sweep process of the same runs on the same jobs (one per
core), each with --every 4000. Prints one line a figure, "name<TAB>median ms".

    python_bench.py BUILD_DIR SOURCE_DIR   (the module is in BUILD_DIR/python)
"""

import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import timeit

build, source = (pathlib.Path(argument).resolve() for argument in sys.argv[1:3])
sys.path.insert(0, str(build / "python"))
import ethnosim  # noqa: E402

import numpy  # noqa: E402

BUNDLED_MODEL = source / "data" / "New_Mod.cf"
SWEEP_RUNS = 10_000
SWEEP_VALUES = numpy.linspace(0.5, 1.5, SWEEP_RUNS)  # as --sweep KPii[1]=0.5:1.5:10000


def median_ms(call, number, repeat):
    """The median of `repeat` timings of `number` calls, per call, in milliseconds."""
    call()  # warm: the first call loads numpy's and the module's code
    return statistics.median(timeit.repeat(call, number=number, repeat=repeat)) / number * 1e3


def bench_ms(name, repetitions):
    """The median of a Google Benchmark of ethnosim_bench, in milliseconds."""
    done = subprocess.run([str(build / "ethnosim_bench"), f"--benchmark_filter=^{name}$",
                           f"--benchmark_repetitions={repetitions}", "--benchmark_min_time=0.05",
                           "--benchmark_report_aggregates_only=true", "--benchmark_format=csv"],
                          check=True, capture_output=True, text=True)
    for line in done.stdout.splitlines():
        fields = line.replace('"', "").split(",")
        if fields[0] == f"{name}_median":
            return float(fields[2]) * {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[fields[4]]
    raise SystemExit(f"python_bench: {name} did not run")


# The run through the module and the same run in C++ (bench/python_run_bench.cpp), timed
# by turns, so that a machine that slows down for a while slows both alike.
model = ethnosim.read_model(BUNDLED_MODEL)
module_runs, cxx_runs = [], []
for turn in range(7):
    module_runs.append(median_ms(lambda: ethnosim.run(model), 20, 5))
    cxx_runs.append(bench_ms("BM_BundledModelRun", 5))
print(f"python_run\t{statistics.median(module_runs):.4f}")
print(f"cxx_run\t{statistics.median(cxx_runs):.4f}")
print(f"python_sweep\t{median_ms(lambda: ethnosim.sweep(model, {'KPii[1]': SWEEP_VALUES}, every=4000), 1, 7):.4f}")

# The same sweep as a process, in a folder of its own, into a file as ./benchmark times it.
folder = tempfile.mkdtemp(prefix="ethnosim-python-bench-")
try:
    shutil.copy(BUNDLED_MODEL, folder)
    environment = {k: v for k, v in os.environ.items() if k != "ETHNOSIM_LANES"}
    command = [str(build / "ethnosim"), "--csv", "sweep.csv", "--every", "4000", "--sweep", "KPii[1]=0.5:1.5:10000"]
    process = lambda: subprocess.run(command, cwd=folder, env=environment, check=True,  # noqa: E731
                                     stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    print(f"program_sweep\t{median_ms(process, 1, 7):.4f}")
finally:
    shutil.rmtree(folder)
