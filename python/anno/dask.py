"""A batch on Dask distributed: the manifest's jobs split into shards, each
shard run in a worker through the binding (anno.run_shard, as
`anno-export --manifest FILE --shard I/K` runs it), the shards' results
gathered into one file.

    python3 -m anno.dask --local 8 --manifest jobs.jsonl --out-dir out --shards 32
    python3 -m anno.dask --scheduler tcp://host:8786 --manifest /srv/jobs.jsonl \\
        --out-dir /srv/out --shards 96 --detect email,phone

Workers and this process must see the manifest, the documents and the
output folder under the same paths. A shard whose worker dies is run again
(--retries times) with resume, so the jobs it finished are skipped; every
output is written by rename, whole or not at all. Exit status: 0 every job
done, 1 a job failed (the others are done), 2 nothing ran (a bad manifest,
a usage error, no scheduler).
"""

import argparse
import json
import os
import sys
import time
import uuid

# anno-export's options that take no value; the others take one.
FLAGS = {"tags", "keep-going", "strict", "show-hidden", "literal", "ignore-case", "word", "plain"}
SHORT = {"-f": "format", "-a": "annotations"}
# Options of anno-export that choose and schedule jobs: this runner's own.
RUNNER_ONLY = {"shard", "jobs", "out-dir", "manifest", "results", "root", "resume", "output"}


class UsageError(Exception):
    pass


def export_options(argv):
    """anno-export's options after the runner's own, as (name, value) pairs
    in their order: --detect email, --detect=email, -f html, --tags."""
    options, i = [], 0
    while i < len(argv):
        arg = argv[i]
        if arg in SHORT:
            name, value = SHORT[arg], None
        elif arg.startswith("--") and len(arg) > 2:
            name, _, value = arg[2:].partition("=")
            value = value if "=" in arg else None
        else:
            raise UsageError("unexpected argument %r (anno-export's options are given as "
                             "--name VALUE)" % arg)
        if name in RUNNER_ONLY:
            raise UsageError("--%s is the runner's (see --help)" % name)
        if name in FLAGS:
            if value is not None:
                raise UsageError("--%s takes no value" % name)
            value = "true"
        elif value is None:
            i += 1
            if i == len(argv):
                raise UsageError("%s needs a value" % arg)
            value = argv[i]
        options.append((name, value))
        i += 1
    return options


def parse(argv):
    parser = argparse.ArgumentParser(
        prog="python3 -m anno.dask", description=__doc__.split("\n\n")[0],
        allow_abbrev=False,  # any option it does not know is anno-export's
        epilog="Any other option is anno-export's and applies to every job: --detect "
               "email,phone, -f html, --redact PATTERN, --show-hidden, ...")
    where = parser.add_mutually_exclusive_group(required=True)
    where.add_argument("--scheduler", metavar="ADDR", help="a running scheduler (tcp://host:8786)")
    where.add_argument("--local", metavar="N", type=int,
                       help="start a cluster of N worker processes on this host (127.0.0.1)")
    parser.add_argument("--manifest", required=True, help="the jobs, JSON Lines (see anno-export)")
    parser.add_argument("--out-dir", required=True, help="the output folder")
    parser.add_argument("--shards", required=True, type=int, metavar="K",
                        help="split the jobs into K shards (several per worker keep them busy)")
    parser.add_argument("--jobs", type=int, default=1, metavar="N",
                        help="documents a shard exports at a time (default 1)")
    parser.add_argument("--retries", type=int, default=3,
                        help="runs more of a shard whose worker died (default 3)")
    parser.add_argument("--resume", action="store_true",
                        help="skip the jobs done and unchanged since their record")
    parser.add_argument("--root",
                        help="the root of the output paths (default: the manifest's folder)")
    parser.add_argument("--results", help="the gathered results (default: OUT_DIR/results.jsonl)")
    parser.add_argument("--progress", choices=("auto", "always", "never"), default="auto",
                        help="a progress bar on standard error: on a terminal (auto), "
                             "always, never")
    args, rest = parser.parse_known_args(argv)
    try:
        args.options = export_options(rest)
    except UsageError as e:
        parser.error(str(e))
    if args.shards < 1 or (args.local is not None and args.local < 1) or args.jobs < 1 \
            or args.retries < 0:
        parser.error("--shards, --local and --jobs take a number from 1, --retries from 0")
    return args


def shard_results(out_dir, shard, shards):
    return os.path.join(out_dir, "results-%d-of-%d.jsonl" % (shard, shards))


def run_shard(batch, shard, resume):
    """The task: shard `shard` of `batch` (what every shard shares: the
    manifest, the output folder, the options) in a worker. Returns its
    summary with the records of its results file."""
    import anno
    results = shard_results(batch["out_dir"], shard, batch["shards"])
    summary = anno.run_shard(batch["out_dir"], manifest=batch["manifest"], shard=shard,
                             shards=batch["shards"], jobs=batch["jobs"], resume=resume,
                             root=batch["root"], results=results, options=batch["options"])
    summary["shard"] = shard
    summary["records"] = read_records(results)
    return summary


def read_records(path):
    """The lines of a results file; the last line of a job is its state."""
    try:
        with open(path, encoding="utf-8") as f:
            return [json.loads(line) for line in f if line.strip()]
    except FileNotFoundError:
        return []


