"""ethnosim.sweep_csv and ethnosim.sweep_runs: the bytes that --csv - writes for a sweep, a
sample or a design file, whole or shard by shard, and the program's own refusals."""

import warnings

import pytest

import ethnosim
from support import BUNDLED_MODEL, FOUR_ETHNOSES

DESIGN_POINTS = 'KPm[2],"KPw[1,2]"\n0.001,0\n0.002,0.005\n0.003,0.01\n'


def program_options(sweeps=(), shard=None, time_scale=None, every=None, jobs=None, samples=(), runs=None, seed=None,
                    lhs=False, design=None):
    """The command line's options for the same arguments as sweep_csv's."""
    options = []
    for text in [sweeps] if isinstance(sweeps, str) else sweeps:
        options += ["--sweep", text]
    for text in samples:
        options += ["--sample", text]
    named = {"--runs": runs, "--seed": seed, "--design": design, "--time-scale": time_scale, "--every": every,
             "--jobs": jobs, "--shard": None if shard is None else "%d/%d" % tuple(shard)}
    for option, value in named.items():
        if value is not None:
            options += [option, value]
    return options + (["--lhs"] if lhs else [])


# Batches of every kind, with rows of varied length (--every, --time-scale), jobs and lanes.
BATCHES = [
    ("grid", BUNDLED_MODEL, dict(sweeps=["KPii[1]=1:3:9", "KPw[1,2]=0:0.01:3"], every=40), None),
    ("one text, every row", BUNDLED_MODEL, dict(sweeps="Nn=0.001:0.004:3", jobs=1), None),
    ("four ethnoses", FOUR_ETHNOSES, dict(sweeps=["KPii=1:2:2", "Nn=0.001:0.003:5"], time_scale=700, every=333,
                                          jobs=3), "portable"),
    ("scalar step", BUNDLED_MODEL, dict(sweeps=["KPm[2]=0.001:0.004:11"], every=250, jobs=2), "scalar"),
    ("uniform sample", BUNDLED_MODEL, dict(samples=["KPii[1]=1:3", "KPw[2,1]=0:0.02"], runs=13, seed=7,
                                           every=400), None),
    ("latin hypercube", FOUR_ETHNOSES, dict(samples=["KPii[3]=0.5:2"], runs=10, lhs=True, every=1000), None),
    ("design file", BUNDLED_MODEL, dict(design="points.csv", every=100), None),
]


@pytest.mark.parametrize("model, arguments, lanes", [case[1:] for case in BATCHES], ids=[case[0] for case in BATCHES])
def test_sweep_csv_gives_the_bytes_of_the_program_whole_and_shard_by_shard(program, monkeypatch, tmp_path, model,
                                                                           arguments, lanes):
    (tmp_path / "points.csv").write_text(DESIGN_POINTS)
    monkeypatch.chdir(tmp_path)  # the design file is named relative to the working folder, as for the program
    whole, _ = program.output(model, *program_options(**arguments))
    if lanes is not None:
        monkeypatch.setenv("ETHNOSIM_LANES", lanes)
    read = ethnosim.read_model(model)
    assert ethnosim.sweep_csv(read, **arguments) == whole

    runs = ethnosim.sweep_runs(read, arguments.get("sweeps", ()), samples=arguments.get("samples", ()),
                               runs=arguments.get("runs"), seed=arguments.get("seed"), lhs=arguments.get("lhs", False),
                               design=arguments.get("design"))
    assert whole.count(b"\n") > runs  # every run has rows after the header
    shards = 3
    pieces = []
    for k in range(1, shards + 1):
        piece = ethnosim.sweep_csv(read, shard=(k, shards), **arguments)
        shard_bytes, _ = program.output(model, *program_options(shard=(k, shards), **arguments))
        assert piece == shard_bytes, f"shard {k}/{shards}"
        pieces.append(piece)
    assert b"".join(pieces) == whole
    assert pieces[1].splitlines()[0] != whole.splitlines()[0]  # the header in shard 1 alone


