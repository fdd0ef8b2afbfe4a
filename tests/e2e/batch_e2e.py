#!/usr/bin/python3
"""End-to-end tests of anno-export's batch over a generated corpus: outputs
named after the documents' paths, a manifest, shards run one by one and by
GNU parallel, the results file, --resume and a run killed in the middle.

Usage: batch_e2e.py --prefix PREFIX [--work DIR] CASE    (--list names the cases)
"""

import json
import os
import random
import shutil
import signal
import subprocess
import sys
import time

from e2e import write
from e2e_util import Failure, clean_env, expect, expect_status, main, read_text

WORDS = "annotation export filter document highlight section page text value style".split()


def corpus(root, count, lines=3, seed=7):
    """COUNT small documents in nested folders, many of them named alike
    (copyright, README, notes.txt in every folder), a third with a
    companion annotation file and some with an address for --detect.
    Returns the documents' paths below ROOT, in a fixed order."""
    rng = random.Random(seed)
    names = []
    for i in range(count):
        folder = os.path.join("pkg%d" % (i % 6), "sub%d" % (i // 6 % 4))
        base = ("copyright", "README", "notes.txt")[i // 24] if i < 72 else "doc%03d.txt" % i
        rel = os.path.join(folder, base)
        os.makedirs(os.path.join(root, folder), exist_ok=True)
        text = "".join("%s %d: %s\n" % (base, n, " ".join(rng.choice(WORDS) for _ in range(12)))
                       for n in range(lines))
        if i % 5 == 0:
            text += "Write to person%d@example.com or call +1 202 555 01%02d.\n" % (i, i % 100)
        write(os.path.join(root, rel), text)
        if i % 3 == 0:
            write(os.path.join(root, rel + ".annotations.json"), json.dumps([
                {"type": "hl-text", "style": "color: #c00", "range": {"acc": 0, "accend": 6}},
                {"type": "redaction", "range": {"acc": 10, "accend": 14}}]))
        names.append(rel)
    return names


def tree(top):
    """{path below TOP: bytes} of every file but the results files."""
    files = {}
    for folder, _, names in os.walk(top):
        for name in names:
            if name.startswith("results") and name.endswith(".jsonl"):
                continue
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, top)] = f.read()
    return files


def expect_same_tree(want, top, what):
    got = tree(top)
    missing = sorted(set(want) - set(got))
    extra = sorted(set(got) - set(want))
    differ = sorted(p for p in set(want) & set(got) if want[p] != got[p])
    expect(not missing and not extra and not differ,
           "%s: %d missing %r, %d extra %r, %d differ %r"
           % (what, len(missing), missing[:3], len(extra), extra[:3], len(differ), differ[:3]))


def records(path):
    """The results file's lines as objects; each line must be whole JSON."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    expect(text == "" or text.endswith("\n"), "%s ends in a whole line" % path)
    out = []
    for n, line in enumerate(text.splitlines(), 1):
        try:
            out.append(json.loads(line))
        except ValueError:
            raise Failure("%s: line %d is not JSON: %r" % (path, n, line))
    return out


def write_manifest(root, names, extra=None):
    path = os.path.join(root, "manifest.jsonl")
    with open(path, "w", encoding="utf-8") as f:
        for name in names:
            job = {"document": name}
            job.update(extra or {})
            f.write(json.dumps(job) + "\n")
    return path


SEARCH = ["--detect", "email,phone"]


def setup(tool, work, count=200):
    """The corpus, its manifest and the reference export with --jobs 1."""
    root = os.path.join(work, "corpus")
    names = corpus(root, count)
    manifest = write_manifest(root, names)
    ref = os.path.join(work, "ref")
    r = tool.run(["--jobs", "1", "--out-dir", ref] + SEARCH + [os.path.join(root, n) for n in names],
                 timeout=120)
    expect_status(r, 0)
    return root, names, manifest, ref, tree(ref)


# ---- Names ----------------------------------------------------------------------

def names_mirror_paths(tool, work):
    """Outputs mirror the documents' paths below their common folder (or
    --root): many copyright files stay apart; the order of the arguments
    changes no name; each line on standard error says IN -> OUT and what was
    applied; the results file lists every job once."""
    root, names, manifest, ref, want = setup(tool, work, count=60)
    expected = {os.path.splitext(n)[0] + ".html" for n in names}
    expect(set(want) == expected, "outputs are the documents' paths: %r"
           % sorted(set(want) ^ expected)[:4])
    shuffled = list(names)
    random.Random(3).shuffle(shuffled)
    other = os.path.join(work, "shuffled")
    r = tool.run(["--jobs", "3", "--out-dir", other] + SEARCH +
                 [os.path.join(root, n) for n in shuffled])
    expect_status(r, 0)
    expect_same_tree(want, other, "another order of the documents")
    first = os.path.join(root, names[0])
    out = os.path.join(other, os.path.splitext(names[0])[0] + ".html")
    # its companion (a highlight, a redaction), then its address and phone number
    line = "anno-export: %s -> %s: 4 annotation(s) imported, 3 redaction(s) applied" % (first, out)
    expect(line in r.err.splitlines(), "the line of %s is %r" % (names[0], line), r)
    jobs = records(os.path.join(other, "results.jsonl"))
    expect(sorted(j["document"] for j in jobs) == sorted(os.path.join(root, n) for n in names)
           and all(j["status"] == "ok" and len(j["hash"]) == 16 for j in jobs),
           "one ok record with a hash for each job")
    # --root above the common folder keeps the folders in between.
    rooted = os.path.join(work, "rooted")
    r = tool.run(["--out-dir", rooted, "--root", work, os.path.join(root, names[0])])
    expect_status(r, 0)
    expect(list(tree(rooted)) == [os.path.join("corpus", os.path.splitext(names[0])[0] + ".html")],
           "--root %s: %r" % (work, list(tree(rooted))), r)
    r = tool.run(["--out-dir", rooted, "--root", os.path.join(root, "pkg1"), first])
    expect_status(r, 2)
    expect("the document is not below the root" in r.err, "a document outside --root is refused", r)


def one_output_refused(tool, work):
    """Two jobs that would write one file are refused before anything runs
    (exit 2, no output folder made), on the command line and in a manifest;
    so is an output that is another job's document."""
    root = os.path.join(work, "docs")
    os.makedirs(os.path.join(root, "a"))
    for name in ("a/report.txt", "a/report.md", "a/other.txt"):
        write(os.path.join(root, name), "Some text.\n")
    out = os.path.join(work, "out")
    table = [
        ("two extensions", [os.path.join(root, "a/report.txt"), os.path.join(root, "a/report.md")],
         "would write report.html"),
        ("one document twice", [os.path.join(root, "a/other.txt")] * 2, "would write other.html"),
    ]
    for what, docs, message in table:
        r = tool.run(["--out-dir", out] + docs)
        expect_status(r, 2)
        expect(message in r.err and "nothing is run" in r.err, "%s: expected %r" % (what, message), r)
        expect(not os.path.exists(out), "%s: the output folder was made" % what, r)
    lines = [({"document": "a/report.txt"}, {"document": "a/other.txt", "output": "a/report.html"},
              "line 1 (a/report.txt) and %s: line 2 (a/other.txt) would write a/report.html"),
             ({"document": "a/report.txt", "format": "text", "output": "a/other.txt"},
              {"document": "a/other.txt", "format": "text"},
              "line 2 (a/other.txt) would write a/other.txt"),
             ({"document": "a/report.txt", "output": "results.jsonl"}, None, "is the results file")]
    for first, second, message in lines:
        manifest = os.path.join(root, "m.jsonl")
        write(manifest, "".join(json.dumps(j) + "\n" for j in (first, second) if j))
        r = tool.run(["--manifest", manifest, "--out-dir", out])
        expect_status(r, 2)
        want = message.replace("%s", manifest) if "%s" in message else message
        expect(want in r.err, "expected %r" % want, r)
        expect(not os.path.exists(out), "the output folder was made", r)
    write(os.path.join(root, "m.jsonl"), json.dumps({"document": "a/report.txt", "format": "text",
                                                     "output": "a/other.txt"}) + "\n" +
          json.dumps({"document": "../docs/a/other.txt", "output": "x.txt"}) + "\n")
    r = tool.run(["--manifest", os.path.join(root, "m.jsonl"), "--out-dir", root])
    expect_status(r, 2)
    expect("its output a/other.txt is the document of" in r.err, "an output over another's document", r)
    expect(read_text(os.path.join(root, "a/other.txt")) == "Some text.\n", "the document is unchanged")


