"""Sampled designs and shards from Python: the same runs, values and run numbers as the
program's --sample and --shard."""

import os

import numpy
import pytest

import ethnosim
from support import BUNDLED_MODEL, assert_same_columns, read_csv_columns

RANGES = {"KPii[1]": (1.0, 3.0), "KPw[1,2]": (0.0, 0.01)}
SAMPLE_OPTIONS = ("--sample", "KPii[1]=1:3", "--sample", "KPw[1,2]=0:0.01")


@pytest.mark.parametrize("lhs", [False, True])
@pytest.mark.parametrize("jobs", [1, 8])
def test_sample_gives_the_points_and_rows_of_the_program(program, lhs, jobs):
    flags = ("--lhs",) if lhs else ()
    expected, _ = program.csv(BUNDLED_MODEL, *SAMPLE_OPTIONS, "--runs", 12, "--seed", 7, *flags, "--every", 400,
                              "--jobs", jobs)
    got = ethnosim.sample(ethnosim.read_model(BUNDLED_MODEL), RANGES, runs=12, seed=7, lhs=lhs, every=400,
                          jobs=jobs)
    assert_same_columns(got, expected)


def test_the_same_seed_gives_the_same_design_and_another_seed_another():
    model = ethnosim.read_model(BUNDLED_MODEL)
    first = ethnosim.sample(model, RANGES, runs=5, seed=11, every=4000)
    again = ethnosim.sample(model, RANGES, runs=5, seed=11, every=4000, jobs=3)
    other = ethnosim.sample(model, RANGES, runs=5, seed=12, every=4000)
    assert numpy.array_equal(first["KPii[1]"], again["KPii[1]"])
    assert numpy.array_equal(first["P1"], again["P1"])
    assert not numpy.array_equal(first["KPii[1]"], other["KPii[1]"])
    low, high = RANGES["KPii[1]"]
    assert ((first["KPii[1]"] >= low) & (first["KPii[1]"] < high)).all()


def joined(parts):
    return {name: numpy.concatenate([part[name] for part in parts]) for name in parts[0]}


@pytest.mark.parametrize("count", [1, 3, 7])
def test_shards_joined_in_order_are_the_whole_sweep_and_sample(program, count):
    model = ethnosim.read_model(BUNDLED_MODEL)
    grid = {"KPii[1]": [1.0, 2.0, 3.0], "Nn": [0.001, 0.002, 0.003]}
    whole = ethnosim.sweep(model, grid, every=500)
    shards = [ethnosim.sweep(model, grid, every=500, shard=(k, count)) for k in range(1, count + 1)]
    assert_same_columns(joined(shards), {name: values.tolist() for name, values in whole.items()})
    if count > 1:
        # The program's shard 2, under the header that only shard 1 has: the same rows and
        # run numbers of the whole grid.
        options = ("--model", BUNDLED_MODEL, "--csv", "-", "--sweep", "KPii[1]=1:3:3", "--sweep",
                   "Nn=0.001:0.003:3", "--every", 500)
        header = program.run(*options, "--shard", f"1/{count}").stdout.splitlines(keepends=True)[0]
        second = program.run(*options, "--shard", f"2/{count}")
        assert second.returncode == 0, second.stderr
        assert_same_columns(shards[1], read_csv_columns(header + second.stdout))
    sampled = [ethnosim.sample(model, RANGES, runs=9, every=500, shard=(k, count)) for k in range(1, count + 1)]
    whole_sample = ethnosim.sample(model, RANGES, runs=9, every=500)
    assert_same_columns(joined(sampled), {name: values.tolist() for name, values in whole_sample.items()})


@pytest.mark.parametrize("shard", [(0, 2), (3, 2), (1, 0), (1, 10)])
def test_a_shard_that_is_no_slice_of_the_runs_is_refused(shard):
    model = ethnosim.read_model(BUNDLED_MODEL)
    with pytest.raises(ValueError):
        ethnosim.sweep(model, {"KPii[1]": [1.0, 2.0, 3.0]}, every=4000, shard=shard)


@pytest.mark.parametrize("ranges, runs", [({}, 3), ({"KPx[1]": (0, 1)}, 3), ({"KPii[3]": (0, 1)}, 3),
                                          ({"KPii[1]": (0, float("inf"))}, 3), (RANGES, 0)])
def test_a_sample_that_cannot_be_drawn_is_refused(ranges, runs):
    with pytest.raises(ValueError):
        ethnosim.sample(ethnosim.read_model(BUNDLED_MODEL), ranges, runs=runs)


def test_a_design_file_gives_the_rows_of_the_program_and_a_bad_one_its_message(program, tmp_path):
    points = tmp_path / "points.csv"
    points.write_text('KPm[1],"KPw[1,2]"\n0.004,0\n0.006,0.01\n-.5e-3,2e-3\n')
    expected, _ = program.csv(BUNDLED_MODEL, "--design", points, "--every", 700, "--jobs", 2)
    got = ethnosim.design(ethnosim.read_model(BUNDLED_MODEL), points, every=700, jobs=2)
    assert_same_columns(got, expected)
    points.write_text("KPm[1],KPii[2]\n0.004\n")
    with pytest.raises(ValueError, match="line 2: 1 value where the header names 2 entries"):
        ethnosim.design(ethnosim.read_model(BUNDLED_MODEL), points)


def test_a_design_that_is_no_regular_file_is_refused_unread_with_the_programs_message(program, tmp_path):
    fifo = tmp_path / "points.fifo"
    os.mkfifo(fifo)
    for path in ("/dev/zero", fifo):
        refused = program.run("--model", BUNDLED_MODEL, "--csv", "-", "--design", path)
        assert refused.returncode == 1
        assert refused.stderr == f"ethnosim: --design {path}: not a regular file\n"
        with pytest.raises(ValueError) as raised:
            ethnosim.design(ethnosim.read_model(BUNDLED_MODEL), path)
        assert "ethnosim: " + str(raised.value) + "\n" == refused.stderr