def connect(args):
    """A client of the scheduler, or of a cluster started here."""
    import dask
    from distributed import Client, LocalCluster
    if args.scheduler:
        return Client(args.scheduler, timeout="20s"), None
    # A worker's death fails its shard at once, so that this runner retries
    # it with resume (and says so) instead of the scheduler running it anew.
    dask.config.set({"distributed.scheduler.allowed-failures": 0})
    cluster = LocalCluster(n_workers=args.local, threads_per_worker=1, processes=True,
                           host="127.0.0.1", dashboard_address=":0", silence_logs=40)
    return Client(cluster), cluster


class Progress:
    """A bar of shards done on standard error (tqdm, on a terminal)."""

    def __init__(self, total, when):
        self.bar = None
        if when == "always" or (when == "auto" and sys.stderr.isatty()):
            try:
                from tqdm import tqdm
            except ImportError:
                return
            self.bar = tqdm(total=total, unit="shard", file=sys.stderr, leave=False)

    def step(self, jobs):
        if self.bar is not None:
            self.bar.update(1)
            self.bar.set_postfix(jobs=jobs)

    def close(self):
        if self.bar is not None:
            self.bar.close()


def run(client, args):
    """Runs every shard, retrying those whose worker died; returns their
    summaries by shard and the shards run again."""
    from distributed import as_completed
    from distributed.scheduler import KilledWorker
    batch = {"out_dir": os.path.abspath(args.out_dir), "manifest": os.path.abspath(args.manifest),
            "shards": args.shards, "jobs": args.jobs,
            "root": os.path.abspath(args.root) if args.root else "", "options": args.options}
    tries, summaries, retried = {}, {}, []
    run_id = uuid.uuid4().hex[:8]  # keys of their own, on a cluster that other runs share

    def submit(shard, resume):
        tries[shard] = tries.get(shard, 0) + 1
        key = "anno-shard-%d-of-%d-try-%d-%s" % (shard, args.shards, tries[shard], run_id)
        return client.submit(run_shard, batch, shard, resume, pure=False, key=key)

    progress = Progress(args.shards, args.progress)
    pending = as_completed([submit(i, args.resume) for i in range(args.shards)])
    jobs = 0
    try:
        for future in pending:
            shard = int(future.key.split("-")[2])
            try:
                summary = future.result()
            except KilledWorker:
                if tries[shard] > args.retries:
                    raise RuntimeError("shard %d: its worker died %d times" % (shard, tries[shard]))
                retried.append(shard)
                pending.add(submit(shard, True))
                continue
            except Exception as e:  # the task itself failed: a worker without the binding, ...
                raise RuntimeError("shard %d failed in its worker: %s: %s"
                                   % (shard, type(e).__name__, e))
            summaries[shard] = summary
            jobs += summary["jobs"]
            progress.step(jobs)
    finally:
        progress.close()
    return summaries, retried


def gather(summaries, path):
    """Writes the last record of every job, in job order; returns them."""
    last = {}
    for shard in sorted(summaries):
        for record in summaries[shard]["records"]:
            last[record["job"]] = record
    records = [last[job] for job in sorted(last)]
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    temporary = path + ".tmp"
    with open(temporary, "w", encoding="utf-8") as f:
        for record in records:
            f.write(json.dumps(record, ensure_ascii=False) + "\n")
    os.replace(temporary, path)
    return records


def report(summaries, retried, records, args, seconds):
    """The summary on standard error; returns the exit status."""
    out = sys.stderr
    refused = [s for s in summaries.values() if s["status"] == 2]
    if refused:  # every shard refuses a bad manifest alike: say it once
        out.write(refused[0]["messages"])
        return 2
    failed = [r for r in records if r.get("status") == "failed"]
    for r in failed:
        print("anno.dask: failed: %s: %s" % (r.get("document"), r.get("message")), file=out)
    skipped = sum(r.get("status") == "skipped" for r in records)
    line = "anno.dask: %d jobs in %d shards: %d done" % (len(records), len(summaries),
                                                         len(records) - len(failed))
    if skipped:
        line += " (%d of them unchanged since their record)" % skipped
    line += ", %d failed" % len(failed)
    if retried:
        line += "; shard %s run again after its worker died" % ", ".join(map(str, sorted(retried)))
    print("%s; %.1f s; results in %s" % (line, seconds, args.results), file=out)
    return 1 if failed else 0


def main(argv=None):
    args = parse(sys.argv[1:] if argv is None else argv)
    args.results = args.results or os.path.join(args.out_dir, "results.jsonl")
    start = time.perf_counter()
    try:
        client, cluster = connect(args)
    except (OSError, TimeoutError) as e:
        print("anno.dask: cannot reach the scheduler %s: %s" % (args.scheduler, e), file=sys.stderr)
        return 2
    try:
        summaries, retried = run(client, args)
    except RuntimeError as e:
        print("anno.dask: %s; the other shards' outputs are done" % e, file=sys.stderr)
        return 1
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    records = gather(summaries, args.results)
    return report(summaries, retried, records, args, time.perf_counter() - start)


if __name__ == "__main__":
    # As anno.dask, so that the workers find the task under that name.
    from anno import dask as runner
    sys.exit(runner.main())
