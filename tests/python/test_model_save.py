"""model.save(): the model's changes written into the text of the file it was read from,
token for token, into a file of the user's own, or over its own file only when asked."""

import os
import stat

import pytest

import ethnosim
from support import BUNDLED_MODEL

# Row 2 of the matrix on a line of its own, a comment, odd spacing and CR LF line ends, all
# of which a save keeps.
SMALL_FILE = (
    b"- The model of a test\r\n"
    b"Ethnoses:   m     2\r\n"
    b"Impulse:    KPii  2.5    1   \r\n"
    b"Weights:    KPw   0      0.01\r\n"
    b"                  0.02   0\r\n"
    b"Intensity:  Nn    0.002\r\n"
)


@pytest.fixture
def small(model_file):
    path = model_file(SMALL_FILE)
    return path, ethnosim.read_model(path)


def test_a_save_replaces_the_changed_numbers_and_keeps_every_other_byte(small, tmp_path):
    path, model = small
    model["KPii[2]"] = 1.5
    model["KPw[2,1]"] = 0.03
    copy = tmp_path / "copy.cf"
    model.save(copy)
    assert copy.read_bytes() == SMALL_FILE.replace(b"  1   \r", b"  1.5   \r").replace(b"0.02", b"0.03")
    assert path.read_bytes() == SMALL_FILE and ethnosim.read_model(copy) == model
    # The model stays the one read from its file: a second save writes both changes again.
    model["Nn"] = 0.004
    model.save(copy)
    assert ethnosim.read_model(copy) == model and b"0.03" in copy.read_bytes()


def test_a_key_the_file_has_no_line_of_is_appended_after_its_text(small, tmp_path):
    path, model = small
    model["n0"] = 1.25
    model["KPm"] = [0.003, 0.004]
    copy = tmp_path / "copy.cf"
    model.save(copy)
    saved = copy.read_bytes()
    assert saved.startswith(SMALL_FILE) and saved.endswith(b"\r\n") and b"\n" not in saved.replace(b"\r\n", b"")
    assert ethnosim.read_model(copy) == model


def test_an_unchanged_model_saves_the_files_bytes(small, tmp_path):
    _, model = small
    model.save(tmp_path / "same.cf")
    assert (tmp_path / "same.cf").read_bytes() == SMALL_FILE


def test_the_file_read_is_written_over_only_when_asked_keeping_the_old_as_bak(small, tmp_path):
    path, model = small
    model["Nn"] = 0.003
    for call in (lambda: model.save(), lambda: model.save(path), lambda: model.save(str(path))):
        with pytest.raises(ValueError, match="overwrite=True"):
            call()
    assert path.read_bytes() == SMALL_FILE and not (tmp_path / "New_Mod.cf.bak").exists()
    model.save(overwrite=True)
    assert path.read_bytes() == SMALL_FILE.replace(b"0.002", b"0.003")
    assert (tmp_path / "New_Mod.cf.bak").read_bytes() == SMALL_FILE
    # The model now holds the file as it is: another change saves over it again, and the
    # key line appended for n0 has its label.
    model["Nn"] = 0.005
    model["n0"] = 1.5
    assert model.label("n0") is None
    model.save(path, overwrite=True)
    assert ethnosim.read_model(path) == model and model.label("n0") == "n0"
    assert (tmp_path / "New_Mod.cf.bak").read_bytes() == SMALL_FILE.replace(b"0.002", b"0.003")


def test_a_file_replaced_keeps_its_mode_and_a_link_is_followed_and_kept(small, tmp_path):
    _, model = small
    model["Nn"] = 0.003
    target = tmp_path / "target.cf"
    target.write_bytes(b"old")
    os.chmod(target, 0o640)
    link = tmp_path / "link.cf"
    link.symlink_to(target)
    model.save(link)
    assert link.is_symlink() and stat.S_IMODE(target.stat().st_mode) == 0o640
    assert ethnosim.read_model(target) == model


def test_a_save_the_model_cannot_make_raises_valueerror_saying_why(small, tmp_path, monkeypatch):
    path, model = small
    changed_m = model.copy()
    changed_m["m"] = 3
    past_m = model.copy()
    past_m["m"] = 3
    past_m["KPii[3]"] = 4.0
    past_m["m"] = 2
    (tmp_path / "here").mkdir()
    monkeypatch.chdir(tmp_path / "here")
    cases = [
        (ethnosim.Model(), "copy.cf", "the model was not read from a constants file"),
        (changed_m, "copy.cf", f"the model's m is 3 and {path}'s is 2"),
        (past_m, "copy.cf", f"KPii[3] lies beyond the m = 2 of {path}, which holds no value for it"),
        (model, "", "save() needs a file name"),
        (model, "New_Mod.cf", "is the constants file New_Mod.cf of the current folder"),
    ]
    for saved, target, message in cases:
        with pytest.raises(ValueError) as raised:
            saved.save(target)
        assert message in str(raised.value)
    assert os.listdir(".") == [] and path.read_bytes() == SMALL_FILE


def test_a_save_that_fails_raises_oserror_and_writes_nothing(small, tmp_path):
    path, model = small
    model["Nn"] = 0.003
    fifo = tmp_path / "fifo.cf"
    os.mkfifo(fifo)
    with pytest.raises(OSError, match="fifo.cf"):
        model.save(fifo)
    assert stat.S_ISFIFO(fifo.stat().st_mode)
    # The file changed on disk since it was read: its text is no longer the model's.
    path.write_bytes(SMALL_FILE + b"- edited\r\n")
    for target, overwrite in ((tmp_path / "copy.cf", False), (path, True)):
        with pytest.raises(OSError, match=r"has changed since it was read \(read_model\(\) reads it again\)"):
            model.save(target, overwrite=overwrite)
    assert not (tmp_path / "copy.cf").exists()


def test_a_bundled_model_is_never_written_over(tmp_path, monkeypatch):
    # In a folder without New_Mod.cf, where the Constants window would save a new one.
    monkeypatch.chdir(tmp_path)
    model = ethnosim.read_model(BUNDLED_MODEL)
    model["Nn"] = 0.003
    before = BUNDLED_MODEL.read_bytes()
    with pytest.raises(OSError, match="came with the program"):
        model.save(overwrite=True)
    assert BUNDLED_MODEL.read_bytes() == before and os.listdir(".") == []


def test_a_model_read_by_a_relative_path_saves_into_that_file_from_any_folder(model_file, tmp_path, monkeypatch):
    path = model_file(SMALL_FILE)
    monkeypatch.chdir(tmp_path)
    model = ethnosim.read_model("New_Mod.cf")
    (tmp_path / "elsewhere").mkdir()
    monkeypatch.chdir(tmp_path / "elsewhere")
    model["Nn"] = 0.003
    model.save(overwrite=True)
    assert path.read_bytes() == SMALL_FILE.replace(b"0.002", b"0.003") and os.listdir(".") == []
