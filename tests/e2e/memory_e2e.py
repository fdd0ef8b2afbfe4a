#!/usr/bin/python3
"""End-to-end tests of the installed tools when memory runs out: under an
address-space limit (ulimit -v) that a small document fits in and a large
one does not, anno-export, anno-find and anno-convert refuse the large one
with a message naming it, exit 1 and write nothing (no output, no
temporary file, an existing output left as it was), and never abort.

Address-space limits do not work under AddressSanitizer, which reserves
terabytes up front: with ANNO_SANITIZE=ON in the environment every case is
skipped (exit 77).

Usage: memory_e2e.py --prefix PREFIX [--work DIR] CASE    (--list names the cases)
"""

import os
import signal
import subprocess
import sys

from e2e_util import Result, clean_env, expect, expect_status, main

# KiB of address space: the tools' libraries and a small document fit.
# Of the large documents one is loaded and runs out in the tool, the
# other runs out while the engine loads it.
LIMIT_KIB = 150_000
BIG_BYTES = {"big.txt": 20_000_000, "huge.txt": 40_000_000}
LINE = "Quarterly figures for the northern region went to ana.lindqvist@example.org.\n"


def write_big_texts(work):
    for name, size in BIG_BYTES.items():
        with open(os.path.join(work, name), "w", encoding="utf-8") as f:
            f.write(LINE * (size // len(LINE)))


def write_small_text(work):
    path = os.path.join(work, "small.txt")
    with open(path, "w", encoding="utf-8") as f:
        f.write(LINE * 10)
    return path


def limited(tool, name, args, work):
    """Runs the installed tool NAME under the limit, in `work`."""
    path = os.path.join(os.path.dirname(tool.path), name)
    argv = ["/bin/sh", "-c", 'ulimit -v %d && exec "$0" "$@"' % LIMIT_KIB, path] + list(args)
    p = subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, cwd=work, env=clean_env(), timeout=60)
    return Result(argv, p.returncode, p.stdout, p.stderr)


def expect_refused(result, message):
    expect(result.returncode != -signal.SIGABRT and result.returncode >= 0,
           "the tool died of a signal instead of refusing", result)
    expect_status(result, 1)
    expect(message in result.err, "no message %r" % message, result)
    expect("bad_alloc" not in result.err and "terminate" not in result.err,
           "an exception reached the runtime", result)


def expect_files(work, names):
    left = sorted(os.listdir(work))
    expect(left == sorted(names), "files after the run: %s, expected %s" % (left, sorted(names)))


def export_refused(tool, work, args):
    write_big_texts(work)
    write_small_text(work)
    # The limit leaves room for a small document: it is the large ones
    # that do not fit.
    small = limited(tool, "anno-export", args + ["-o", "small.out", "small.txt"], work)
    expect_status(small, 0)
    with open(os.path.join(work, "big.out"), "w") as f:
        f.write("before")
    for name in BIG_BYTES:
        r = limited(tool, "anno-export", args + ["-o", "big.out", name], work)
        expect_refused(r, "anno-export: not enough memory to export %s; nothing is written" % name)
        with open(os.path.join(work, "big.out")) as f:
            expect(f.read() == "before", "the existing output was changed")
    expect_files(work, list(BIG_BYTES) + ["small.txt", "small.out", "big.out"])


def case_export_html(tool, work):
    export_refused(tool, work, ["-f", "html"])


def case_export_text_detect(tool, work):
    export_refused(tool, work, ["-f", "text", "--detect", "email"])


def case_batch(tool, work):
    write_big_texts(work)
    write_small_text(work)
    r = limited(tool, "anno-export",
                ["--out-dir", "out", "--jobs", "2", "small.txt"] + list(BIG_BYTES), work)
    for name in BIG_BYTES:
        expect_refused(r, "anno-export: not enough memory to export %s; nothing is written" % name)
    expect("exported 1 of 3 document(s)" in r.err, "the small document was not exported", r)
    expect(sorted(os.listdir(os.path.join(work, "out"))) == ["results.jsonl", "small.html"],
           "the batch wrote %s" % os.listdir(os.path.join(work, "out")), r)


def case_find(tool, work):
    write_big_texts(work)
    write_small_text(work)
    small = limited(tool, "anno-find", ["--detect", "email", "-o", "small.json", "small.txt"],
                    work)
    expect_status(small, 0)
    for name in BIG_BYTES:
        r = limited(tool, "anno-find", ["--detect", "email", "-o", "big.json", name], work)
        expect_refused(r, "anno-find: not enough memory to search %s; nothing is written" % name)
    expect_files(work, list(BIG_BYTES) + ["small.txt", "small.json"])


def case_convert(tool, work):
    result = '{"entity_type": "PERSON", "start": 5, "end": 14, "score": 0.85}'
    with open(os.path.join(work, "big.json"), "w") as f:
        f.write("[" + ",".join([result] * (BIG_BYTES["huge.txt"] // len(result))) + "]")
    with open(os.path.join(work, "small.json"), "w") as f:
        f.write("[" + result + "]")
    small = limited(tool, "anno-convert", ["--from", "presidio", "-o", "small.out", "small.json"],
                    work)
    expect_status(small, 0)
    r = limited(tool, "anno-convert", ["--from", "presidio", "-o", "big.out", "big.json"], work)
    expect_refused(r, "anno-convert: not enough memory to convert big.json; nothing is written")
    expect_files(work, ["big.json", "small.json", "small.out"])


CASES = {
    "memory.export-html": case_export_html,
    "memory.export-text-detect": case_export_text_detect,
    "memory.batch": case_batch,
    "memory.find": case_find,
    "memory.convert": case_convert,
}

if __name__ == "__main__":
    if os.environ.get("ANNO_SANITIZE") == "ON" and "--list" not in sys.argv:
        print("skipped: address-space limits do not work under AddressSanitizer")
        sys.exit(77)
    sys.exit(main(CASES, sys.argv[1:]))
