"""Builds the Python module ethnosim for pip with the project's own CMake build: the same
code and options as the program's build (CMakeLists.txt), only the module's target, in
build/pip/ beside the program's build/. The wheel holds the module and the stub package
ethnosim-stubs (python/ethnosim.pyi as its __init__.pyi, and py.typed), where type
checkers look for the types of a module that is one compiled file.

The interpreter that runs pip is the one the module is built for. CMAKE_BUILD_PARALLEL_LEVEL
sets the build's jobs (default: one per processor this process may use)."""

import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(ROOT / "tools"))
from script_files import Unfit, read_within, write_whole  # noqa: E402  (the scripts' file handling)

CMAKE_LISTS_LIMIT = 1 << 20
COPIED_LIMIT = 256 << 20  # the module (about 1.4 MB), its stubs
PIP_BUILD = ROOT / "build" / "pip"


def project_version():
    """The version of project() in CMakeLists.txt: the program's and the module's."""
    try:
        text = read_within(ROOT / "CMakeLists.txt", CMAKE_LISTS_LIMIT, "CMakeLists.txt").decode()
    except Unfit as reason:
        sys.exit(f"setup.py: cannot read {ROOT / 'CMakeLists.txt'}: {reason}")
    found = re.search(r"project\(ethnosim VERSION ([0-9.]+)", text)
    if found is None:
        sys.exit("setup.py: CMakeLists.txt names no project(ethnosim VERSION ...)")
    return found.group(1)


class CMakeBuild(build_ext):
    """Builds the extension with CMake instead of setuptools' compiler calls."""

    def build_extension(self, extension):
        build = PIP_BUILD / "cmake"
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(len(os.sched_getaffinity(0)))
        configure = ["cmake", "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                     f"-DPython_EXECUTABLE={sys.executable}", "-DETHNOSIM_PYTHON=ON",
                     "-DETHNOSIM_BENCHMARKS=OFF"]
        try:
            import pybind11  # a pybind11 of pip's own; Debian's pybind11-dev is found by CMake itself
            configure.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
        except ImportError:
            pass
        if shutil.which("cmake") is None:
            sys.exit("setup.py: cmake is not installed (Debian: apt-get install cmake g++ pybind11-dev python3-dev)")
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "ethnosim_python", "-j", jobs], check=True)
        built = list((build / "python").glob("ethnosim*.so"))
        if len(built) != 1:
            sys.exit(f"setup.py: the build made {len(built)} modules in {build / 'python'}, not one")
        target = pathlib.Path(self.get_ext_fullpath(extension.name))
        stubs = target.parent / "ethnosim-stubs"
        stubs.mkdir(parents=True, exist_ok=True)
        for source, copy in ((built[0], target), (ROOT / "python" / "ethnosim.pyi", stubs / "__init__.pyi"),
                             (ROOT / "python" / "py.typed", stubs / "py.typed")):
            try:
                write_whole(copy, read_within(source, COPIED_LIMIT, "a file of the module"))
            except Unfit as reason:
                sys.exit(f"setup.py: cannot copy {source} to {copy}: {reason}")


PIP_BUILD.mkdir(parents=True, exist_ok=True)
setup(
    version=project_version(),
    ext_modules=[Extension("ethnosim", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    # setuptools' own build folders go under build/pip, apart from the program's build/.
    options={"build": {"build_base": str(PIP_BUILD)}, "egg_info": {"egg_base": str(PIP_BUILD)}},
    zip_safe=False,
)
