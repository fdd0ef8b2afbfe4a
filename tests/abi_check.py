#!/usr/bin/env python3
"""Checks what a shared library exports against its checked-in list: the
defined dynamic symbols, demangled (nm -D --defined-only -C), one name a
line, must be exactly the lines of LIST (lines starting with # aside).
Prints every name that is exported but not listed, and every listed name
that is not exported. With --write, rewrites LIST from the library instead
(after a deliberate change of the interface; review the diff).
Usage: abi_check.py [--write] LIST LIBRARY"""
import subprocess
import sys

HEADER = """\
# The names {library} exports (demangled, sorted), checked by
# tests/abi_check.py. A change here is a change of the library's interface:
# see HACKING.md ("The exported interface").
"""


def exported(library):
    out = subprocess.run(["nm", "-D", "--defined-only", "-C", library],
                         check=True, capture_output=True, text=True).stdout
    names = set()
    for line in out.splitlines():
        parts = line.split(" ", 2)
        # AddressSanitizer's indicators of exported globals belong to the
        # sanitizer build, not to the interface.
        if len(parts) == 3 and not parts[2].startswith("__odr_asan"):
            names.add(parts[2])
    return names


def listed(path):
    with open(path, encoding="utf-8") as f:
        return {line.rstrip("\n") for line in f
                if line.strip() and not line.startswith("#")}


def main(argv):
    write = argv[:1] == ["--write"]
    if write:
        argv = argv[1:]
    if len(argv) != 2:
        print(__doc__)
        return 2
    path, library = argv
    have = exported(library)
    name = library.rsplit("/", 1)[-1].split(".so", 1)[0]
    if write:
        with open(path, "w", encoding="utf-8") as f:
            f.write(HEADER.format(library=name + ".so"))
            f.writelines(n + "\n" for n in sorted(have))
        return 0
    want = listed(path)
    extra = sorted(have - want)
    missing = sorted(want - have)
    for n in extra:
        print("%s exports a name %s does not list: %s" % (name, path, n))
    for n in missing:
        print("%s does not export a name %s lists: %s" % (name, path, n))
    if extra or missing:
        print("If the change is meant, rewrite the list: %s --write %s %s"
              % (sys.argv[0], path, library))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
