"""Types of the module ethnosim: the model of ethnogenesis of the ethnosim program."""

import os
from typing import Any, ClassVar, Iterator, Literal, Mapping, Protocol, Sequence, overload

import numpy as np
import numpy.typing as npt

# A file's path as the module takes it: str, bytes or a path-like object.
_Path = str | bytes | os.PathLike[str] | os.PathLike[bytes]
# A run's curves, keyed by the CSV's columns t, P1, S1, ..., I1, P2, ...: floats.
_Curves = dict[str, npt.NDArray[np.float64]]
# The columns of a batch: run (int64), one per varied entry, then the curves (float64).
_Columns = dict[str, npt.NDArray[Any]]
# A shard: (K, N), the K-th of N slices of the runs.
_Shard = tuple[int, int]
# A pandas.DataFrame (pandas is imported only when frame=True asks for one).
_Frame = Any
# What model[key] gives: a vector's or a matrix's values, a single number, m, or one entry.
_Values = npt.NDArray[np.float64] | float | int
# The values a key or an entry is set to.
_Setting = float | str | npt.ArrayLike
# The table of sobol(): output and entry (texts), S1 ... ST_high (floats), a row per output and entry.
_SobolTable = dict[str, list[str] | npt.NDArray[np.float64]]

__version__: str
LIMITS: dict[str, int]

class ReportWarning(UserWarning): ...

class RunOverflow(ArithmeticError):
    time: float
    rows: _Curves

class RunOverflowWarning(RuntimeWarning): ...

class Model:
    __hash__: ClassVar[None]  # type: ignore[assignment]
    def __init__(self) -> None: ...
    @property
    def m(self) -> int: ...
    def set(self, key: str, values: float | str | npt.ArrayLike) -> None: ...
    def __getitem__(self, key: str) -> _Values: ...
    def __setitem__(self, key: str, values: _Setting) -> None: ...
    def __contains__(self, key: object) -> bool: ...
    def __iter__(self) -> Iterator[str]: ...
    def __len__(self) -> int: ...
    def keys(self) -> list[str]: ...
    def values(self) -> list[_Values]: ...
    def items(self) -> list[tuple[str, _Values]]: ...
    def label(self, key: str) -> str | None: ...
    def save(self, path: _Path | None = None, overwrite: bool = False) -> None: ...
    def copy(self) -> Model: ...
    def __copy__(self) -> Model: ...
    def __deepcopy__(self, memo: object) -> Model: ...
    def __eq__(self, other: object) -> bool: ...
    def __getstate__(self) -> object: ...
    def __setstate__(self, arg0: object) -> None: ...
    def __reduce__(self) -> tuple[Any, ...]: ...

def read_model(path: _Path) -> Model: ...
@overload
def run(model: Model, time_scale: int = 1200, every: int = 1, *, frame: Literal[False] = False) -> _Curves: ...
@overload
def run(model: Model, time_scale: int = 1200, every: int = 1, *, frame: Literal[True]) -> _Frame: ...
def payoff(
    model: Model,
    data: _Path | Mapping[str, Sequence[float | None] | npt.ArrayLike],
    weights: Mapping[str, float] | None = None,
    time_scale: int = 1200,
) -> float: ...
class FitResult:
    @property
    def values(self) -> dict[str, float]: ...
    @property
    def start(self) -> dict[str, float]: ...
    @property
    def payoff(self) -> float: ...
    @property
    def start_payoff(self) -> float: ...
    @property
    def evaluations(self) -> int: ...
    @property
    def seconds(self) -> float: ...
    @property
    def history(self) -> list[tuple[int, float, dict[str, float]]]: ...

def fit(
    model: Model,
    data: _Path | Mapping[str, Sequence[float | None] | npt.ArrayLike],
    free: Mapping[str, tuple[float, float]],
    weights: Mapping[str, float] | None = None,
    time_scale: int = 1200,
    seed: int = 1,
    jobs: int | None = None,
    max_evaluations: int | None = None,
) -> FitResult: ...