# ---- Shards ---------------------------------------------------------------------

def shards_identical(tool, work):
    """The manifest exported as four --shard runs, and by GNU parallel over
    four shards (parallel -S : runs them as remote jobs on this host), gives
    the tree of --jobs 1 byte for byte; the shards' results together list
    each job once."""
    root, names, manifest, ref, want = setup(tool, work)
    apart = os.path.join(work, "apart")
    for i in range(4):
        r = tool.run(["--manifest", manifest, "--out-dir", apart, "--shard", "%d/4" % i] + SEARCH)
        expect_status(r, 0)
    expect_same_tree(want, apart, "four --shard runs")
    jobs = [j for i in range(4) for j in records(os.path.join(apart, "results-%d-of-4.jsonl" % i))]
    expect(sorted(j["job"] for j in jobs) == list(range(len(names))), "each job in one shard")
    expect(all(j["job"] % 4 == i for i in range(4)
               for j in records(os.path.join(apart, "results-%d-of-4.jsonl" % i))),
           "shard I takes the jobs I, I+4, ...")
    parallel = shutil.which("parallel")
    expect(parallel is not None, "GNU parallel is not installed (package parallel)")
    joined = os.path.join(work, "parallel")
    joblog = os.path.join(work, "joblog")
    argv = [parallel, "-S", ":", "--joblog", joblog, "-j", "4", tool.path, "--manifest", manifest,
            "--out-dir", joined, "--jobs", "2", "--shard", "{}/4"] + SEARCH + [":::", "0", "1", "2", "3"]
    p = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=clean_env(),
                       timeout=120)
    expect(p.returncode == 0, "parallel exits 0, not %d:\n%s" % (p.returncode, p.stderr.decode()[-2000:]))
    expect_same_tree(want, joined, "GNU parallel over four shards")
    log = read_text(joblog).splitlines()
    expect(len(log) == 5 and all(row.split("\t")[6] == "0" for row in log[1:]),
           "the job log has four shards that exited 0: %r" % log)


