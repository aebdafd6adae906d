"""Prints the folder, below the prefix given as the one argument, where this interpreter
looks for modules installed under that prefix: the first of its site folders that lies
in its lib folders (Debian's python3: lib/python3/dist-packages for /usr, lib/python3.X/dist-packages
for /usr/local; a virtual environment's lib/python3.X/site-packages), else the folder its
own install scheme names for a prefix of one's own (which then belongs on PYTHONPATH)."""

import os
import site
import sys
import sysconfig


def site_folder(prefix):
    prefix = os.path.normpath(prefix)
    for folder in site.getsitepackages():
        relative = os.path.relpath(os.path.normpath(folder), prefix)
        # Under the prefix's own lib folders: /usr/local/lib/... lies below /usr as well,
        # but belongs to the prefix /usr/local.
        if relative.startswith("lib"):
            return relative
    folder = sysconfig.get_path("platlib", "posix_prefix", {"base": prefix, "platbase": prefix})
    return os.path.relpath(folder, prefix)


if __name__ == "__main__":
    if len(sys.argv) != 2 or not os.path.isabs(sys.argv[1]):
        sys.exit("usage: python_site_folder.py PREFIX (an absolute path)")
    print(site_folder(sys.argv[1]))
