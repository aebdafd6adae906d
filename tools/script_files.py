"""The files of the scripts in tools/: read with a check, written whole, and the signals
that end a script while it writes.

Reading: a file read is a regular file (a link to one is followed), opened without
waiting (a FIFO is refused, never waited on) and read up to a limit that fits its kind;
anything else is refused with the reason.

Writing an output OUT:
  - nothing under OUT, or a regular file: the bytes go to a temporary name beside it, then
    the temporary is renamed onto OUT; a replaced file keeps its permissions;
  - a link: the same through the link, onto the file it leads to, beside which the
    temporary is made; the link stays;
  - a FIFO or a device: written straight into, as the program's --csv writes into it;
    nothing is renamed over it;
  - a folder, a socket: refused.

Signals: end_on_signals() makes SIGHUP, SIGINT and SIGTERM (where their action is still
the default one) remove the temporaries of the writes in progress at once, then raise
Ended in the main thread, so that the script closes what it holds and ends with
end_by_signal(): the signal's own status, as if it had not been caught."""

import errno
import os
import signal
import stat
import tempfile

SHOWN_LENGTH = 80  # a field quoted in a message: at most this many characters, "..." where cut
READ_PIECE = 1 << 20
ENDING_SIGNALS = (signal.SIGHUP, signal.SIGINT, signal.SIGTERM)

_temporaries = set()  # the temporary files of the writes in progress


class Unfit(Exception):
    """A file that cannot be read or written as asked, with the reason."""


class Ended(BaseException):
    """A signal that ends the script arrived; its temporaries are already gone."""

    def __init__(self, signum):
        super().__init__(signum)
        self.signum = signum


def shown(text):
    """A field as a message quotes it: control characters as '?', and a longer field cut
    to SHOWN_LENGTH characters, the last three of them "..."."""
    text = "".join("?" if ord(c) < 32 or 127 <= ord(c) < 160 else c for c in str(text))
    return text if len(text) <= SHOWN_LENGTH else text[:SHOWN_LENGTH - 3] + "..."


def amount(limit):
    """A limit in bytes as a message says it: 16 MB, 64 KB, 100 bytes."""
    for unit, size in (("MB", 1 << 20), ("KB", 1 << 10)):
        if limit >= size and limit % size == 0:
            return f"{limit // size} {unit}"
    return f"{limit} bytes"


def read_within(path, limit, kind="such a file"):
    """The bytes of the regular file `path`, at most `limit` of them; Unfit otherwise, the
    reason naming the limit as what `kind` ("a model file") can be."""
    try:
        descriptor = os.open(path, os.O_RDONLY | os.O_NONBLOCK | os.O_CLOEXEC)
    except OSError as reason:
        raise Unfit(reason.strerror) from None
    info = os.fstat(descriptor)
    reason = None
    if stat.S_ISDIR(info.st_mode):
        reason = "it is a folder, not a file"
    elif not stat.S_ISREG(info.st_mode):
        reason = "not a regular file (a FIFO, a device or a socket is not read)"
    elif info.st_size > limit:
        reason = f"{info.st_size} bytes, more than the {amount(limit)} {kind} can be"
    if reason is not None:
        os.close(descriptor)
        raise Unfit(reason)
    with os.fdopen(descriptor, "rb", buffering=0) as file:
        pieces = []
        taken = 0
        while taken <= limit:
            try:
                piece = file.read(min(READ_PIECE, limit + 1 - taken))
            except OSError as reason:
                raise Unfit(reason.strerror) from None
            if not piece:
                break
            pieces.append(piece)
            taken += len(piece)
        if taken > limit:
            raise Unfit(f"more than the {amount(limit)} {kind} can be")
        return b"".join(pieces)


def _new_file_mode():
    umask = os.umask(0)
    os.umask(umask)
    return 0o666 & ~umask


class Output:
    """OUT being written; `file` takes the bytes; keep() puts them in place, drop() leaves
    OUT as it was (for a FIFO or a device, what was written is gone to it)."""

    def __init__(self, path):
        self.path = path
        self.target = os.path.realpath(path)  # through any links
        self.temporary = None
        try:
            info = os.stat(self.target)
        except FileNotFoundError:
            info = None
        except OSError as reason:
            raise Unfit(reason.strerror) from None
        if info is not None and stat.S_ISDIR(info.st_mode):
            raise Unfit("it is a folder")
        if info is not None and stat.S_ISSOCK(info.st_mode):
            raise Unfit("it is a socket")
        if info is not None and not stat.S_ISREG(info.st_mode):
            # A FIFO or a device: written straight into, never replaced by a file.
            try:
                self.file = open(self.target, "wb")
            except OSError as reason:
                raise Unfit(reason.strerror) from None
            return
        mode = stat.S_IMODE(info.st_mode) if info is not None else _new_file_mode()
        folder, name = os.path.split(self.target)
        try:
            descriptor, temporary = tempfile.mkstemp(dir=folder, prefix="." + name + ".", suffix=".part")
        except OSError as reason:
            raise Unfit(reason.strerror) from None
        _temporaries.add(temporary)
        self.temporary = temporary
        os.fchmod(descriptor, mode)
        self.file = os.fdopen(descriptor, "wb")

    def keep(self):
        try:
            self.file.flush()
            if self.temporary is not None:
                os.fsync(self.file.fileno())  # on the disk before it takes the name
            self.file.close()
            if self.temporary is not None:
                os.replace(self.temporary, self.target)
                _temporaries.discard(self.temporary)
                self.temporary = None
        except OSError as reason:
            self.drop()
            raise Unfit(reason.strerror) from None

    def drop(self):
        try:
            self.file.close()
        except OSError:
            pass
        if self.temporary is not None:
            _remove(self.temporary)
            _temporaries.discard(self.temporary)
            self.temporary = None

    def __enter__(self):
        return self

    def __exit__(self, kind, value, trace):
        if kind is None:
            self.keep()
        else:
            self.drop()
        return False


def write_whole(path, data):
    """`data` as the whole of OUT, by the rule above; Unfit when it cannot be."""
    with Output(path) as output:
        try:
            output.file.write(data)
        except OSError as reason:
            raise Unfit(reason.strerror) from None


def _remove(name):
    try:
        os.unlink(name)
    except OSError as reason:
        if reason.errno != errno.ENOENT:
            raise


def _on_signal(signum, frame):
    for name in list(_temporaries):
        try:
            _remove(name)
        except OSError:
            pass
    _temporaries.clear()
    raise Ended(signum)


def end_on_signals():
    """The ending signals remove the temporaries and raise Ended; a signal that is ignored
    (nohup) or has a handler of its own is left as it is."""
    for signum in ENDING_SIGNALS:
        if signal.getsignal(signum) in (signal.SIG_DFL, signal.default_int_handler):
            signal.signal(signum, _on_signal)


def end_by_signal(signum):
    """Ends the process by the signal itself, with its usual status."""
    signal.signal(signum, signal.SIG_DFL)
    os.kill(os.getpid(), signum)
    signal.pthread_sigmask(signal.SIG_UNBLOCK, {signum})
    os._exit(128 + signum)
