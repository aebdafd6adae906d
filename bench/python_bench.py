"""Times the Python module for ./benchmark: one run through ethnosim.run (the bundled
model, two ethnoses, every row, the arrays made) by turns with the same run in C++
(BM_BundledModelRun of ethnosim_bench), and a sweep of 10,000 runs through
ethnosim.sweep beside the --sweep process of the same runs on the same jobs (one per
core), each with --every 4000; and the evaluations per second of a --fit process of 3
entries to 100 observations (those of bench/fit_fixture.h, made here from a run the same
way) by turns with the same fit driven by scipy.optimize (Nelder-Mead in the unit box)
over ethnosim.run and the payoff computed with numpy. Prints one line a figure,
"name<TAB>median ms" (a rate: "name<TAB>median<TAB>lowest<TAB>highest").

    python_bench.py BUILD_DIR SOURCE_DIR   (the module is in BUILD_DIR/python)
"""

import json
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
import scipy.optimize  # noqa: E402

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

# The fit: 100 observations of P1, S1, P2, S2 at every 40th step of a run with KPm[1] and
# KPo[1] up by 20 %, KPm[2] down by 10 %; the entries fitted in their boxes from the model.
FREE = {"KPm[1]": (0.003, 0.009), "KPo[1]": (0.002, 0.006), "KPm[2]": (0.005, 0.02)}
MOVED = {"KPm[1]": 1.2, "KPo[1]": 1.2, "KPm[2]": 0.9}
COLUMNS = ["P1", "S1", "P2", "S2"]
FIT_ROUNDS = 5


def with_values(base, values):
    """A copy of the model with {"KPm[1]": value, ...} set."""
    changed = base.copy()
    for entry, value in values.items():
        key, ethnos = entry.rstrip("]").split("[")
        vector = numpy.array(changed[key])
        vector[int(ethnos) - 1] = value
        changed.set(key, vector)
    return changed


truth = with_values(model, {entry: model[entry.split("[")[0]][int(entry[-2]) - 1] * factor
                            for entry, factor in MOVED.items()})
rows = ethnosim.run(truth, every=40)
kept = (rows["t"] > 0) & (rows["t"] <= 1200)
observed = {name: rows[name][kept] for name in ["t", *COLUMNS]}
weights = {name: 1 / numpy.var(observed[name]) for name in COLUMNS}
names = list(FREE)
low = numpy.array([FREE[name][0] for name in names])
width = numpy.array([FREE[name][1] - FREE[name][0] for name in names])


def python_payoff(unit):
    """The payoff of the point of the unit box: a run through ethnosim.run, np.interp at
    the observations' times, each column weighed by 1 / its variance."""
    run = ethnosim.run(with_values(model, dict(zip(names, low + width * numpy.clip(unit, 0, 1)))))
    return sum(float(numpy.sum(weights[name] * (numpy.interp(observed["t"], run["t"], run[name]) -
                                                 observed[name]) ** 2)) for name in COLUMNS)


start = (numpy.array([model[name.split("[")[0]][int(name[-2]) - 1] for name in names]) - low) / width
folder = tempfile.mkdtemp(prefix="ethnosim-fit-bench-")
try:
    with open(os.path.join(folder, "obs.csv"), "w") as file:
        file.write("t," + ",".join(COLUMNS) + "\n")
        for row in range(len(observed["t"])):
            file.write(",".join(repr(float(observed[name][row])) for name in ["t", *COLUMNS]) + "\n")
    shutil.copy(BUNDLED_MODEL, folder)
    command = [str(build / "ethnosim"), "--fit", "--data", "obs.csv", "--manifest", "fit.json"]
    for name, (a, b) in FREE.items():
        command += ["--free", f"{name}={a!r}:{b!r}"]
    program_rates, python_rates = [], []
    for turn in range(FIT_ROUNDS):
        began = timeit.default_timer()
        subprocess.run(command, cwd=folder, env=environment, check=True, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL)
        seconds = timeit.default_timer() - began
        with open(os.path.join(folder, "fit.json")) as manifest:
            evaluations = json.load(manifest)["fit"]["evaluations"]
        program_rates.append(evaluations / seconds)
        began = timeit.default_timer()
        best = scipy.optimize.minimize(python_payoff, start, method="Nelder-Mead", bounds=[(0, 1)] * len(names),
                                       options={"xatol": 1e-10, "fatol": 1e-14, "maxfev": 400})
        python_rates.append(best.nfev / (timeit.default_timer() - began))
    for name, rates in (("fit_program_per_s", program_rates), ("fit_python_per_s", python_rates)):
        print(f"{name}\t{statistics.median(rates):.1f}\t{min(rates):.1f}\t{max(rates):.1f}")
    ratios = [a / b for a, b in zip(program_rates, python_rates)]
    print(f"fit_ratio\t{statistics.median(ratios):.2f}\t{min(ratios):.2f}\t{max(ratios):.2f}")
finally:
    shutil.rmtree(folder)
