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
from e2e_util import (EXAMPLES, REDACTED_WORDS, SOURCE, Failure, expect, expect_status, main,
                      read_text)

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
             ("out.page", [], "html"), ("dir.v2/out", [], "html"),
             ("out.txt", ["-f", "json"], "json"), ("out.json", ["-f", "html"], "html")]
    os.makedirs(os.path.join(work, "dir.v2"))
    for name, extra, fmt in table:
        path = os.path.join(work, name)
        r = tool.run(extra + ["highlights.txt", "highlights.annotations.json", "-o", path])
        expect_status(r, 0)
        expect(sniff[fmt](read_text(path)), "-o %s %s writes %s" % (name, " ".join(extra), fmt), r)


def document_read_as(tool, work):
    brace = write(os.path.join(work, "brace.txt"), '{"items": ["looks like a fixture"]}\n')
    for args in (["--plain"], ["--as", "text"]):
        r = tool.run(args + ["-f", "text", brace])
        expect_status(r, 0)
        expect(r.out == '--- page 1 ---\n{"items": ["looks like a fixture"]}\n',
               "%s reads the file as text" % " ".join(args), r)
    r = tool.run(["-f", "text", brace])
    expect_status(r, 0)
    expect(r.out == "--- page 1 ---\nlooks like a fixture", "by default it is a fixture", r)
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
        line = "anno-export: %s: %d annotation(s) imported, %d redaction(s) applied" % (
            os.path.join(docs, name), annos, redactions)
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
    expect("Is a directory" in r.err and os.listdir(os.path.join(work, "batch")) == ["highlights.txt"],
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


CASES = {
    "pages.long_line": pages_long_line,
    "json.schema": json_schema,
    "output.format_from_name": output_format_from_name,
    "document.read_as": document_read_as,
    "batch.companions": batch_companions,
    "inputs.refused": inputs_refused,
    "styles.place": styles_place,
}


if __name__ == "__main__":
    sys.exit(main(CASES, sys.argv[1:]))
