"""ethnosim.mcmc: the chain of the posterior of free entries after the fit, the program's
--fit --mcmc to the last bit (its chain CSV and its table), the same for any jobs, and
its refusals."""

import json

import numpy as np
import pytest

import ethnosim
from support import BUNDLED_MODEL, SOURCE_DIR
from test_long_calls import INTERRUPTED, run_child

DATA = SOURCE_DIR / "data" / "examples" / "observations.csv"
FREE = {"KPm[1]": (0.003, 0.009), "KPo[1]": (0.002, 0.006)}
FREE_OPTIONS = [word for name, (low, high) in FREE.items() for word in ("--free", f"{name}={low}:{high}")]


def test_mcmc_is_the_programs_chain_and_table(program):
    arguments = ["--fit", "--data", str(DATA), *FREE_OPTIONS, "--mcmc", "40", "--seed", "5", "--chain", "chain.csv"]
    chain_text, table = program.output(BUNDLED_MODEL, *arguments)
    # The CSV gets the chain as --chain does; the tables go to standard error.
    assert (program.folder / "chain.csv").read_bytes() == chain_text
    rows = np.loadtxt(program.folder / "chain.csv", delimiter=",", skiprows=1)
    model = ethnosim.read_model(BUNDLED_MODEL)
    result = ethnosim.mcmc(model, DATA, FREE, 40, seed=5, time_scale=1200, jobs=3)
    assert result.chain.shape == (16, 40, 2) and result.loglik.shape == (16, 40)
    assert result.entries == ["KPm[1]", "KPo[1]"]
    # Walker by walker, the numbers in the shortest form that reads back.
    assert np.array_equal(rows[:, 0], np.repeat(np.arange(1, 17), 40))
    assert np.array_equal(rows[:, 1], np.tile(np.arange(1, 41), 16))
    assert np.array_equal(rows[:, 2:4], result.chain.reshape(-1, 2))
    assert np.array_equal(rows[:, 4], result.loglik.reshape(-1))
    lines = table.splitlines()
    for e, name in enumerate(result.entries):
        # The chain's table comes after the fit's, which names the entries too.
        cells = [line for line in lines if line.startswith(name)][-1].split()
        assert float(cells[1]) == pytest.approx(result.acceptance, abs=5e-4)
        assert float(cells[2]) == pytest.approx(result.r_hat[e], abs=5e-4)
        assert [float(x) for x in cells[4:7]] == pytest.approx(result.quantiles[e], rel=1e-5)


def test_mcmc_is_the_same_for_any_jobs_its_loglik_the_payoffs_and_refuses_what_does_not_fit():
    model = ethnosim.read_model(BUNDLED_MODEL)
    start = [0.006, 0.0042]
    one = ethnosim.mcmc(model, DATA, FREE, 10, walkers=24, start=start, jobs=1, sigma=0.05)
    many = ethnosim.mcmc(model, DATA, FREE, 10, walkers=24, start=start, jobs=4, sigma=0.05)
    assert np.array_equal(one.chain, many.chain) and np.array_equal(one.loglik, many.loglik)
    assert one.evaluations == many.evaluations <= 24 * 11
    # loglik = -payoff / (2 sigma^2) - n log(sigma), n the 120 observed values.
    point = model.copy()
    point.set("KPm[1]", one.chain[3, 7, 0])
    point.set("KPo[1]", one.chain[3, 7, 1])
    payoff = ethnosim.payoff(point, DATA)
    assert one.loglik[3, 7] == pytest.approx(-payoff / (2 * 0.05**2) - 120 * np.log(0.05), rel=1e-12)
    cases = [
        (dict(walkers=5), "even number"),
        (dict(start=[0.006]), "one value an entry"),
        (dict(sigma=0), "above 0"),
        (dict(steps=0), "steps"),
    ]
    for change, words in cases:
        arguments = {"start": start, "steps": 10, **change}
        with pytest.raises(ValueError, match=words):
            ethnosim.mcmc(model, DATA, FREE, **arguments)


def test_the_posterior_bands_are_those_of_a_design_of_the_chains_last_positions(program):
    arguments = ["--fit", "--data", str(DATA), *FREE_OPTIONS, "--mcmc", "30", "--chain", "chain.csv", "--every", "400"]
    bands, _ = program.output(BUNDLED_MODEL, *arguments, "--bands", "5,50,95", "--manifest", "run.json")
    rows = np.loadtxt(program.folder / "chain.csv", delimiter=",", skiprows=1)
    after_burn_in = rows[rows[:, 1] > 15]
    design = "KPm[1],KPo[1]\n" + "".join(f"{a!r},{b!r}\n" for a, b in after_burn_in[:, 2:4].tolist())
    (program.folder / "posterior.csv").write_text(design)
    expected, _ = program.output(BUNDLED_MODEL, "--design", "posterior.csv", "--bands", "5,50,95", "--every", "400")
    assert bands == expected
    chain = json.loads((program.folder / "run.json").read_text())["mcmc"]
    assert chain == {"steps": 30, "walkers": 16, "seed": 1, "sigma": chain["sigma"], "sigmaFitted": True, "burnIn": 15,
                     "evaluations": chain["evaluations"], "chain": "chain.csv", "bandRuns": len(after_burn_in)}


def test_the_chain_is_refused_over_the_data_file(program):
    done = program.run("--model", BUNDLED_MODEL, "--fit", "--data", DATA, *FREE_OPTIONS, "--mcmc", "4", "--chain", DATA)
    assert done.returncode == 1
    assert f"--chain {DATA}: it is the data file" in done.stderr


def test_ctrl_c_stops_the_chain_at_once_and_the_interpreter_goes_on():
    # A chain of many minutes, from the fit of two observations.
    call = ('ethnosim.mcmc(model, {"t": [40, 80], "P1": [4.1, 7.1]}, {"KPm[1]": (0.003, 0.009)}, 100000)')
    status, said, stderr = run_child(INTERRUPTED.format(call=call))
    assert status == 0, stderr
    assert said["interrupted"], f"the chain ran to its end, {said['seconds']:.1f} s"
    assert said["stopped"] < 3, f"KeyboardInterrupt came {said['stopped']:.2f} s after the signal"
