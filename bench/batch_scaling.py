#!/usr/bin/env python3
"""Throughput of a batch of documents exported by anno-export as whole
processes: one process with --jobs 8, and GNU parallel with 8 slots (4
shards of --jobs 2, 8 shards of --jobs 1) over the manifest of the batch,
--jobs 1 for reference; with --python-package, the Dask runner too, on a
LocalCluster of 1, 2, 4 and 8 worker processes. Prints the best wall time
of ROUNDS rounds of each, the documents and megabytes a second, and checks
that every way writes the same bytes.

Usage: batch_scaling.py ANNO_EXPORT [--dir DIR] [--count 64] [--size BYTES] [--rounds 3]
                        [--no-redactions] [--python-package build/default/python [--shards 16]]
The batch is make_batch.py's (documents of generated prose with 1,000
highlights and 50 redactions each), written to DIR when it is not there.
Dask runs need Debian's python3 (python3-distributed): run the script with
/usr/bin/python3. Each cluster is started, and its workers have imported
the binding, before its rounds are timed: a round is the runner's main()
in this process, from the first shard submitted to the gathered results,
as against a cluster that is already running; what starting costs is
printed apart.
"""
import argparse
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def make_batch(folder, count, size, redact):
    if not os.path.exists(os.path.join(folder, "doc%02d.txt" % (count - 1))):
        subprocess.run([sys.executable, os.path.join(HERE, "make_batch.py"), folder,
                        "--count", str(count), "--size", str(size)] +
                       ([] if redact else ["--no-redactions"]), check=True)
    names = ["doc%02d.txt" % n for n in range(count)]
    manifest = os.path.join(folder, "manifest.jsonl")
    with open(manifest, "w") as f:
        for name in names:
            f.write(json.dumps({"document": name}) + "\n")
    return manifest, sum(os.path.getsize(os.path.join(folder, n)) for n in names)


def digest(out):
    """One hash of every output below OUT but the results files."""
    h = hashlib.sha256()
    for folder, _, names in sorted(os.walk(out)):
        for name in sorted(names):
            if not name.startswith("results"):
                with open(os.path.join(folder, name), "rb") as f:
                    h.update(name.encode() + b"\0" + f.read())
    return h.hexdigest()


def ways(tool, manifest, out):
    common = ["--manifest", manifest, "--out-dir", out, "-f", "html"]
    return [
        ("--jobs 1", [tool] + common + ["--jobs", "1"]),
        ("--jobs 8", [tool] + common + ["--jobs", "8"]),
        ("parallel, 4 shards x --jobs 2",
         ["parallel", "-j", "4", tool] + common + ["--jobs", "2", "--shard", "{}/4", ":::"] +
         [str(i) for i in range(4)]),
        ("parallel, 8 shards x --jobs 1",
         ["parallel", "-j", "8", tool] + common + ["--jobs", "1", "--shard", "{}/8", ":::"] +
         [str(i) for i in range(8)]),
    ]


def best_of(rounds, out, run):
    best = None
    for _ in range(rounds):
        shutil.rmtree(out, ignore_errors=True)
        start = time.perf_counter()
        run()
        took = time.perf_counter() - start
        best = took if best is None else min(best, took)
    return best


def dask_rows(package, manifest, out, rounds, shards):
    """(name, best wall time) of the Dask runner on 1, 2, 4 and 8 local
    workers, the seconds each cluster took to start, and the digests of
    what they wrote."""
    import contextlib
    import io
    sys.path.insert(0, os.path.abspath(package))
    os.environ["PYTHONPATH"] = os.path.abspath(package)  # the spawned workers'
    from distributed import Client, LocalCluster
    from anno import dask as runner
    argv = ["--manifest", manifest, "--out-dir", out, "--shards", str(shards), "-f", "html",
            "--progress", "never"]
    rows, starts, digests = [], [], set()
    for workers in (1, 2, 4, 8):
        start = time.perf_counter()
        with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                          host="127.0.0.1", dashboard_address=":0", silence_logs=40) as cluster, \
                Client(cluster) as client:
            client.run(lambda: __import__("anno"))
            starts.append((workers, time.perf_counter() - start))

            def run():
                with contextlib.redirect_stderr(io.StringIO()) as err:
                    status = runner.main(["--scheduler", cluster.scheduler_address] + argv)
                if status != 0:
                    sys.exit("the Dask runner failed:\n" + err.getvalue())
            rows.append(("Dask, %d worker%s, %d shards" % (workers, "s" * (workers > 1), shards),
                         best_of(rounds, out, run)))
            digests.add(digest(out))
    return rows, starts, digests


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("tool")
    parser.add_argument("--dir", default=os.path.join(tempfile.gettempdir(), "anno-batch-64"))
    parser.add_argument("--count", type=int, default=64)
    parser.add_argument("--size", type=int, default=1 << 20)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--no-redactions", action="store_true",
                        help="companions with the highlights only (make_batch.py)")
    parser.add_argument("--python-package", help="the folder that holds the package anno: "
                        "adds the Dask runner's rows")
    parser.add_argument("--shards", type=int, default=16, help="the Dask runner's shards")
    args = parser.parse_args()
    if shutil.which("parallel") is None:
        sys.exit("GNU parallel is not installed (Debian package parallel)")
    tool = os.path.abspath(args.tool)
    manifest, total = make_batch(args.dir, args.count, args.size, not args.no_redactions)
    out = tempfile.mkdtemp(prefix="anno-batch-out.")
    try:
        rows, digests, starts = [], set(), []
        for name, argv in ways(tool, manifest, out):
            rows.append((name, best_of(args.rounds, out, lambda: subprocess.run(
                argv, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))))
            digests.add(digest(out))
        if args.python_package:
            dask, starts, written = dask_rows(args.python_package, manifest, out, args.rounds,
                                              args.shards)
            rows += dask
            digests |= written
        print("%d documents, %.1f MB, best of %d rounds, %d cores (nproc)"
              % (args.count, total / 1e6, args.rounds, os.cpu_count()))
        print("| way | wall time | documents/s | MB/s | against --jobs 8 |")
        print("|---|---:|---:|---:|---:|")
        eight = dict(rows)["--jobs 8"]
        for name, best in rows:
            print("| %s | %.2f s | %.1f | %.1f | %.2fx |"
                  % (name, best, args.count / best, total / 1e6 / best, eight / best))
        for workers, seconds in starts:
            print("a LocalCluster of %d worker(s) took %.2f s to start" % (workers, seconds))
        if len(digests) != 1:
            sys.exit("the ways wrote different outputs")
    finally:
        shutil.rmtree(out, ignore_errors=True)


if __name__ == "__main__":
    main()