# ---- Resume ---------------------------------------------------------------------

def resume_skips_done(tool, work):
    """--resume skips each job whose recorded hash is that of its inputs and
    options (the results say skipped) and redoes one whose document, whose
    annotation file or whose options changed, or whose output is gone."""
    root, names, manifest, ref, want = setup(tool, work, count=40)
    out = os.path.join(work, "out")
    args = ["--manifest", manifest, "--out-dir", out, "--jobs", "2"] + SEARCH
    expect_status(tool.run(args), 0)
    r = tool.run(args + ["--resume"])
    expect_status(r, 0)
    last = records(os.path.join(out, "results.jsonl"))[-len(names):]
    expect(all(j["status"] == "skipped" for j in last), "every job skipped: %r"
           % sorted({j["status"] for j in last}), r)
    expect("%d of them unchanged since" % len(names) in r.err, "the summary counts the skipped", r)
    changed, annotated, removed = names[1], names[3], names[5]
    write(os.path.join(root, changed), "A new text, mail new@example.org.\n")
    write(os.path.join(root, annotated + ".annotations.json"),
          '[{"type": "redaction", "range": {"acc": 0, "accend": 3}}]')
    gone = os.path.join(out, os.path.splitext(removed)[0] + ".html")
    os.remove(gone)
    r = tool.run(args + ["--resume"])
    expect_status(r, 0)
    last = {j["document"]: j for j in records(os.path.join(out, "results.jsonl"))[-len(names):]}
    redone = sorted(d for d, j in last.items() if j["status"] == "ok")
    expect(redone == sorted([changed, annotated, removed]),
           "the changed, re-annotated and removed ones are redone: %r" % redone, r)
    expect("A new text" in read_text(os.path.join(out, os.path.splitext(changed)[0] + ".html"))
           and os.path.exists(gone), "the changed document's output is new", r)
    r = tool.run(args + ["--resume", "--detect", "url"])
    expect_status(r, 0)
    expect(all(j["status"] == "ok" for j in records(os.path.join(out, "results.jsonl"))[-len(names):]),
           "another option redoes every job", r)


