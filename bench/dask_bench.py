"""Times tools/dask-sweep for ./benchmark: a sweep of 10,000 runs of the bundled model with
--every 4000 on a local Dask cluster of 1 worker and of 4 workers, each worker one thread
and each task one job (--jobs 1), so that the speed-up is what the workers add. Both
clusters are started first and kept; the sweeps on them are timed by turns, from the
submission of the shards (the script's default: 4 per worker thread) to the last byte
written into the file, and every output is checked against the --sweep process's bytes.
The whole script, its cluster's start included, is timed too, by turns, fewer times.
Prints one line a figure, "name<TAB>median ms"; a line "load<TAB>..." tells the machine's
load averages before and after.

    dask_bench.py BUILD_DIR SOURCE_DIR   (the module is in BUILD_DIR/python)
"""

import importlib.machinery
import importlib.util
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import cloudpickle
import distributed

SWEEP = ["--sweep", "KPii[1]=0.5:1.5:10000", "--every", "4000"]
WORKERS = (1, 4)
TURNS = 9
WHOLE_TURNS = 3


def main():
    # The local clusters' worker processes start this file anew (as __mp_main__): all
    # the work is here, and runs only in the main program.
    build, source = (pathlib.Path(argument).resolve() for argument in sys.argv[1:3])
    module_folder = build / "python"
    sys.path.insert(0, str(module_folder))
    os.environ["PYTHONPATH"] = os.pathsep.join([str(module_folder), os.environ.get("PYTHONPATH", "")])
    os.environ.pop("ETHNOSIM_LANES", None)

    import ethnosim

    TOOL = source / "tools" / "dask-sweep"
    BUNDLED_MODEL = source / "data" / "New_Mod.cf"

    # The script as a module; its task function is sent to the workers by value, as the
    # script's own is when it runs as the main program.
    loader = importlib.machinery.SourceFileLoader("dask_sweep", str(TOOL))
    tool = importlib.util.module_from_spec(importlib.util.spec_from_loader("dask_sweep", loader))
    sys.modules["dask_sweep"] = tool
    loader.exec_module(tool)
    cloudpickle.register_pickle_by_value(tool)

    folder = pathlib.Path(tempfile.mkdtemp(prefix="ethnosim-dask-bench-"))
    try:
        shutil.copy(BUNDLED_MODEL, folder / "New_Mod.cf")
        expected = subprocess.run([str(build / "ethnosim"), "--csv", "-", *SWEEP], cwd=folder, check=True,
                                  capture_output=True, stdin=subprocess.DEVNULL).stdout
        arguments = tool.read_arguments(["--model", str(BUNDLED_MODEL), "--csv", str(folder / "out.csv"), *SWEEP])
        model_bytes = BUNDLED_MODEL.read_bytes()
        load_before = os.getloadavg()

        clusters, clients = {}, {}
        for workers in WORKERS:
            clusters[workers] = tool.local_cluster(distributed, ethnosim, workers, 1, str(folder))
            clients[workers] = distributed.Client(clusters[workers])

        def sweep_ms(workers):
            client = clients[workers]
            shards = tool.SHARDS_PER_THREAD * workers
            start = time.perf_counter()
            with open(arguments.csv, "wb") as output:
                overflows = tool.write_shards(client, model_bytes, ethnosim.__version__, arguments, shards, 1, output)
            elapsed = time.perf_counter() - start
            if overflows or pathlib.Path(arguments.csv).read_bytes() != expected:
                raise SystemExit(f"dask_bench: the sweep on {workers} workers differs from --sweep")
            return elapsed * 1e3

        for workers in WORKERS:
            sweep_ms(workers)  # warm: the workers import the module and take the task's code
        times = {workers: [] for workers in WORKERS}
        for turn in range(TURNS):
            for workers in WORKERS:
                times[workers].append(sweep_ms(workers))
        for workers in WORKERS:
            clients[workers].close()
            clusters[workers].close()

        # The whole script as a user runs it: the cluster's start, the sweep, the file renamed.
        def whole_ms(workers):
            out = folder / f"whole-{workers}.csv"
            start = time.perf_counter()
            subprocess.run([sys.executable, str(TOOL), "--workers", str(workers), "--jobs", "1", "--model",
                            str(BUNDLED_MODEL), "--csv", str(out), *SWEEP], check=True, stdin=subprocess.DEVNULL)
            elapsed = time.perf_counter() - start
            if out.read_bytes() != expected:
                raise SystemExit(f"dask_bench: the script on {workers} workers differs from --sweep")
            return elapsed * 1e3

        whole = {workers: [] for workers in WORKERS}
        for turn in range(WHOLE_TURNS):
            for workers in WORKERS:
                whole[workers].append(whole_ms(workers))
        load_after = os.getloadavg()
    finally:
        shutil.rmtree(folder)

    for workers in WORKERS:
        print(f"dask_sweep_{workers}\t{statistics.median(times[workers]):.4f}")
    for workers in WORKERS:
        print(f"dask_script_{workers}\t{statistics.median(whole[workers]):.4f}")
    print("load\t" + " ".join(f"{value:.2f}" for value in load_before) + " / " +
          " ".join(f"{value:.2f}" for value in load_after))


if __name__ == "__main__":
    main()
