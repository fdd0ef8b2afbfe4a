#!/usr/bin/env python3
"""Checks the include graph between the folders of src/: a file may include
headers of its own folder and of the folders below it in src/rooms.txt (the
rooms from the bottom up), never of a folder above it, so the folders
depend on each other one way. Every folder of src/ must be listed, no file
under platform/ may include a file of src/, and the readers
(platform/readers/) include only their own headers and public ones
(anno/...), never the engine's model. Above them the floors go on:
export/ (the export library) includes its own headers, public ones
(anno/...) and the platform's, never src/'s or tools/'s; tools/ includes
its own headers and public ones, and of export/ only the JSON helpers it
shares with the library (export/json/). Usage: layering_check.py SOURCE_DIR"""
import os
import re
import sys


def rooms(src):
    """The folders of src/, from the bottom up, as src/rooms.txt lists them."""
    with open(os.path.join(src, "rooms.txt"), encoding="utf-8") as f:
        return [line.split()[0] for line in f
                if line.strip() and not line.startswith("#")]


INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE_EXT = (".h", ".cc", ".c")


def sources(root):
    for folder, _, names in os.walk(root):
        for name in sorted(names):
            if name.endswith(SOURCE_EXT):
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8") as f:
                    yield path, INCLUDE.findall(f.read())


def headers(root, skip=()):
    """{file name: its folder} of the headers below root (outside `skip`)."""
    found = {}
    for folder, dirs, names in os.walk(root):
        dirs[:] = [d for d in dirs if os.path.join(folder, d) not in skip]
        for name in names:
            if name.endswith(".h"):
                found.setdefault(name, folder)
    return found


def floor_errors(top, rooms_of_src):
    """What export/ and tools/ include from the floors they may not see."""
    export = os.path.join(top, "export")
    own = {
        "export": headers(export, skip=(os.path.join(export, "include"),)),
        "tools": headers(os.path.join(top, "tools")),
    }
    below = {"src": headers(os.path.join(top, "src")),
             "platform": headers(os.path.join(top, "platform"))}
    shared_json = os.path.join(export, "json")
    errors = []
    for floor in ("export", "tools"):
        for path, includes in sources(os.path.join(top, floor)):
            where = os.path.relpath(path, top)
            for inc in includes:
                name = os.path.basename(inc)
                if inc.startswith("anno/"):
                    continue
                if "/" in inc and inc.split("/", 1)[0] in rooms_of_src:
                    errors.append("%s includes %s: the module's internals are below its "
                                  "public headers" % (where, inc))
                elif name in own[floor]:
                    continue
                elif floor == "export" and name in below["platform"]:
                    continue
                elif floor == "tools" and own["export"].get(name) == shared_json:
                    continue
                elif floor == "export" and name in own["tools"]:
                    errors.append("%s includes %s: tools/ is above export/" % (where, inc))
                elif floor == "tools" and name in own["export"]:
                    errors.append("%s includes %s: a tool sees the export library only "
                                  "through its public headers" % (where, inc))
                elif name in below["src"]:
                    errors.append("%s includes %s: the module's internals are below its "
                                  "public headers" % (where, inc))
    return errors


def main():
    top = sys.argv[1]
    src = os.path.join(top, "src")
    layers = rooms(src)
    rank = {name: i for i, name in enumerate(layers)}
    folders = sorted(d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d)))
    errors = ["src/%s/ is not in src/rooms.txt" % d for d in folders if d not in rank]
    errors += ["%s is in src/rooms.txt but not in src/" % d for d in layers
               if d not in folders]

    for folder in folders:
        if folder not in rank:
            continue
        for path, includes in sources(os.path.join(src, folder)):
            for inc in includes:
                target = inc.split("/", 1)[0]
                if "/" in inc and target in rank and rank[target] > rank[folder]:
                    errors.append("%s includes %s: %s/ is above %s/"
                                  % (os.path.relpath(path, top), inc, target, folder))

    for path, includes in sources(os.path.join(top, "platform")):
        for inc in includes:
            first = inc.split("/", 1)[0]
            if ("/" in inc and first in folders) or "src/" in inc.replace("\\", "/"):
                if not os.path.exists(os.path.join(os.path.dirname(path), inc)):
                    errors.append("%s includes %s from src/"
                                  % (os.path.relpath(path, top), inc))

    readers = os.path.join(top, "platform", "readers")
    for path, includes in sources(readers):
        for inc in includes:
            own = "/" not in inc and os.path.exists(os.path.join(readers, inc))
            if not own and not inc.startswith("anno/"):
                errors.append("%s includes %s: a reader sees the engine only through "
                              "anno/engine_builder.h" % (os.path.relpath(path, top), inc))

    errors += floor_errors(top, folders)

    for e in errors:
        print(e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
