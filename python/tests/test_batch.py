"""run_shard: one shard of a batch in the process, as anno-export runs it:
the same outputs and results, the command line's options as pairs (a flag
as "true"), a bad manifest refused with its line before anything runs."""

import os

import anno
from batch_e2e import corpus, records, tree, write_manifest
from conftest import write

OPTIONS = [("detect", "email,phone"), ("format", "text"), ("show-hidden", "true")]
ARGV = ["--detect", "email,phone", "-f", "text", "--show-hidden"]


def test_shards_write_what_the_tool_writes(anno_export, tmp_path):
    root = str(tmp_path / "corpus")
    names = corpus(root, 30)
    manifest = write_manifest(root, names)
    ref = str(tmp_path / "ref")
    status, _, err = anno_export("--manifest", manifest, "--out-dir", ref, *ARGV)
    assert status == 0, err
    out = str(tmp_path / "out")
    summaries = [anno.run_shard(out, manifest=manifest, shard=i, shards=3, options=OPTIONS)
                 for i in range(3)]
    assert [s["status"] for s in summaries] == [0, 0, 0]
    assert sum(s["jobs"] for s in summaries) == sum(s["done"] for s in summaries) == len(names)
    assert tree(out) == tree(ref)
    assert sorted(r["job"] for i in range(3)
                  for r in records(os.path.join(out, "results-%d-of-3.jsonl" % i))) == \
        list(range(len(names)))
    again = anno.run_shard(out, manifest=manifest, shard=1, shards=3, resume=True,
                           options=OPTIONS)
    assert again["status"] == 0 and again["skipped"] == again["jobs"] == summaries[1]["jobs"]


def test_documents_named_directly(anno_export, tmp_path):
    docs = [write(str(tmp_path / name), "Mail %s@example.com now.\n" % name)
            for name in ("a.txt", "b.txt")]
    out = str(tmp_path / "out")
    summary = anno.run_shard(out, documents=docs, options=OPTIONS)
    assert (summary["status"], summary["done"]) == (0, 2)
    for name in ("a", "b"):
        with open(os.path.join(out, name + ".txt"), encoding="utf-8") as f:
            assert "@example.com" not in f.read()


def test_bad_manifest_refused_before_anything_runs(tmp_path):
    manifest = write(str(tmp_path / "jobs.jsonl"),
                     '{"document": "a.txt"}\n{"document": "b.txt", "colour": "red"}\n')
    out = str(tmp_path / "out")
    summary = anno.run_shard(out, manifest=manifest)
    assert summary["status"] == 2 and summary["jobs"] == 0
    assert "%s: line 2, column" % manifest in summary["messages"]
    assert '"colour" is no member of a job' in summary["messages"]
    assert not os.path.exists(out)
