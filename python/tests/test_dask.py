"""The Dask runner on a LocalCluster of four worker processes over the
loopback address: a generated corpus exported by shards gives the tree of
anno-export --jobs 1 byte for byte; a worker killed in the middle of a
shard leaves every output whole and the shard is run again; a document
that fails is listed and the rest are done."""

import io
import os
import signal
import subprocess
import sys
import threading
import time
from contextlib import redirect_stderr

import pytest

dask = pytest.importorskip("dask")
distributed = pytest.importorskip("distributed")

from anno import dask as runner  # noqa: E402
from batch_e2e import SEARCH, corpus, records, tree, write_manifest  # noqa: E402
from conftest import write  # noqa: E402


@pytest.fixture(scope="module")
def cluster():
    """One cluster for the module (starting one takes a second or two).
    A worker's death fails its shard at once, as in the runner's own
    --local cluster, so that the runner retries it."""
    dask.config.set({"distributed.scheduler.allowed-failures": 0})
    with distributed.LocalCluster(n_workers=4, threads_per_worker=1, processes=True,
                                  host="127.0.0.1", dashboard_address=":0",
                                  silence_logs=40) as c, distributed.Client(c) as client:
        yield c.scheduler_address, client


def reference(anno_export, tmp_path, count, **shape):
    """A corpus, its manifest and the tree anno-export --jobs 1 writes."""
    root = str(tmp_path / "corpus")
    names = corpus(root, count, **shape)
    manifest = write_manifest(root, names)
    ref = str(tmp_path / "ref")
    status, _, err = anno_export("--jobs", "1", "--manifest", manifest, "--out-dir", ref, *SEARCH)
    assert status == 0, err
    return root, names, manifest, tree(ref)


def run_runner(address, manifest, out, shards, *more):
    """anno.dask's main in this process: (status, standard error)."""
    err = io.StringIO()
    with redirect_stderr(err):
        status = runner.main(["--scheduler", address, "--manifest", manifest, "--out-dir", out,
                              "--shards", str(shards), "--progress", "never"] + list(more))
    return status, err.getvalue()


def finals(top):
    """The outputs under their own names; hidden temporary files left apart."""
    return {name: data for name, data in tree(top).items()
            if not os.path.basename(name).startswith(".")}


def test_same_tree_as_one_job(cluster, anno_export, tmp_path):
    address, _ = cluster
    _, names, manifest, want = reference(anno_export, tmp_path, 300)
    out = str(tmp_path / "out")
    status, err = run_runner(address, manifest, out, 12, *SEARCH)
    assert status == 0, err
    assert tree(out) == want
    gathered = records(os.path.join(out, "results.jsonl"))
    assert [r["job"] for r in gathered] == list(range(len(names)))
    assert all(r["status"] == "ok" for r in gathered)
    assert "anno.dask: %d jobs in 12 shards: %d done, 0 failed" % (len(names), len(names)) in err
    # Again with --resume: every job unchanged, nothing exported anew.
    status, err = run_runner(address, manifest, out, 12, "--resume", *SEARCH)
    assert status == 0 and "(%d of them unchanged since their record)" % len(names) in err, err
    assert tree(out) == want


def whole_lines(path):
    try:
        with open(path, "rb") as f:
            return f.read().count(b"\n")
    except FileNotFoundError:
        return 0


def kill_a_busy_worker(client, out, shards, runner_thread):
    """Kills, by its pid, the worker of a shard that has recorded a few jobs
    and not all; returns that shard's number."""
    pids = client.run(os.getpid)
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline and runner_thread.is_alive():
        for shard in range(shards):
            path = os.path.join(out, "results-%d-of-%d.jsonl" % (shard, shards))
            if whole_lines(path) < 3:
                continue
            for worker, keys in client.processing().items():
                if any(key.startswith("anno-shard-%d-of-" % shard) for key in keys):
                    os.kill(pids[worker], signal.SIGKILL)
                    return shard
        time.sleep(0.005)
    pytest.fail("no shard was found running to kill its worker")


