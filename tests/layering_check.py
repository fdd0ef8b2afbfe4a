#!/usr/bin/env python3
"""Checks the include graph between the folders of src/: a file may include
headers of its own folder and of the folders below it in LAYERS (the order
docs/design.md gives), never of a folder above it, so the folders depend on
each other one way. Every folder of src/ must be listed, no file under
platform/ may include a file of src/, and the readers (platform/readers/)
include only their own headers and public ones (anno/...), never the
engine's model. Usage: layering_check.py SOURCE_DIR"""
import os
import re
import sys

# The folders of src/, from the bottom up.
LAYERS = [
    "host",        # BlockLock over the host contract (include/anno/host.h)
    "document",    # the per-document record, the guard at the C boundary
    "containers",  # the hash map under every keyed table
    "store",       # the list, its index and upkeep, the text store, user data
    "tables",      # comments, properties, highlight styles
    "mapping",     # chunker positions: sections and the position map
    "text",        # the inserted text of a walk
    "area",        # area annotations and their tracker
    "cursor",      # the tracking cursor and its scan step
    "query",       # find, get and the move events
    "edit",        # clearing and copying
    "add",         # record conversion, placement, ANAddAnno, the tag builder
    "json",        # the JSON import and the CSS style parser
    "lifecycle",   # ANInit / ANDeInit and the document settings
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE_EXT = (".h", ".cc", ".c")


def sources(root):
    for folder, _, names in os.walk(root):
        for name in sorted(names):
            if name.endswith(SOURCE_EXT):
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8") as f:
                    yield path, INCLUDE.findall(f.read())


def main():
    top = sys.argv[1]
    src = os.path.join(top, "src")
    rank = {name: i for i, name in enumerate(LAYERS)}
    folders = sorted(d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d)))
    errors = ["src/%s/ is not in the layer order" % d for d in folders if d not in rank]
    errors += ["%s is in the layer order but not in src/" % d for d in LAYERS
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

    for e in errors:
        print(e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
