#!/usr/bin/python3
"""End-to-end tests of annotation files as other programs write them:
members in any order (sorted keys, reversed, "type" last), positions in
code points or UTF-8 bytes, quotes, styles checked, and warnings that
refuse against notices that are only printed.

Usage: import_e2e.py --prefix PREFIX [--work DIR] CASE    (--list names the cases)
"""

import json
import os
import sys

from e2e import write
from e2e_util import EXAMPLES, SOURCE, expect, expect_status, main


# ---- Member order -------------------------------------------------------------------

def reorder(value, order):
    """`value` with the members of every object (nested ones too) in `order`."""
    if isinstance(value, list):
        return [reorder(v, order) for v in value]
    if not isinstance(value, dict):
        return value
    items = [(k, reorder(v, order)) for k, v in value.items()]
    if order == "sorted":
        items.sort()
    elif order == "reversed":
        items.reverse()
    elif order == "type-last":
        items = [kv for kv in items if kv[0] != "type"] + [kv for kv in items if kv[0] == "type"]
    return dict(items)


def five_pages(work):
    """A plain text long enough for the positions and pages of the examples."""
    lines = "".join("x" * 99 + ("\f" if i % 6 == 5 else "\n") for i in range(30))
    return write(os.path.join(work, "pages.txt"), lines)


def format_examples(work):
    """(document, annotation file) for every example of the format documents."""
    docs = os.path.join(SOURCE, "docs", "examples")
    pages = five_pages(work)
    pairs = [(pages, os.path.join(docs, name)) for name in sorted(os.listdir(docs))]
    pairs.append((os.path.join(EXAMPLES, "letter.txt"),
                  os.path.join(EXAMPLES, "letter.annotations.json")))
    pairs.append((os.path.join(EXAMPLES, "report.json"),
                  os.path.join(EXAMPLES, "report.annotations.json")))
    return pairs


def member_order(tool, work):
    """Every element of the format documents' examples, its members sorted
    (as json.dumps(sort_keys=True) and jq -S write them), reversed and with
    "type" last, makes the same annotations as written."""
    pairs = format_examples(work)
    expect(len(pairs) >= 8, "the examples are found: %r" % pairs)
    for document, path in pairs:
        with open(path, encoding="utf-8") as f:
            elements = json.load(f)
        def export(annotations):
            r = tool.run(["-f", "json", "--keep-going", document, annotations])
            return r, r.out, r.err.replace(annotations, "FILE")
        original = export(path)
        expect_status(original[0], 0)
        for order in ("sorted", "reversed", "type-last"):
            moved = write(os.path.join(work, order + "-" + os.path.basename(path)),
                          json.dumps(reorder(elements, order), sort_keys=order == "sorted"))
            again = export(moved)
            expect(again[0].returncode == 0 and again[1:] == original[1:],
                   "%s with its members %s imports as written" % (os.path.basename(path), order),
                   again[0])


# ---- Units --------------------------------------------------------------------------

# An emoji (astral: two UTF-16 units, one code point, four UTF-8 bytes)
# and an accented letter before the address, a CR LF after it.
MAIL = "Hi \U0001F600 Zoë, mail zoe@example.org or call.\r\nBye\n"
ADDRESS = "zoe@example.org"


