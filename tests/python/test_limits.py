"""ethnosim.LIMITS: the limits of a batch, which the program keeps too."""

import os

import pytest

import ethnosim
from support import BUNDLED_MODEL


@pytest.mark.parametrize("option, name", [("--every", "every"), ("--time-scale", "time_scale"), ("--jobs", "jobs"),
                                          ("--runs", "runs")])
def test_the_limits_the_module_gives_are_the_programs(program, option, name):
    limit = ethnosim.LIMITS[name]
    sample = ["--sample", "Nn=0:1"] if option == "--runs" else []
    done = program.run("--model", BUNDLED_MODEL, "--csv", os.devnull, *sample, option, limit + 1)
    assert done.returncode == 1
    assert f"ethnosim: {option} takes a whole number from 1 to {limit}" in done.stderr
    assert ethnosim.LIMITS["model_bytes"] == 16 << 20