def killed_run(tool, work):
    """A run killed by its pid in the middle leaves complete outputs only
    (byte for byte those of a whole run; temporary files only under hidden
    names of their own) and whole lines in the results; --resume then skips
    what was recorded and completes the rest."""
    root = os.path.join(work, "corpus")
    names = corpus(root, 120, lines=120)
    manifest = write_manifest(root, names)
    ref = os.path.join(work, "ref")
    expect_status(tool.run(["--manifest", manifest, "--out-dir", ref, "--jobs", "8"] + SEARCH,
                           timeout=120), 0)
    want = tree(ref)
    out = os.path.join(work, "out")
    results = os.path.join(out, "results.jsonl")
    p = subprocess.Popen([tool.path, "--manifest", manifest, "--out-dir", out, "--jobs", "1"] + SEARCH,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=clean_env())
    deadline = time.time() + 30
    while time.time() < deadline and p.poll() is None:
        if os.path.exists(results) and read_text(results).count("\n") >= 5:
            break
        time.sleep(0.005)
    expect(p.poll() is None, "the run ended before it could be killed (exit %r)" % p.returncode)
    os.kill(p.pid, signal.SIGKILL)
    p.wait(10)
    done = records(results)
    got = tree(out)
    final = {name: data for name, data in got.items() if not os.path.basename(name).startswith(".")}
    temporary = sorted(set(got) - set(final))
    expect(all(os.path.basename(t).endswith(".tmp") for t in temporary),
           "only hidden .tmp files beside the outputs: %r" % temporary[:3])
    expect(5 <= len(done) < len(names) and len(final) < len(want),
           "killed in the middle: %d records, %d outputs of %d" % (len(done), len(final), len(want)))
    broken = sorted(name for name, data in final.items() if want.get(name) != data)
    expect(not broken, "outputs under their final names that are not whole: %r" % broken[:3])
    expect(all(j["output"] in final for j in done), "every recorded job's output is there")
    r = tool.run(["--manifest", manifest, "--out-dir", out, "--jobs", "8", "--resume"] + SEARCH,
                 timeout=120)
    expect_status(r, 0)
    last = records(results)[len(done):]
    expect(sorted(j["job"] for j in last) == list(range(len(names))), "the resumed run records every job")
    skipped = {j["output"] for j in last if j["status"] == "skipped"}
    expect(skipped == {j["output"] for j in done}, "the recorded jobs are skipped, the rest done")
    for t in temporary:
        os.remove(os.path.join(out, t))
    expect_same_tree(want, out, "the killed run resumed")


# ---- Failures --------------------------------------------------------------------

def failure_listed(tool, work):
    """A document that fails is in the results with status failed and its
    message; the other jobs are done and the exit status is 1."""
    root = os.path.join(work, "corpus")
    names = corpus(root, 30)
    write(os.path.join(root, names[4]), b"bad \xc3 byte\n")
    os.remove(os.path.join(root, names[9]))
    write(os.path.join(root, names[12] + ".annotations.json"), '[{"type": "redaction", "range": ')
    manifest = write_manifest(root, names)
    out = os.path.join(work, "out")
    r = tool.run(["--manifest", manifest, "--out-dir", out, "--jobs", "3"])
    expect_status(r, 1)
    jobs = {j["document"]: j for j in records(os.path.join(out, "results.jsonl"))}
    failed = sorted(d for d, j in jobs.items() if j["status"] == "failed")
    expect(failed == sorted(names[i] for i in (4, 9, 12)), "the three failures: %r" % failed, r)
    for i in (4, 9, 12):
        message = jobs[names[i]]["message"]
        expect(names[i] in message and message == message.strip(),
               "the record of %s has its message: %r" % (names[i], message))
    expect("nothing is written" in jobs[names[12]]["message"], "the refused import says so")
    expect(len(tree(out)) == len(names) - 3 and len(jobs) == len(names),
           "the other %d jobs are done" % (len(names) - 3), r)