def offsets(unit):
    start = MAIL.index(ADDRESS)
    end = start + len(ADDRESS)
    if unit == "utf16":
        return [len(MAIL[:i].encode("utf-16-le")) // 2 for i in (start, end)]
    if unit == "utf8":
        return [len(MAIL[:i].encode("utf-8")) for i in (start, end)]
    return [start, end]


def redaction(acc, accend, **range_members):
    return {"type": "redaction", "range": dict(acc=acc, accend=accend, **range_members)}


def units(tool, work):
    """A range counts in UTF-16 units unless its "unit", the file's wrapper
    or --unit says code points or UTF-8 bytes; each way the address is
    redacted exactly."""
    doc = write(os.path.join(work, "mail.txt"), MAIL.encode("utf-8"))
    for unit in ("utf16", "codepoint", "utf8"):
        acc, accend = offsets(unit)
        ways = {
            "range": ([], [redaction(acc, accend, unit=unit)]),
            "wrapper": ([], {"annotations": [redaction(acc, accend)], "unit": unit}),
            "option": (["--unit", unit], [redaction(acc, accend)]),
        }
        for way, (options, content) in ways.items():
            path = write(os.path.join(work, "%s-%s.json" % (unit, way)),
                         json.dumps(content, sort_keys=True))
            r = tool.run(options + ["-f", "text", doc, path])
            expect_status(r, 0)
            expect("mail " + "█" * len(ADDRESS) + " or call" in r.out,
                   "%s given by the %s redacts exactly the address" % (unit, way), r)
            for fmt in ("html", "json", "trace"):
                r = tool.run(options + ["-f", fmt, doc, path])
                expect_status(r, 0)
                expect(ADDRESS not in r.out and "example" not in r.out and "call" in r.out
                       if fmt != "trace" else "example" not in r.out,
                       "%s given by the %s: the %s output shows none of the address"
                       % (unit, way, fmt), r)


def units_refused(tool, work):
    """Positions inside a character fail the element; one past the end says
    how long the document is, in the unit; --check tells of astral
    characters in a document whose file names no unit."""
    doc = write(os.path.join(work, "mail.txt"), MAIL.encode("utf-8"))
    cases = {
        # Byte 4 is the second of the emoji's four.
        "mid-utf8": (redaction(4, 10, unit="utf8"), "inside a character (in the middle"
                     " of a UTF-8 sequence); positions count UTF-8 bytes"),
        "half-pair": (redaction(4, 8), "\"acc\" position 4 is inside a character (between the "
                      "halves of a surrogate pair)"),
        "past-end": (redaction(0, 500, unit="codepoint"), "\"accend\" position 500 is past the "
                     "end of the document, whose text is %d code points long" % len(MAIL)),
        "past-end-utf16": (redaction(0, 500), "whose text is %d UTF-16 units long" %
                           (len(MAIL.encode("utf-16-le")) // 2)),
    }
    for name, (element, message) in cases.items():
        path = write(os.path.join(work, name + ".json"), json.dumps([element]))
        r = tool.run(["-f", "text", doc, path])
        expect_status(r, 1)
        expect(r.out == "" and message in r.err, "%s is refused with its reason" % name, r)
    acc, accend = offsets("codepoint")
    python = write(os.path.join(work, "python.json"), json.dumps([redaction(acc, accend)]))
    r = tool.run(["--check", doc, python])
    expect("notice: the document has characters outside the Basic Multilingual Plane" in r.err
           and "--unit codepoint" in r.err, "--check tells of a file that may count code points", r)
    r = tool.run(["--check", "--unit", "codepoint", doc, python])
    expect_status(r, 0)
    expect("Basic Multilingual Plane" not in r.err, "no notice once the unit is given", r)
    r = tool.run(["--unit", "bytes", doc, python])
    expect_status(r, 2)


# ---- Warnings and notices -----------------------------------------------------------

def notices(tool, work):
    """Notices (an unknown member of a highlight, a misspelt style property
    or colour, a quote moved to its only occurrence) are printed and the
    export goes on; --strict refuses them. Warnings refuse, and say why
    without --keep-going."""
    doc = write(os.path.join(work, "mail.txt"), MAIL.encode("utf-8"))
    acc, accend = offsets("codepoint")
    noticed = write(os.path.join(work, "noticed.json"), json.dumps([
        {"type": "hl-text", "range": {"acc": 0, "accend": 2}, "colour": "red",
         "style": "colour: red; background-color: yelow"},
        redaction(acc, accend, quote=ADDRESS)]))
    r = tool.run(["-f", "text", doc, noticed])
    expect_status(r, 0)
    for line in ('element 0 ("hl-text") at line 1, column 2: notice: the element has an unknown '
                 'member "colour"',
                 'notice: the style\'s property "colour" is unknown (did you mean "color"?)',
                 'notice: the style\'s "background-color" value "yelow" is not a colour (did '
                 'you mean "yellow"?)',
                 'element 1 ("redaction") at line 1, column ',
                 "notice: the range's quote is not at [%d, %d); it occurs once" % (acc, accend)):
        expect(line in r.err, "the notice %r is printed" % line, r)
    expect("█" * len(ADDRESS) in r.out and ADDRESS not in r.out,
           "the quote put the redaction in place", r)
    r = tool.run(["--strict", "-f", "text", doc, noticed])
    expect_status(r, 1)
    expect(r.out == "" and "4 notice(s)" in r.err and "nothing is written" in r.err,
           "--strict refuses notices", r)
    for name, element, why in (
            ("misspelt", {"type": "redaction", "range": {"acc": 0, "accend": 2},
                          "compund": [{"acc": 3, "accend": 4}]},
             'element 0 ("redaction") at line 1, column 2: warning: the element has an unknown '
             'member "compund"'),
            ("no-type", {"tpye": "redaction", "range": {"acc": 0, "accend": 2}},
             'element 0 at line 1, column 2: warning: the element has no "type" (is "tpye" '
             'meant to be "type"?)'),
            ("style", {"type": "redaction", "range": {"acc": 0, "accend": 2},
                       "style": "colour: red"},
             'warning: the style\'s property "colour" is unknown')):
        path = write(os.path.join(work, name + ".json"), json.dumps([element]))
        r = tool.run(["-f", "text", doc, path])
        expect_status(r, 1)
        expect(r.out == "" and why in r.err, "the warning that refuses %s is printed" % name, r)


# ---- Quotes and members given twice ---------------------------------------------------

def quotes(tool, work):
    """A range with only a quote exports as in the library; a quote that
    occurs twice refuses and lists where; a member given twice fails its
    element; zero bytes at the end of a file are ignored."""
    text = "Ana wrote to Ana.\nAna Lindqvist\n"
    doc = write(os.path.join(work, "ana.txt"), text)
    only = write(os.path.join(work, "only.json"),
                 json.dumps([{"type": "redaction", "range": {"quote": "Lindqvist"}}]))
    r = tool.run(["-f", "text", doc, only])
    expect_status(r, 0)
    expect("Ana █████████" in r.out and "Lindqvist" not in r.out, "a quote-only range redacts", r)
    twice = write(os.path.join(work, "twice.json"),
                  json.dumps([{"type": "redaction", "range": {"quote": "Ana"}}]))
    r = tool.run(["-f", "text", doc, twice])
    expect_status(r, 1)
    expect(r.out == "" and "occurs 3 times in the document, at [0, 3), [13, 16), [18, 21)" in r.err,
           "an ambiguous quote lists its candidates", r)
    dup = write(os.path.join(work, "dup.json"),
                '[{"type": "redaction", "range": {"acc": 0, "accend": 3},\n'
                '  "range": {"acc": 5, "accend": 5}}]')
    for extra in ([], ["--check"]):
        r = tool.run(extra + ["-f", "text", doc, dup])
        expect_status(r, 1)
        expect(r.out == "" and 'element 0 ("redaction") at line 1, column 2: Error adding '
               'annotations: the element has the member "range" twice' in r.err,
               "a member given twice fails its element %s" % extra, r)
    zeros = write(os.path.join(work, "zeros.json"),
                  b'[{"type": "redaction", "range": {"acc": 0, "accend": 3}}]\0\0\0')
    r = tool.run(["-f", "text", doc, zeros])
    expect_status(r, 0)
    expect(r.out.startswith("--- page 1 ---\n███ wrote"), "trailing zero bytes are ignored", r)


CASES = {
    "member-order": member_order,
    "units": units,
    "units.refused": units_refused,
    "notices": notices,
    "quotes": quotes,
}


if __name__ == "__main__":
    sys.exit(main(CASES, sys.argv[1:]))