# What mcmc() returns (a types.SimpleNamespace): the chain and its summary per entry.
class _ChainResult(Protocol):
    chain: npt.NDArray[np.float64]  # walkers x steps x entries
    loglik: npt.NDArray[np.float64]  # walkers x steps
    entries: list[str]
    acceptance: float
    r_hat: npt.NDArray[np.float64]
    ess: npt.NDArray[np.float64]
    autocorrelation_time: npt.NDArray[np.float64]
    quantiles: npt.NDArray[np.float64]  # entries x 3: 2.5, 50, 97.5 %
    sigma: float
    burn_in: int
    walkers: int
    steps: int
    evaluations: int

def mcmc(
    model: Model,
    data: _Path | Mapping[str, Sequence[float | None] | npt.ArrayLike],
    free: Mapping[str, tuple[float, float]],
    steps: int,
    walkers: int | None = None,
    sigma: float | None = None,
    seed: int = 1,
    jobs: int | None = None,
    start: Sequence[float] | None = None,
    weights: Mapping[str, float] | None = None,
    time_scale: int = 1200,
    burn_in: int | None = None,
) -> _ChainResult: ...
@overload
def sweep(
    model: Model,
    grid: Mapping[str, npt.ArrayLike],
    time_scale: int = 1200,
    every: int = 1,
    jobs: int | None = None,
    shard: _Shard | None = None,
    *,
    layout: Literal["long", "wide"] = "long",
    frame: Literal[False] = False,
) -> _Columns: ...
@overload
def sweep(
    model: Model,
    grid: Mapping[str, npt.ArrayLike],
    time_scale: int = 1200,
    every: int = 1,
    jobs: int | None = None,
    shard: _Shard | None = None,
    *,
    layout: Literal["long"] = "long",
    frame: Literal[True],
) -> _Frame: ...
def sample(
    model: Model,
    ranges: Mapping[str, tuple[float, float]],
    runs: int,
    seed: int = 1,
    lhs: bool = False,
    time_scale: int = 1200,
    every: int = 1,
    jobs: int | None = None,
    shard: _Shard | None = None,
) -> _Columns: ...
def design(
    model: Model,
    path: _Path,
    time_scale: int = 1200,
    every: int = 1,
    jobs: int | None = None,
    shard: _Shard | None = None,
) -> _Columns: ...
def sweep_csv(
    model: Model,
    sweeps: str | Sequence[str] = (),
    shard: _Shard | str | None = None,
    time_scale: int = 1200,
    every: int = 1,
    jobs: int | None = None,
    *,
    samples: str | Sequence[str] = (),
    runs: int | None = None,
    seed: int | None = None,
    lhs: bool = False,
    design: _Path | None = None,
) -> bytes: ...
def sweep_runs(
    model: Model,
    sweeps: str | Sequence[str] = (),
    *,
    samples: str | Sequence[str] = (),
    runs: int | None = None,
    seed: int | None = None,
    lhs: bool = False,
    design: _Path | None = None,
) -> int: ...
def runs(models: Sequence[Model], time_scale: int = 1200, every: int = 1, jobs: int | None = None) -> _Columns: ...
def sobol(
    model: Model,
    ranges: Mapping[str, tuple[float, float]],
    outputs: str | Sequence[str],
    runs: int = 1024,
    seed: int = 1,
    time_scale: int = 1200,
    jobs: int | None = None,
) -> _SobolTable: ...
def bands(
    model: Model,
    ranges: Mapping[str, tuple[float, float]],
    runs: int = 1000,
    seed: int = 1,
    lhs: bool = True,
    percentiles: Sequence[float | str] = (5, 25, 50, 75, 95),
    every: int = 1,
    time_scale: int = 1200,
    jobs: int | None = None,
) -> _Curves: ...