def manifest_members(tool, work):
    """A manifest line's members are the command line's options and replace
    them for that job: its output equals a single export with those options."""
    docs = os.path.join(work, "docs")
    os.makedirs(os.path.join(docs, "a"))
    write(os.path.join(docs, "a/memo.txt"), "Mail ana@example.com, see x.org.\n")
    write(os.path.join(docs, "a/brace.txt"), '{"items": ["Mail ana@example.com, see x.org."]}\n')
    write(os.path.join(docs, "a/notes.json"), '[{"type": "redaction", "range": {"acc": 0, "accend": 4}}]')
    write(os.path.join(docs, "a/page.html"), HIDDEN_PAGE)
    table = [
        ("a/page.html", {"show-hidden": True, "format": "text"},
         ["-f", "text", "--detect", "url", "--show-hidden"], "a/page.txt"),
        ("a/memo.txt", {"format": "text"}, ["-f", "text", "--detect", "url"], "a/memo.txt"),
        ("a/memo.txt", {"format": "json", "detect": "email"}, ["-f", "json", "--detect", "email"],
         "a/memo.json"),
        ("a/memo.txt", {"annotations": ["a/notes.json"], "format": "trace"},
         ["-f", "trace", "--detect", "url"], "a/memo.trace"),
        ("a/memo.txt", {"redact": ["ana", "SEE"], "ignore-case": True, "output": "b/r.txt",
                        "format": "text"},
         ["-f", "text", "--detect", "url", "--redact", "ana", "--redact", "SEE", "--ignore-case"],
         "b/r.txt"),
        ("a/brace.txt", {"format": "text"}, ["-f", "text", "--detect", "url"], "a/brace.txt"),
        ("a/brace.txt", {"as": "text", "highlight": "Mail", "format": "text", "output": "c.txt"},
         ["-f", "text", "--plain", "--detect", "url", "--highlight", "Mail"], "c.txt"),
        ("a/brace.txt", {"as": "text", "tags": True, "output": "t.html"},
         ["-f", "html", "--as", "text", "--tags", "--detect", "url"], "t.html"),
    ]
    for document, members, single, output in table:
        manifest = os.path.join(docs, "m.jsonl")
        job = {"document": document}
        job.update(members)
        write(manifest, json.dumps(job) + "\n")
        out = os.path.join(work, "out")
        shutil.rmtree(out, ignore_errors=True)
        r = tool.run(["--manifest", manifest, "--out-dir", out, "--detect", "url"])
        expect_status(r, 0)
        files = [os.path.join(docs, f) for f in members.get("annotations", [])]
        s = tool.run(single + [os.path.join(docs, document)] + files)
        expect_status(s, 0)
        got = read_text(os.path.join(out, output))
        expect(got == s.out, "%r: the output differs from anno-export %s" % (members, " ".join(single)), r)
    bad = [
        ('{"document": "a/memo.txt", "colour": "red"}', 'line 2, column 38: "colour" is no member of a job'),
        ('{"document": "a/memo.txt", "tags": "yes"}', 'line 2, column 36: "tags" must be true or false'),
        ('{"document": "a/memo.txt", "output": "../up.html"}', '"output" must name a file below'),
        ('{"document": "a/memo.txt", "detect": "mail"}', "line 2: unknown detector 'mail'"),
        ('{"document": "a/memo.txt", "format": "pdfx"}', '"format" must be html, text, trace or json'),
        ('{"document": "a/memo.txt",', "line 2, column 27: unexpected end of the text"),
        ('["a/memo.txt"]', "line 2, column 1: a job is a JSON object"),
        ('{"annotations": []}', 'line 2: the job has no "document"'),
        ('{"document": "a/memo.txt", "document": "b"}', 'member "document" given twice'),
    ]
    for line, message in bad:
        manifest = write(os.path.join(docs, "bad.jsonl"), '{"document": "a/memo.txt"}\n' + line + "\n")
        r = tool.run(["--manifest", manifest, "--out-dir", os.path.join(work, "never")])
        expect_status(r, 2)
        expect("anno-export: %s: " % manifest in r.err and message in r.err,
               "%s: expected %r" % (line, message), r)
        expect(not os.path.exists(os.path.join(work, "never")), "nothing is written for %s" % line, r)