def test_an_overflow_is_a_warning_naming_the_run_in_the_whole_batch(program):
    # Runs 4 to 6 overflow after a few steps: shard 2/2 holds runs 4 to 6.
    sweeps = ["KPp[1]=0:1e10:2", "KPii[1]=1:2:3"]
    expected, stderr = program.output(BUNDLED_MODEL, *program_options(sweeps, shard=(2, 2), every=100), status=1)
    program_overflows = [line for line in stderr.splitlines() if line.startswith("Overflow at t = ")]
    assert [line.rsplit(" ", 1)[1] for line in program_overflows] == ["4", "5", "6"]
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        got = ethnosim.sweep_csv(ethnosim.read_model(BUNDLED_MODEL), sweeps, shard="2/2", every=100)
    assert [warning.category for warning in caught] == [ethnosim.RunOverflowWarning] * 3
    assert [str(warning.message) for warning in caught] == program_overflows
    assert got == expected


def test_calls_from_threads_at_once_each_give_their_own_bytes(program):
    from concurrent.futures import ThreadPoolExecutor

    model = ethnosim.read_model(BUNDLED_MODEL)
    grids = [[f"KPii[1]=1:{k}:7"] for k in range(2, 8)]
    expected = [program.output(BUNDLED_MODEL, *program_options(grid, every=200))[0] for grid in grids]
    with ThreadPoolExecutor(max_workers=len(grids)) as pool:
        got = list(pool.map(lambda grid: ethnosim.sweep_csv(model, grid, every=200, jobs=2), grids))
    assert got == expected


@pytest.mark.parametrize(
    "model, arguments",
    [
        (BUNDLED_MODEL, dict(sweeps="Kpii[1]=1:3:3")),
        (BUNDLED_MODEL, dict(sweeps="KPii[3]=1:3:3")),
        (BUNDLED_MODEL, dict(sweeps="KPii[1]=1:3:0")),
        (BUNDLED_MODEL, dict(sweeps=["KPii=1:2:2", "KPii[1]=0:1:2"])),
        (BUNDLED_MODEL, dict(sweeps=["KPii=1:2:1000", "Nn=0:1:1001"])),
        (BUNDLED_MODEL, dict(sweeps="KPii=1:2:3", shard=(3, 2))),
        (BUNDLED_MODEL, dict(sweeps="KPii=1:2:3", shard=(1, 4))),
        (BUNDLED_MODEL, dict(sweeps="KPii=1:2:3", samples=["Nn=0:1"], runs=3)),
        (BUNDLED_MODEL, dict(samples=["Nn=0:1"])),
        (BUNDLED_MODEL, dict(sweeps="KPii=1:2:3", seed=4)),
        (BUNDLED_MODEL, dict(samples=["Nn=0:1"], runs=3, seed=-1)),
        (FOUR_ETHNOSES, dict(design="missing.csv")),
        (BUNDLED_MODEL, dict(design="bad.csv")),
    ],
)
def test_options_that_do_not_fit_raise_valueerror_with_the_program_s_message(program, monkeypatch, tmp_path, model,
                                                                            arguments):
    (tmp_path / "bad.csv").write_text("KPm[2]\n0.001\nx\n")
    monkeypatch.chdir(tmp_path)
    _, stderr = program.output(model, *program_options(**arguments), status=1)
    with pytest.raises(ValueError) as raised:
        ethnosim.sweep_csv(ethnosim.read_model(model), **arguments)
    # The program's first line; a refused command line adds the usage line.
    assert "ethnosim: " + str(raised.value) == stderr.splitlines()[0]


@pytest.mark.parametrize(
    "arguments, error",
    [
        (dict(), ValueError),
        (dict(sweeps=[1]), TypeError),
        (dict(sweeps="Nn=0:1:3", shard=(1,)), TypeError),
        (dict(sweeps="Nn=0:1:3", shard=(1.0, 2)), TypeError),
        (dict(sweeps="Nn=0:1:3", every=0), ValueError),
        (dict(sweeps="Nn=0:1:3", time_scale=65536), ValueError),
        (dict(sweeps="Nn=0:1:3", jobs=True), ValueError),
    ],
)
def test_arguments_of_another_kind_are_refused(arguments, error):
    with pytest.raises(error):
        ethnosim.sweep_csv(ethnosim.read_model(BUNDLED_MODEL), **arguments)
