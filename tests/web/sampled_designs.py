"""The seeded random designs whose CSV the web build writes byte for byte as the native
program does, under Node (test_node_build.py) and in the page's browser (page_test.mjs,
which reads them as JSON: python3 sampled_designs.py)."""

import json
import random
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
BUNDLED = ROOT / "data" / "New_Mod.cf"
FOUR = ROOT / "data" / "examples" / "four-ethnoses" / "New_Mod.cf"


# One entry of each kind a --sample names (a vector's, a matrix's, a scalar), with the box
# drawn around it; m of the bundled model is 2, of the four-ethnoses model 4.
def random_entries(rng, m):
    vector = rng.choice(["P", "S", "M", "KPii", "KPm", "P0", "KPe", "O0", "KMl"])
    matrix = rng.choice(["KPw", "KSw", "KMw", "KOwop", "KPt", "KCc"])
    scalar = rng.choice(["Nn", "n0"])
    entries = [f"{vector}[{rng.randint(1, m)}]", f"{matrix}[{rng.randint(1, m)},{rng.randint(1, m)}]", scalar]
    return [f"{entry}={rng.uniform(0, 0.5):.6g}:{rng.uniform(0.6, 3):.6g}" for entry in entries]


# (model, ethnoses, time span, runs, extra arguments, whether its runs overflow): 200 runs
# in all, each design's entries and seed drawn from the case's own seed.
DESIGNS = [
    (BUNDLED, 2, 1200, 60, [], False),
    (BUNDLED, 2, 1, 40, ["--lhs"], False),
    (FOUR, 4, 300, 40, [], False),
    (BUNDLED, 2, 65535, 20, ["--every", "5000"], False),
    # KPm far past its range: P grows until each run overflows, which the CSV and the
    # messages tell, and the status is 1.
    (BUNDLED, 2, 2000, 40, ["--sample", "KPm[1]=50:400"], True),
]


def design(case):
    """The arguments of design CASE (its CSV goes to out.csv), its runs, whether they overflow."""
    model, m, span, runs, extra, overflows = DESIGNS[case]
    rng = random.Random(1000 + case)
    args = ["--model", str(model), "--csv", "out.csv", "--runs", str(runs), "--seed", str(rng.randint(1, 2**32)),
            "--time-scale", str(span), *extra]
    for entry in random_entries(rng, m):
        args += ["--sample", entry]
    return args, runs, overflows


if __name__ == "__main__":
    print(json.dumps([dict(zip(("args", "runs", "overflows"), design(case))) for case in range(len(DESIGNS))]))
