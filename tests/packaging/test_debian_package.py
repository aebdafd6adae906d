"""The Debian package of the build: made by cpack, unpacked into a scratch root with
dpkg -x, its program and its Python module run from there as installed ones run, on the
bundled model that they find through that root's share/ethnosim."""

import pathlib
import shutil
import subprocess
import sys

import pytest

from conftest import SOURCE_DIR, read, run

SWEEP = "KPii[1]=1:3:3"


@pytest.fixture(scope="module")
def root(build_dir, tmp_path_factory):
    for tool in ("cpack", "dpkg-deb", "dpkg-shlibdeps", "file"):
        if shutil.which(tool) is None:
            pytest.skip(f"{tool} is not installed (tools/install-deps installs it)")
    made = tmp_path_factory.mktemp("package")
    run(["cpack", "--config", str(build_dir / "CPackConfig.cmake"), "-B", str(made)])
    packages = list(made.glob("ethnosim_*_*.deb"))
    assert len(packages) == 1, f"cpack made {packages}"
    version = run([str(build_dir / "ethnosim"), "--version"]).stdout.split()[1]
    architecture = run(["dpkg", "--print-architecture"]).stdout.strip()
    assert packages[0].name == f"ethnosim_{version}_{architecture}.deb"
    root = made / "root"
    run(["dpkg", "-x", str(packages[0]), str(root)])
    return root, packages[0]


def test_the_package_holds_the_installation_under_usr(root):
    root, package = root
    for path in ("usr/bin/ethnosim", "usr/bin/escp2png", "usr/lib/ethnosim/ethnosim-sdl.so",
                 "usr/lib/ethnosim/ethnosim-pdf.so", "usr/share/ethnosim/New_Mod.cf",
                 "usr/share/ethnosim/Sserif10.fnt", "usr/share/ethnosim/examples/four-ethnoses/New_Mod.cf",
                 "usr/share/man/man1/ethnosim.1.gz", "usr/lib/python3/dist-packages/ethnosim-stubs/__init__.pyi",
                 "usr/lib/python3/dist-packages/ethnosim-stubs/py.typed"):
        assert (root / path).is_file(), path
    assert list((root / "usr/lib/python3/dist-packages").glob("ethnosim.cpython-*.so"))
    assert sorted(p.name for p in root.iterdir()) == ["usr"]


def test_the_package_depends_on_the_libraries_it_links(root):
    _, package = root
    depends = run(["dpkg-deb", "-f", str(package), "Depends"]).stdout
    names = {entry.split()[0] for entry in depends.replace("|", ",").split(",") if entry.strip()}
    # the window, the PDF writer and the Python module with its interpreter
    for needed in ("libc6", "libsdl2-2.0-0", "libcairo2", "libnlopt0", "python3", "python3-numpy"):
        assert needed in names, f"{needed} is not in Depends: {depends}"


def test_the_unpacked_program_finds_its_bundled_data_and_modules_in_its_root(root, built_program, tmp_path):
    root, _ = root
    program = str(root / "usr/bin/ethnosim")
    share = root / "usr/share/ethnosim"
    # No model here: the program names the bundled one of its own root.
    missing = subprocess.run([program, "--csv", "out.csv"], cwd=tmp_path, stdin=subprocess.DEVNULL,
                             capture_output=True, text=True)
    assert missing.returncode == 2
    assert f"copy {share}/New_Mod.cf into it" in missing.stderr
    # Its CSV on that model is the build's on the source's.
    run([program, "--model", str(share / "New_Mod.cf"), "--csv", "unpacked.csv"], cwd=tmp_path)
    run([built_program, "--model", str(SOURCE_DIR / "data/New_Mod.cf"), "--csv", "built.csv"], cwd=tmp_path)
    assert read(tmp_path / "unpacked.csv") == read(tmp_path / "built.csv")
    # A print into a PDF loads the PDF module of the root, and its window is drawn in the
    # root's raster fonts, as the build draws it in the source's.
    keys = "F2 F8 shot:shot.png Esc F10"
    for name, binary, model in (("unpacked", program, share), ("built", built_program, SOURCE_DIR / "data")):
        folder = tmp_path / name
        folder.mkdir()
        run([binary, "--headless", "--model", str(model / "New_Mod.cf"), "--printer", "plot.pdf", "--keys", keys],
            cwd=folder)
        assert read(folder / "plot.pdf").startswith(b"%PDF-")
    assert read(tmp_path / "unpacked/shot.png") == read(tmp_path / "built/shot.png")


def test_the_unpacked_python_module_makes_the_programs_csv(root, tmp_path):
    root, _ = root
    program = str(root / "usr/bin/ethnosim")
    model = root / "usr/share/ethnosim/New_Mod.cf"
    expected = run([program, "--model", str(model), "--csv", "-", "--sweep", SWEEP, "--every", "40"],
                   cwd=tmp_path).stdout
    site = root / "usr/lib/python3/dist-packages"
    script = ("import sys, ethnosim\n"
              "assert ethnosim.__file__.startswith(sys.argv[1]), ethnosim.__file__\n"
              f"sys.stdout.write(ethnosim.sweep_csv(ethnosim.read_model(sys.argv[2]), {SWEEP!r}, every=40).decode())\n")
    made = run([sys.executable, "-c", script, str(site), str(model)], cwd=tmp_path,
               env={"PYTHONPATH": str(site), "PYTHONDONTWRITEBYTECODE": "1", "PATH": "/usr/bin:/bin"}).stdout
    assert made == expected
