#!/usr/bin/python3
"""End-to-end tests of the installed anno-export on pages, the json format,
how outputs and documents are named and read, batch companions and the
messages for refused inputs.

Usage: export_e2e.py --prefix PREFIX [--work DIR] CASE    (--list names the cases)
"""

import html
import json
import os
import re
import sys

from e2e import write
from e2e_util import (EXAMPLES, FIXTURES, REDACTED_WORDS, SOURCE, Failure, expect, expect_status,
                      main, read_text)

SCHEMA = os.path.join(SOURCE, "docs", "export-format.schema.json")
FORMAT_DOC = os.path.join(SOURCE, "docs", "export-format.md")


def validate(instance, what):
    import jsonschema
    with open(SCHEMA, encoding="utf-8") as f:
        schema = json.load(f)
    try:
        jsonschema.Draft202012Validator(schema).validate(instance)
    except jsonschema.ValidationError as e:
        raise Failure("%s does not follow docs/export-format.schema.json: %s at %s"
                      % (what, e.message, "/".join(map(str, e.absolute_path))))


def joined(export):
    """The text of a json export, redacted runs as U+2588 blocks."""
    return "".join(r.get("text", "\u2588" * r.get("redacted", 0))
                   for p in export["pages"] for r in p["runs"])


def long_document():
    """About 3 MB: ordinary lines, one line of 300,000 characters, more
    lines, then a form feed and a second page."""
    words = ("lorem", "ipsum", "dolor", "sit", "amet", "consectetur")
    line = []
    n = 0
    while n < 300000 - 1:
        w = words[len(line) % len(words)]
        line.append(w)
        n += len(w) + 1
    long_line = " ".join(line)[:299999] + "\n"
    before = "".join("line %d of the preamble\n" % i for i in range(2000))
    after = "".join("%06d tail line with some words in it\n" % i
                    for i in range((3000000 - 300000 - len(before)) // 37))
    return before, long_line, after


# ---- Pages --------------------------------------------------------------------

def pages_long_line(tool, work):
    """A 3 MB text with a line of 300,000 characters is one page: the engine's
    continuation sections add no page break and no character in any format;
    a form feed still starts a page."""
    before, long_line, after = long_document()
    first = before + long_line + after
    doc = write(os.path.join(work, "long.txt"), first + "\fsecond page\n")
    start = len(before) + 65530  # a highlight across the first continuation
    notes = write(os.path.join(work, "long.annotations.json"), json.dumps(
        [{"type": "hl-text", "style": "color: #f00", "range": {"acc": start, "accend": start + 20}}]))
    r = tool.run(["-f", "text", doc], timeout=120)
    expect_status(r, 0)
    want = "--- page 1 ---\n" + first + "\f\n\n--- page 2 ---\nsecond page\n"
    expect(len(r.out) == len(want), "text output of %d characters, expected %d"
           % (len(r.out), len(want)))
    expect(r.out == want, "the text output is not the document with two page heads")
    r = tool.run(["-f", "text", doc, notes], timeout=120)
    expect_status(r, 0)
    marked = first[start:start + 20]
    expect(r.out.count("[[") == 1 and "[[" + marked + "]]" in r.out,
           "the highlight across the continuation is one run: %r"
           % re.findall(r"\[\[[^]]*\]\]", r.out))
    out = os.path.join(work, "long.json")
    expect_status(tool.run([doc, notes, "-o", out], timeout=120), 0)
    with open(out, encoding="utf-8") as f:
        export = json.load(f)
    validate(export, "the export of the long text")
    expect([p["page"] for p in export["pages"]] == [1, 2] and len(export["pages"][0]["sections"]) > 1,
           "two pages, the first of several sections: %r"
           % [(p["page"], p["sections"]) for p in export["pages"]])
    expect(joined(export) == first + "\fsecond page\n", "the json runs are the document's text")
    page = os.path.join(work, "long.html")
    expect_status(tool.run([doc, "-o", page], timeout=120), 0)
    text = read_text(page)
    expect(text.count('<section class="page"') == 2, "two page boxes in html")
    pages = [html.unescape(re.sub(r"<[^>]*>", "", body)) for body in
             re.findall(r'<div class="text">(.*?)</div><div class="areas">', text, re.S)]
    expect(pages == [first + "\f", "second page\n"],
           "the html pages hold the document's text and nothing else")


# ---- The json format ------------------------------------------------------------

def doc_blocks():
    return re.findall(r"```json\n(.*?)```", read_text(FORMAT_DOC), re.S)


def json_schema(tool, work):
    """Every json export of the test documents and every example of
    docs/export-format.md follow the schema; the schema refuses a run with
    redacted text; the document's example is what the tool writes."""
    import jsonschema
    runs = [(["redact.json", "redact.annotations.json"], True),
            (["structure.json", "structure.annotations.json"], False),
            (["highlights.txt", "highlights.annotations.json"], False),
            (["overlap.txt", "overlap.annotations.json"], False),
            (["--tags", "--styles", os.path.join(EXAMPLES, "styles.json"),
              os.path.join(EXAMPLES, "report.json"), os.path.join(EXAMPLES, "report.annotations.json")], True)]
    for args, redacts in runs:
        r = tool.run(["-f", "json"] + args)
        expect_status(r, 0)
        export = json.loads(r.out)
        validate(export, "the json export of %s" % " ".join(args))
        for word in REDACTED_WORDS if redacts else ():
            expect(not re.search(r"\b%s\b" % word, r.out, re.I), "%r is in the json export" % word, r)
        expect(any(run.get("redacted") for p in export["pages"] for run in p["runs"]) == redacts,
               "redacted runs exactly where redactions are", r)
    blocks = doc_blocks()
    expect(len(blocks) == 2, "docs/export-format.md has its annotation file and its export")
    example = json.loads(blocks[1])
    validate(example, "the example of docs/export-format.md")
    bad = json.loads(blocks[1])
    bad["pages"][0]["runs"][1]["text"] = "Ana Lindqvist"
    try:
        jsonschema.Draft202012Validator(json.load(open(SCHEMA))).validate(bad)
        raise Failure("the schema accepts a redacted run with its text")
    except jsonschema.ValidationError:
        pass
    memo = write(os.path.join(work, "memo.txt"), "Call Ana Lindqvist today about the budget.\fPage two.\n")
    notes = write(os.path.join(work, "memo.annotations.json"), blocks[0])
    r = tool.run(["-f", "json", "memo.txt", "memo.annotations.json"], cwd=work)
    expect_status(r, 0)
    expect(json.loads(r.out) == example, "docs/export-format.md shows another export than the tool's:\n" + r.out)
    expect(os.path.exists(memo) and os.path.exists(notes), "scratch files written")


# ---- Names and ways of reading -----------------------------------------------------

def output_format_from_name(tool, work):
    sniff = {"html": lambda t: t.startswith("<!DOCTYPE html>"),
             "text": lambda t: t.startswith("--- page 1 ---\n"),
             "trace": lambda t: t.startswith("# anno-export trace 1\n"),
             "json": lambda t: json.loads(t)["format"] == "anno-export"}
    table = [("out.html", [], "html"), ("out.htm", [], "html"), ("OUT.HTML", [], "html"),
             ("out.txt", [], "text"), ("out.trace", [], "trace"), ("out.json", [], "json"),
             ("out.page", ["-f", "html"], "html"), ("dir.v2/out", [], "html"),
             ("out.txt", ["-f", "json"], "json"), ("out.json", ["-f", "html"], "html")]
    os.makedirs(os.path.join(work, "dir.v2"))
    for name, extra, fmt in table:
        path = os.path.join(work, name)
        r = tool.run(extra + ["highlights.txt", "highlights.annotations.json", "-o", path])
        expect_status(r, 0)
        expect(sniff[fmt](read_text(path)), "-o %s %s writes %s" % (name, " ".join(extra), fmt), r)
    # An extension no format writes is refused, and nothing is written.
    for name in ("out.docx", "out.PDFX", "dir.v2/out.page"):
        path = os.path.join(work, name)
        r = tool.run(["highlights.txt", "-o", path])
        expect_status(r, 2)
        ext = name.rsplit(".", 1)[1]
        expect("%s: no format writes .%s files" % (path, ext) in r.err and "name one with -f" in r.err,
               "-o %s is refused, saying what to do" % name, r)
        expect(not os.path.exists(path), "-o %s writes nothing" % name, r)


def document_read_as(tool, work):
    brace = write(os.path.join(work, "brace.txt"), '{"items": ["looks like a fixture"]}\n')
    for args in (["--plain"], ["--as", "text"]):
        r = tool.run(args + ["-f", "text", brace])
        expect_status(r, 0)
        expect(r.out == '--- page 1 ---\n{"items": ["looks like a fixture"]}\n',
               "%s reads the file as text" % " ".join(args), r)
    r = tool.run(["-f", "text", brace])
    expect_status(r, 0)
    expect(r.out == "--- page 1 ---\nlooks like a fixture\n", "by default it is a fixture", r)
    r = tool.run(["--as", "fixture", "highlights.txt"])
    expect_status(r, 1)
    expect(r.err.startswith("highlights.txt: JSON syntax error at line 1, column 1"),
           "--as fixture on a text names the place", r)
    r = tool.run(["--as", "word", "highlights.txt"])
    expect_status(r, 2)
    expect("unknown format 'word' for --as (this build reads " in r.err and "text" in r.err,
           "an unknown --as is a usage error", r)


# ---- Batch ---------------------------------------------------------------------------

def batch_companions(tool, work):
    """NAME.annotations.json is found for NAME with and without its last
    extension; the summary names per document what was imported and redacted."""
    docs = os.path.join(work, "docs")
    os.makedirs(docs)
    one = '[{"type": "hl-text", "style": "color: #f00", "range": {"acc": 0, "accend": 4}}]'
    red = '[{"type": "redaction", "range": {"acc": 6, "accend": 10}}]'
    write(os.path.join(docs, "a.txt"), "Alpha beta gamma\n")
    write(os.path.join(docs, "a.txt.annotations.json"), one)
    write(os.path.join(docs, "b.txt"), "Bravo delta echo\n")
    write(os.path.join(docs, "b.annotations.json"), red)
    write(os.path.join(docs, "c.md"), "Charlie golf hotel\n")
    write(os.path.join(docs, "c.annotations.json"), one)
    write(os.path.join(docs, "c.md.annotations.json"), red)
    write(os.path.join(docs, "d.txt"), "Delta only\n")
    out = os.path.join(work, "out")
    r = tool.run(["--out-dir", out, "-f", "text"] +
                 [os.path.join(docs, n) for n in ("a.txt", "b.txt", "c.md", "d.txt")])
    expect_status(r, 0)
    for name, annos, redactions in (("a.txt", 1, 0), ("b.txt", 1, 1), ("c.md", 2, 1), ("d.txt", 0, 0)):
        line = "anno-export: %s -> %s: %d annotation(s) imported, %d redaction(s) applied" % (
            os.path.join(docs, name), os.path.join(out, name.rsplit(".", 1)[0] + ".txt"), annos,
            redactions)
        expect(line in r.err.splitlines(), "the summary has %r" % line, r)
    expect("[[Alph]]" in read_text(os.path.join(out, "a.txt")), "a.txt.annotations.json was imported")
    expect("Bravo ████" in read_text(os.path.join(out, "b.txt")), "b.annotations.json was imported")
    c = read_text(os.path.join(out, "c.txt"))
    expect("[[Char]]" in c and "████" in c, "both companions of c.md were imported: %r" % c)


# ---- Refused inputs ----------------------------------------------------------------------

def inputs_refused(tool, work):
    """A directory or a device as DOCUMENT or annotation file: exit 1 and a
    message naming it; nothing is written."""
    folder = os.path.join(work, "folder")
    os.makedirs(folder)
    out = os.path.join(work, "out.html")
    table = [
        ([folder], "%s: cannot read '%s': Is a directory" % (folder, folder)),
        (["/dev/null"], "/dev/null: cannot read '/dev/null': not a regular file (a device or a socket)"),
        (["highlights.txt", folder], "%s: is a directory, not an annotation file" % folder),
        (["highlights.txt", "/dev/zero"], "/dev/zero: is a device or a socket, not an annotation file"),
    ]
    for args, message in table:
        r = tool.run(args + ["-o", out])
        expect_status(r, 1)
        expect(message in r.err.splitlines(), "expected the message %r" % message, r)
        expect(not os.path.exists(out), "nothing is written for a refused input", r)
    r = tool.run(["--out-dir", os.path.join(work, "batch"), "-f", "text", folder, "highlights.txt"])
    expect_status(r, 1)
    batch = os.path.join(work, "batch")
    written = [os.path.join(d, n) for d, _, names in os.walk(batch) for n in names]
    mirrored = os.path.relpath(os.path.join(FIXTURES, "highlights.txt"),
                               os.path.commonpath([folder, FIXTURES]))
    expect("Is a directory" in r.err and
           sorted(written) == sorted(os.path.join(batch, n) for n in (mirrored, "results.jsonl")),
           "in a batch the other documents are still exported", r)


def styles_place(tool, work):
    """--styles errors name the line and the column."""
    table = [
        ('{"styles": [\n  {"id": 4100,\n   "color": "#f00"\n   "label": true}]}\n',
         r"bad\.json: line 4, column 4: "),
        ('{"styles": [\n  {"id": 4100, "colour": "#f00"}]}\n',
         r'bad\.json: line 2, column 26: styles\[0\]: unknown member "colour"'),
        ('[{"id": 1},\n {"id": 2, "color": "red"}]\n',
         r'bad\.json: line 2, column 21: styles\[1\]: "color" must be #rgb or #rrggbb'),
        ('{"styles": 3}\n', r'bad\.json: line 1, column 12: expected \{"styles": \[\.\.\.\]\}'),
        ('[{"id": 1, "label": tru}]', r'bad\.json: line 1, column 21: styles\[0\]: "label" must be true or false'),
        ('[{"id": 1}]\n[]\n', r"bad\.json: line 2, column 1: not valid JSON"),
        ('[{"id": 1},\n {"id": 2, "color": "#f00\x01"}]\n',
         r"bad\.json: line 2, column 26: unescaped control character U\+0001"),
        ('{"styles": [\n  {"id": 4100}\n', r"bad\.json: line 3, column 1: unexpected end of the text"),
    ]
    for text, message in table:
        bad = write(os.path.join(work, "bad.json"), text)
        r = tool.run(["--styles", bad, "highlights.txt"])
        expect_status(r, 1)
        expect(re.search("^anno-export: .*" + message, r.err, re.M), "expected %r" % message, r)


# ---- Files that fail closed -----------------------------------------------------------------

MEMO = "Call Ana Lindqvist today.\n"
MEMO_REDACTION = '[{"type": "redaction", "range": {"acc": 5, "accend": 18}}]'


def run_bounded(tool, args, what, **kwargs):
    """A run that must end by itself: a tool that waits on a FIFO fails the
    case instead of hanging the suite."""
    import subprocess
    try:
        return tool.run(args, timeout=10, **kwargs)
    except subprocess.TimeoutExpired:
        raise Failure("%s: anno-export did not finish within 10 s (waiting on a FIFO?)" % what)


def companions_fail_closed(tool, work):
    """A companion NAME.annotations.json that exists in any form is read or
    refused, never taken as absent: the document is not exported and the
    message names the companion and why."""
    def dangling(path):
        os.symlink("missing.json", path)

    def looping(path):
        os.symlink(os.path.basename(path), path)

    def unreadable(path):
        write(path, MEMO_REDACTION)
        os.chmod(path, 0)

    table = [
        ("a dangling link", dangling, "is a symbolic link to a file that does not exist"),
        ("a looping link", looping, "cannot open the file: Too many levels of symbolic links"),
        ("a FIFO", os.mkfifo, "is a FIFO; a companion annotation file is read only when it is a regular file"),
        ("a directory", os.mkdir, "is a directory, not an annotation file"),
        ("a link to a device", lambda path: os.symlink("/dev/zero", path),
         "is not a regular file; a companion annotation file is read only when it is a regular file"),
        ("an unreadable file", unreadable, "cannot open the file: Permission denied"),
    ]
    for what, make, message in table:
        if what == "an unreadable file" and os.geteuid() == 0:
            continue  # root reads it whatever its mode
        folder = os.path.join(work, what.replace(" ", "-"))
        os.makedirs(folder)
        doc = write(os.path.join(folder, "memo.txt"), MEMO)
        companion = os.path.join(folder, "memo.annotations.json")
        make(companion)
        out = os.path.join(folder, "out")
        r = run_bounded(tool, ["--out-dir", out, "-f", "text", doc], what)
        expect_status(r, 1)
        expect("%s: %s" % (companion, message) in r.err, "%s: expected %r" % (what, message), r)
        expect(not os.path.exists(os.path.join(out, "memo.txt")), "%s: the document was exported" % what, r)
    # A link to a regular file is read as that file.
    folder = os.path.join(work, "linked")
    os.makedirs(folder)
    doc = write(os.path.join(folder, "memo.txt"), MEMO)
    write(os.path.join(folder, "notes.json"), MEMO_REDACTION)
    os.symlink("notes.json", os.path.join(folder, "memo.annotations.json"))
    r = tool.run(["--out-dir", os.path.join(folder, "out"), "-f", "text", doc])
    expect_status(r, 0)
    expect("Call █████████████ today." in read_text(os.path.join(folder, "out", "memo.txt")),
           "a companion that links to a regular file is read", r)


def named_files_fail_closed(tool, work):
    """An annotation file named on the command line: a dangling or looping
    link is refused with its reason; a named FIFO is read."""
    import threading
    doc = write(os.path.join(work, "memo.txt"), MEMO)
    os.symlink("missing.json", os.path.join(work, "dangling.json"))
    os.symlink("looping.json", os.path.join(work, "looping.json"))
    for name, message in (("dangling.json", "is a symbolic link to a file that does not exist"),
                          ("looping.json", "Too many levels of symbolic links")):
        r = tool.run(["-f", "text", doc, os.path.join(work, name)])
        expect_status(r, 1)
        expect(message in r.err and r.out == "", "%s: expected %r and no output" % (name, message), r)
    fifo = os.path.join(work, "notes.fifo")
    os.mkfifo(fifo)

    def feed():
        with open(fifo, "w", encoding="utf-8") as f:
            f.write(MEMO_REDACTION)
    writer = threading.Thread(target=feed, daemon=True)
    writer.start()
    r = run_bounded(tool, ["-f", "text", doc, fifo], "a named FIFO")
    writer.join(5)
    expect_status(r, 0)
    expect(r.out == "--- page 1 ---\nCall █████████████ today.\n", "a named FIFO is read", r)


def check_agrees_with_export(tool, work):
    """--check answers what the export answers, since it takes the same
    decisions up to the rendering."""
    doc = write(os.path.join(work, "memo.txt"), MEMO)
    table = [
        ("a plain redaction", MEMO_REDACTION, 0),
        ("a redaction whose range is given twice",
         '[{"type": "redaction", "range": {"acc": 5, "accend": 18}, "range": {"acc": 0, "accend": 2}}]', 1),
        ("a redaction out of the document", '[{"type": "redaction", "range": {"acc": 5, "accend": 900}}]', 1),
    ]
    for what, text, status in table:
        notes = write(os.path.join(work, "notes.json"), text)
        out = os.path.join(work, "out.txt")
        checked = tool.run(["--check", doc, notes])
        exported = tool.run(["-o", out, doc, notes])
        expect(checked.returncode == exported.returncode == status,
               "%s: --check exits %d, the export %d, expected %d"
               % (what, checked.returncode, exported.returncode, status), exported)
        if os.path.exists(out):
            expect(status == 0 and "Lindqvist" not in read_text(out), "%s: the output" % what)
            os.remove(out)


# ---- Outputs that do no harm ---------------------------------------------------------------

def output_same_as_input(tool, work):
    """An output that is the same file as an input (by name, hard link or
    symbolic link) is refused before anything is read; the input stays."""
    doc = write(os.path.join(work, "memo.txt"), MEMO)
    notes = write(os.path.join(work, "memo.notes.json"), MEMO_REDACTION)
    os.link(doc, os.path.join(work, "hard.txt"))
    os.symlink("memo.notes.json", os.path.join(work, "soft.json"))
    table = [("memo.txt", "memo.txt"), ("memo.notes.json", "memo.notes.json"),
             ("hard.txt", "memo.txt"), ("soft.json", "memo.notes.json")]
    for output, input_name in table:
        r = tool.run(["-f", "text", "-o", output, "memo.txt", "memo.notes.json"], cwd=work)
        expect_status(r, 1)
        expect("%s: is the same file as the input %s" % (output, input_name) in r.err,
               "-o %s is refused as the input %s" % (output, input_name), r)
        expect(read_text(doc) == MEMO and read_text(notes) == MEMO_REDACTION, "the inputs are unchanged", r)
    write(os.path.join(work, "styles.json"), '{"styles": []}')
    r = tool.run(["-f", "text", "-o", "styles.json", "--styles", "styles.json", "memo.txt"], cwd=work)
    expect_status(r, 1)
    expect("styles.json: is the same file as the input styles.json" in r.err, "the styles file is an input", r)
    batch = os.path.join(work, "batch")
    os.makedirs(batch)
    write(os.path.join(batch, "memo.txt"), MEMO)
    r = tool.run(["--out-dir", ".", "-f", "text", "memo.txt"], cwd=batch)
    expect_status(r, 1)
    expect(read_text(os.path.join(batch, "memo.txt")) == MEMO, "a batch output does not overwrite its document", r)


def output_keeps_what_it_replaces(tool, work):
    """A replaced regular file keeps its mode; a symbolic link stays a link
    to the replaced file; /dev/null, a FIFO and /dev/stdout are written in
    place (as root, /dev/null stays the device)."""
    import stat
    import threading
    doc = write(os.path.join(work, "memo.txt"), MEMO)
    notes = write(os.path.join(work, "notes.json"), MEMO_REDACTION)
    want = "--- page 1 ---\nCall █████████████ today.\n"
    private = write(os.path.join(work, "private.txt"), "old")
    os.chmod(private, 0o600)
    r = tool.run(["-o", private, doc, notes])
    expect_status(r, 0)
    expect(stat.S_IMODE(os.stat(private).st_mode) == 0o600 and read_text(private) == want,
           "a 0600 output stays 0600: %o" % os.stat(private).st_mode, r)
    write(os.path.join(work, "target.txt"), "old")
    link = os.path.join(work, "link.txt")
    os.symlink("target.txt", link)
    r = tool.run(["-o", link, doc, notes])
    expect_status(r, 0)
    expect(os.path.islink(link) and read_text(os.path.join(work, "target.txt")) == want,
           "the link stays and its file is replaced", r)
    before = os.stat("/dev/null")
    r = tool.run(["-f", "text", "-o", "/dev/null", doc, notes])
    expect_status(r, 0)
    after = os.stat("/dev/null")
    expect(stat.S_ISCHR(after.st_mode) and after.st_rdev == before.st_rdev, "/dev/null is still the device", r)
    expect(not [n for n in os.listdir("/dev") if n.startswith(".null.")], "no temporary file in /dev", r)
    fifo = os.path.join(work, "out.fifo")
    os.mkfifo(fifo)
    got = []

    def drain():
        with open(fifo, encoding="utf-8") as f:
            got.append(f.read())
    reader = threading.Thread(target=drain, daemon=True)
    reader.start()
    r = run_bounded(tool, ["-f", "text", "-o", fifo, doc, notes], "a FIFO output")
    reader.join(5)
    expect_status(r, 0)
    expect(got == [want] and stat.S_ISFIFO(os.lstat(fifo).st_mode), "the FIFO is written in place: %r" % got, r)
    r = tool.run(["-f", "text", "-o", "/dev/stdout", doc, notes])
    expect_status(r, 0)
    expect(r.out == want, "-o /dev/stdout writes to standard output", r)


# ---- Sharp edges ---------------------------------------------------------------------

# An empty document in each format: what the output must be.
EMPTY_OUTPUT = {
    "text": lambda t: t == "",
    "trace": lambda t: t == "# anno-export trace 1\n",
    "json": lambda t: json.loads(t)["pages"][0]["runs"] == [],
    "html": lambda t: t.startswith("<!DOCTYPE html>") and t.rstrip().endswith("</html>"),
}


def empty_document(tool, work):
    """A file of 0 bytes (named or on standard input) is an empty document."""
    empty = write(os.path.join(work, "empty.txt"), b"")
    annos = write(os.path.join(work, "none.json"), "[]")
    for fmt, good in EMPTY_OUTPUT.items():
        for args, stdin in (([empty], b""), ([empty, annos], b""), (["-"], b"")):
            r = tool.run(["-f", fmt] + args, stdin=stdin)
            expect_status(r, 0)
            expect(r.err == "" and good(r.out), "an empty document as %s" % fmt, r)


def text_objects_and_end(tool, work):
    """Objects print as [object: NAME] (alt text, else file name) or [object];
    a redacted object is a block and its name shows nowhere; the text ends
    with a line feed."""
    page = write(os.path.join(work, "page.html"),
                 '<p>A <img src="cat.png" alt="Ana"> b <img src="dog.png"> c <img src=""> d</p>')
    r = tool.run(["-f", "text", page])
    expect_status(r, 0)
    expect(r.out == "--- page 1 ---\nA [object: Ana] b [object: dog.png] c [object] d\n",
           "objects are named in the text", r)
    annos = write(os.path.join(work, "page.json"), json.dumps(
        [{"type": "redaction", "range": {"acc": 2, "accend": 3}}]))
    r = tool.run(["-f", "text", page, annos])
    expect_status(r, 0)
    expect("Ana" not in r.out and "[object: dog.png]" in r.out and "A \u2588 b" in r.out,
           "a redacted object is a block, its name not shown", r)
    for text in ("no line feed", "a line feed\n"):
        doc = write(os.path.join(work, "end.txt"), text)
        r = tool.run(["-f", "text", doc])
        expect_status(r, 0)
        expect(r.out == "--- page 1 ---\n" + text.rstrip("\n") + "\n",
               "the text ends with one line feed: %r" % text, r)


# (what the DOCUMENT holds, the arguments after it, status, the hint) with
# %s the document's path.
HINTS = [
    ("annotations-swapped", '[{"type": "hl-text", "range": {"acc": 0, "accend": 2}}]',
     ["notes.txt"], 1, "%s: this looks like an annotation file: did you swap DOCUMENT and ANNOTATIONS?"),
    ("annotations-alone", '[{"range": {"acc": 0, "accend": 2}, "type": "redaction"}]', [], 0,
     "%s: this looks like an annotation file: did you swap DOCUMENT and ANNOTATIONS?"),
    ("wrapper", '{"annotations": []}', [], 1,
     "%s: this looks like an annotation file: did you swap DOCUMENT and ANNOTATIONS?"),
    ("json-not-fixture", '{"name": "x", "list": [1, 2]}', [], 1,
     "%s: this is not a fixture; --as text reads it as plain text"),
    ("json-bad", '{"name": ', [], 1, "%s: this is not a fixture; --as text reads it as plain text"),
]


def hint_case(content, after, status, hint):
    def run(tool, work):
        doc = write(os.path.join(work, "doc.json"), content)
        write(os.path.join(work, "notes.txt"), "plain notes\n")
        r = tool.run([doc] + after, cwd=work)
        expect_status(r, status)
        expect(hint % doc in r.err, "the hint %r" % (hint % doc), r)
        r = tool.run(["--as", "text", doc], cwd=work)
        expect_status(r, 0)
        expect(r.err == "", "no hint when --as names the format", r)
    return run


def plain_json_no_hint(tool, work):
    """An array that is no annotation file, and a fixture, get no hint."""
    for content in ('[1, 2, 3]', '[{"name": "x"}]', '{"items": ["a fixture"]}'):
        doc = write(os.path.join(work, "doc.json"), content)
        r = tool.run([doc])
        expect_status(r, 0)
        expect(r.err == "", "no hint for %s" % content, r)


def json_document_example(tool, work):
    """The example of docs/export-format.md is what the tool writes: its
    memo, its annotations and the export it shows."""
    with open(os.path.join(SOURCE, "docs", "export-format.md"), encoding="utf-8") as f:
        doc = f.read()
    memo = re.search(r"\n    (Call .*)<FF>(.*)\n", doc)
    blocks = re.findall(r"```json\n(.*?)```", doc, re.S)
    expect(memo is not None and len(blocks) >= 2, "the example is not where it was")
    write(os.path.join(work, "memo.txt"), memo.group(1) + "\f" + memo.group(2) + "\n")
    write(os.path.join(work, "memo.annotations.json"), blocks[0])
    r = tool.run(["-f", "json", "memo.txt", "memo.annotations.json"], cwd=work)
    expect_status(r, 0)
    export = json.loads(r.out)
    expect(export == json.loads(blocks[1]),
           "docs/export-format.md shows another export than the tool writes", r)
    # The highlight covers the word its search found, no more and no less.
    marked = [run["text"] for page in export["pages"] for run in page["runs"]
              if run.get("annotations") == [0]]
    expect(marked == [export["annotations"][1]["properties"]["search"]],
           "the example's highlight covers %r" % marked, r)


CASES = {
    "json.document_example": json_document_example,
    "edges.empty_document": empty_document,
    "edges.text_objects_and_end": text_objects_and_end,
    "edges.plain_json_no_hint": plain_json_no_hint,
    **{"edges.hint-" + name: hint_case(*rest) for name, *rest in HINTS},
    "pages.long_line": pages_long_line,
    "json.schema": json_schema,
    "output.format_from_name": output_format_from_name,
    "document.read_as": document_read_as,
    "batch.companions": batch_companions,
    "inputs.refused": inputs_refused,
    "styles.place": styles_place,
    "inputs.companions_fail_closed": companions_fail_closed,
    "inputs.named_fail_closed": named_files_fail_closed,
    "inputs.check_agrees": check_agrees_with_export,
    "outputs.same_as_input": output_same_as_input,
    "outputs.keep_what_they_replace": output_keeps_what_it_replaces,
}


if __name__ == "__main__":
    sys.exit(main(CASES, sys.argv[1:]))
