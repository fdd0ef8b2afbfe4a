#!/usr/bin/env python3
"""Prints the results of `anno_bench --benchmark_format=json` (a file, or
standard input) as a Markdown table: benchmark, wall time per iteration,
items per second."""
import json
import sys


def rate(value):
    for unit, scale in (("G", 1e9), ("M", 1e6), ("k", 1e3)):
        if value >= scale:
            return "%.3g %s/s" % (value / scale, unit)
    return "%.3g /s" % value


def main():
    data = json.load(open(sys.argv[1]) if len(sys.argv) > 1 else sys.stdin)
    print("| benchmark | time | items/s |")
    print("|---|---:|---:|")
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate":
            continue
        if b.get("error_occurred"):
            print("| %s | error: %s | |" % (b["name"], b.get("error_message", "")))
            continue
        items = b.get("items_per_second")
        print("| %s | %.4g %s | %s |" % (b["name"], b["real_time"], b["time_unit"],
                                         rate(items) if items else ""))


if __name__ == "__main__":
    main()