def test_killed_worker(cluster, anno_export, tmp_path):
    address, client = cluster
    _, names, manifest, want = reference(anno_export, tmp_path, 120, lines=120)
    out = str(tmp_path / "out")
    result = {}
    thread = threading.Thread(target=lambda: result.update(
        zip(("status", "err"), run_runner(address, manifest, out, 4, *SEARCH))))
    thread.start()
    killed = kill_a_busy_worker(client, out, 4, thread)
    thread.join(120)
    assert result["status"] == 0, result["err"]
    assert "shard %d run again after its worker died" % killed in result["err"]
    got = tree(out)
    left = sorted(set(got) - set(finals(out)))
    assert all(os.path.basename(name).endswith(".tmp") for name in left), left
    assert finals(out) == want
    gathered = records(os.path.join(out, "results.jsonl"))
    assert [r["job"] for r in gathered] == list(range(len(names)))
    assert all(r["status"] in ("ok", "skipped") for r in gathered)


def test_failure_listed(cluster, anno_export, tmp_path):
    address, _ = cluster
    root = str(tmp_path / "corpus")
    names = corpus(root, 40)
    write(os.path.join(root, names[4]), b"bad \xc3 byte\n")
    os.remove(os.path.join(root, names[9]))
    manifest = write_manifest(root, names)
    out = str(tmp_path / "out")
    status, err = run_runner(address, manifest, out, 4)
    assert status == 1, err
    gathered = {r["document"]: r for r in records(os.path.join(out, "results.jsonl"))}
    failed = sorted(d for d, r in gathered.items() if r["status"] == "failed")
    assert failed == sorted(names[i] for i in (4, 9))
    for i in (4, 9):
        assert "anno.dask: failed: %s: " % names[i] in err
    assert len(finals(out)) == len(names) - 2 and "%d done, 2 failed" % (len(names) - 2) in err


def test_module_with_its_own_cluster(anno_export, tmp_path):
    """python3 -m anno.dask --local starts its cluster, shows its bar when
    asked to, and stops its workers when done."""
    _, names, manifest, want = reference(anno_export, tmp_path, 24)
    out = str(tmp_path / "out")
    p = subprocess.run([sys.executable, "-m", "anno.dask", "--local", "2", "--manifest", manifest,
                        "--out-dir", out, "--shards", "4", "--progress", "always"] + SEARCH,
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    err = p.stderr.decode("utf-8", "replace")
    assert p.returncode == 0, err
    assert tree(out) == want
    assert "4/4" in err and "shard" in err, "no progress bar: %r" % err


USAGE = [
    ("no_where", ["--manifest", "m", "--out-dir", "o", "--shards", "2"], "--scheduler"),
    ("runner_option", ["--local", "1", "--manifest", "m", "--out-dir", "o", "--shards", "2",
                       "--shard", "0/2"], "--shard is the runner's"),
    ("flag_with_value", ["--local", "1", "--manifest", "m", "--out-dir", "o", "--shards", "2",
                         "--tags=yes"], "--tags takes no value"),
    ("no_shards", ["--local", "1", "--manifest", "m", "--out-dir", "o", "--shards", "0"],
     "--shards"),
]


@pytest.mark.parametrize("name, argv, message", USAGE, ids=[u[0] for u in USAGE])
def test_usage_errors(capsys, name, argv, message):
    with pytest.raises(SystemExit) as e:
        runner.main(argv)
    assert e.value.code == 2 and message in capsys.readouterr().err


def test_export_options():
    assert runner.export_options(["--detect", "email", "-f", "pdf", "--show-hidden",
                                  "--redact=Ana", "--unit", "codepoint"]) == [
        ("detect", "email"), ("format", "pdf"), ("show-hidden", "true"), ("redact", "Ana"),
        ("unit", "codepoint")]