HIDDEN_PAGE = "<p>Old: <span hidden>ana@example.com</span>, see <a href='https://x.org'>x</a>.</p>"


def hidden_left_out(tool, work):
    """Each document's hidden text that is not written is counted by kind on
    a line of its own, before the document's IN -> OUT line, which keeps its
    form; with --show-hidden there is no such line."""
    page = write(os.path.join(work, "page.html"), HIDDEN_PAGE)
    out = os.path.join(work, "out")
    r = tool.run(["--out-dir", out, "--detect", "email", page])
    expect_status(r, 0)
    lines = r.err.splitlines()
    counted = "%s: 1 hidden run, 1 link target not written; --show-hidden writes them" % page
    done = "anno-export: %s -> %s: 1 annotation(s) imported, 1 redaction(s) applied" % (
        page, os.path.join(out, "page.html"))
    expect(lines[:2] == [counted, done], "the lines are %r" % [counted, done], r)
    r = tool.run(["--out-dir", out, "--detect", "email", "--show-hidden", page])
    expect_status(r, 0)
    expect(r.err.splitlines()[0] == done and "not written" not in r.err,
           "with --show-hidden only %r" % done, r)
    expect("example.com" not in read_text(os.path.join(out, "page.html")),
           "the hidden address is redacted", r)


# ---- Progress on a terminal ---------------------------------------------------------

def progress_states(err):
    """The states of the line that \\r rewrites in place, in order."""
    return [part.split("\n")[0] for part in err.split("\r")[1:]]


def batch_progress(tool, work):
    """Standard error on a terminal counts the documents in place; in a pipe
    it carries no progress line."""
    root = os.path.join(work, "corpus")
    docs = [os.path.join(root, n) for n in corpus(root, 5)]
    r = tool.run_tty(["--out-dir", os.path.join(work, "out")] + docs, stream="stderr")
    expect_status(r, 0)
    for n in range(1, 6):
        expect("] %d of 5 documents\r\x1b[K" % n in r.err,
               "no progress line '%d of 5 documents', cleared in place" % n, r)
    expect("\r\x1b[Kanno-export: exported 5 of 5" in r.err,
           "the progress line is cleared before the summary", r)
    piped = tool.run(["--out-dir", os.path.join(work, "out2")] + docs)
    expect_status(piped, 0)
    expect("\r" not in piped.err and "documents\x1b" not in piped.err,
           "no progress line into a pipe", piped)


def large_document_progress(tool, work):
    """A document of a few megabytes shows its steps on a terminal, and the
    line is cleared at the end; a small one shows none."""
    # Mostly a comment, so that the file is large but its export quick.
    big = write(os.path.join(work, "big.html"),
                "<p>a large page</p><!-- " + "x" * (5 << 20) + " -->")
    out = os.path.join(work, "big.txt")
    r = tool.run_tty([big, "-o", out], stream="stderr")
    expect_status(r, 0)
    states = progress_states(r.err)
    for step in ("reading...", "importing the annotations...", "exporting..."):
        expect(any(s.endswith("big.html (5 MB): " + step) for s in states),
               "no progress step %r in %r" % (step, states), r)
    expect(r.err.endswith("\r\x1b[K"), "the progress line is cleared at the end", r)
    piped = tool.run([big, "-o", out])
    expect_status(piped, 0)
    expect(piped.err == "", "no progress line when standard error is a pipe", piped)
    tiny = write(os.path.join(work, "tiny.txt"), "a small document\n")
    r = tool.run_tty([tiny, "-o", out], stream="stderr")
    expect_status(r, 0)
    expect(r.err == "", "a small document shows no progress", r)


CASES = {
    "batch.hidden_left_out": hidden_left_out,
    "batch.progress": batch_progress,
    "batch.large_document_progress": large_document_progress,
    "batch.names_mirror_paths": names_mirror_paths,
    "batch.one_output_refused": one_output_refused,
    "batch.shards_identical": shards_identical,
    "batch.resume": resume_skips_done,
    "batch.killed_run": killed_run,
    "batch.failure_listed": failure_listed,
    "batch.manifest_members": manifest_members,
}


if __name__ == "__main__":
    sys.exit(main(CASES, sys.argv[1:]))
