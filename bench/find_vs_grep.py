#!/usr/bin/python3
"""anno-find --detect email against grep -oE of a plain address pattern,
whole processes over the same real text: the Debian changelogs under
/usr/share/doc, concatenated (files that are not UTF-8 left out) up to the
size asked for. Runs alternate; the best and the median of each are
printed, and their ratios.

Usage: find_vs_grep.py ANNO_FIND [--size MB] [--rounds N] [--text FILE]
"""

import argparse
import glob
import gzip
import os
import statistics
import subprocess
import sys
import tempfile
import time

GREP_PATTERN = r"[[:alnum:]._%+-]+@[[:alnum:].-]+\.[[:alpha:]]{2,}"


def changelogs(size, fill=False):
    """Up to `size` bytes of UTF-8 changelogs, whole files only, in name
    order: up to the first that does not fit, or with `fill` every one
    that still fits."""
    out, total = [], 0
    for path in sorted(glob.glob("/usr/share/doc/*/changelog*.gz")):
        try:
            with gzip.open(path) as f:
                data = f.read()
            data.decode("utf-8")
        except (OSError, UnicodeDecodeError):
            continue
        if total + len(data) > size:
            if fill:
                continue
            break
        out.append(data)
        total += len(data)
    return b"".join(out)


def run(command, output):
    # Into a file: grep does not search on when its output is /dev/null.
    with open(output, "wb") as f:
        start = time.perf_counter()
        subprocess.run(command, check=True, stdout=f)
        return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("anno_find")
    parser.add_argument("--size", type=float, default=8, help="megabytes of text (default 8)")
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--text", help="keep the generated text in FILE")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="find-bench-")
    text = args.text or os.path.join(work, "changelogs.txt")
    with open(text, "wb") as f:
        f.write(changelogs(int(args.size * 1_000_000)))
    out = os.path.join(work, "hits.json")
    grep_out = os.path.join(work, "grep.out")
    commands = {
        "anno-find": [args.anno_find, "--detect", "email", "-o", out, text],
        "grep": ["grep", "-oE", GREP_PATTERN, text],
    }
    times = {name: [] for name in commands}
    for _ in range(args.rounds):
        for name, command in commands.items():
            times[name].append(run(command, grep_out))

    with open(out, encoding="utf-8") as f:
        hits = f.read().count('"redaction"')
    with open(grep_out, "rb") as f:
        matches = f.read().count(b"\n")
    print(f"text: {os.path.getsize(text) / 1e6:.2f} MB, anno-find {hits} hits, "
          f"grep {matches} matches, {args.rounds} rounds")
    for name, t in times.items():
        print(f"{name:10} best {min(t) * 1000:8.1f} ms   median {statistics.median(t) * 1000:8.1f} ms")
    best = min(times["anno-find"]) / min(times["grep"])
    median = statistics.median(times["anno-find"]) / statistics.median(times["grep"])
    print(f"anno-find / grep: best {best:.2f}x, median {median:.2f}x")
    for path in (out, grep_out) + (() if args.text else (text,)):
        os.remove(path)
    os.rmdir(work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
