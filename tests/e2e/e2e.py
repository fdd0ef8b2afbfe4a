#!/usr/bin/python3
"""End-to-end tests of the installed anno-export: run as a user runs it,
compare what it writes with the expected files, check exit statuses and
messages, and check that redacted text reaches no output.

Usage: e2e.py --prefix PREFIX [--work DIR] CASE    (--list names the cases)
"""

import html.parser
import json
import os
import re
import sys

from e2e_util import (EXAMPLES, EXPECTED, FIXTURES, REDACTED_WORDS, Failure, diff,
                      expect, expect_status, main, read_text)

CASES = {}


def case(name):
    def register(fn):
        CASES[name] = fn
        return fn
    return register


def write(path, data):
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode, **({} if isinstance(data, bytes) else {"encoding": "utf-8"})) as f:
        f.write(data)
    return path


def example(name):
    return os.path.join(EXAMPLES, name)


# ---- Outputs compared with expected files ------------------------------------

# expected file -> the arguments that produce it (paths relative to fixtures/).
GOLDEN = {
    "highlights.trace": ["highlights.txt", "highlights.annotations.json"],
    "overlap.trace": ["overlap.txt", "overlap.annotations.json"],
    "redact.trace": ["redact.json", "redact.annotations.json"],
    "structure.trace": ["structure.json", "structure.annotations.json"],
    "tags.trace": ["--tags", "--styles", "tags-styles.json", "tags.json",
                   "tags.annotations.json"],
    "tags-nostyles.trace": ["--tags", "tags.json", "tags.annotations.json"],
    "report.trace": ["--tags", "--styles", example("styles.json"), example("report.json"),
                     example("report.annotations.json")],
    "letter.trace": [example("letter.txt"), example("letter.annotations.json")],
    "highlights.txt": ["highlights.txt", "highlights.annotations.json"],
    "structure.txt": ["structure.json", "structure.annotations.json"],
    "redact.txt": ["redact.json", "redact.annotations.json"],
}


# The hidden text of a document (by its file name) that an export leaves
# out, as the tool reports it on standard error.
HIDDEN_LEFT_OUT = {"structure.json": "1 hidden run", "report.json": "1 hidden run"}


def golden_case(name, args):
    fmt = "trace" if name.endswith(".trace") else "text"
    document = args[-2]
    left_out = HIDDEN_LEFT_OUT.get(os.path.basename(document))
    want_err = "" if left_out is None else \
        "%s: %s not written; --show-hidden writes them\n" % (document, left_out)

    def run(tool, work):
        r = tool.run(["-f", fmt] + args)
        expect_status(r, 0)
        expect(r.err == want_err, "unexpected messages on standard error", r)
        path = os.path.join(EXPECTED, name)
        expect(os.path.exists(path), "expected/%s is missing; the tool wrote:\n%s" % (name, r.out))
        want = read_text(path)
        expect(r.out == want, "output differs from expected/%s:\n%s" % (name, diff(want, r.out, name)))
    return run


for _name, _args in GOLDEN.items():
    CASES["golden." + _name] = golden_case(_name, _args)


# ---- The html page ----------------------------------------------------------

class Page(html.parser.HTMLParser):
    """The elements of an exported page, with their attributes and text."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.elements = []  # [tag, attrs dict, text]
        self.stack = []
        self.text = []

    def handle_starttag(self, tag, attrs):
        el = [tag, dict(attrs), ""]
        self.elements.append(el)
        if tag not in ("meta", "br", "link", "img"):
            self.stack.append(el)

    def handle_endtag(self, tag):
        while self.stack:
            el = self.stack.pop()
            if el[0] == tag:
                break

    def handle_data(self, data):
        self.text.append(data)
        for el in self.stack:
            el[2] += data

    def find(self, tag=None, cls=None):
        return [e for e in self.elements
                if (tag is None or e[0] == tag) and
                (cls is None or cls in e[1].get("class", "").split())]


def parse_page(text):
    p = Page()
    p.feed(text)
    p.close()
    return p


@case("html.highlights")
def html_highlights(tool, work):
    out = os.path.join(work, "page.html")
    r = tool.run(["highlights.txt", "highlights.annotations.json", "-o", out])
    expect_status(r, 0)
    expect(r.out == "" and r.err == "", "-o FILE writes nothing else", r)
    page = parse_page(read_text(out))
    spans = {e[2]: e[1].get("style", "") for e in page.find("span", "hl")}
    want = {
        "Alpha": "",
        "beta": "color:#ff0000;",
        "gamma": "background-color:#ffff00;",
        "delta": "color:#007f00;background-color:#0000ff80;",
        "runs\nacross": "color:#1565c0;font-weight:bold;font-style:italic;",
        "Bold": "font-weight:bold;",
        "italic": "font-style:italic;",
        "under": "text-decoration:underline;",
        "strike": "text-decoration:line-through;",
    }
    for text, style in want.items():
        expect(text in spans, "no highlight span holds %r (spans: %r)" % (text, spans))
        expect(spans[text] == style, "span %r has style %r, expected %r" % (text, spans[text], style))
    expect(page.find("section", "page") and len(page.find("section", "page")) == 1,
           "one page box for a one-section text document")
    expect(not re.search(r"<(link|img|iframe)\b|src=|url\(|@import|fetch\(|XMLHttpRequest", read_text(out)),
           "the page loads nothing from outside (its script and style are inline)")


@case("html.example")
def html_example(tool, work):
    """The demo page: comments, labels and properties (non-ASCII kept), areas
    at their places, the stamp with its definition, the redaction as a box."""
    out = os.path.join(work, "example.html")
    r = tool.run(["--tags", "--styles", example("styles.json"), example("report.json"),
                  example("report.annotations.json"), "-o", out])
    expect_status(r, 0)
    text = read_text(out)
    page = parse_page(text)
    expect(len(page.find("section", "page")) == 3, "three page boxes for the three sections")
    leeds = [e for e in page.find("span", "hl") if e[2] == "Leeds"]
    expect(len(leeds) == 1, "one highlight span over 'Leeds'")
    title = leeds[0][1].get("title", "")
    for part in ("Site", "Nouvel entrepôt", "日本", "🚚", "owner=Zoë Sørensen",
                 "région=Yorkshire", "supplier=日本精工 🏭"):
        expect(part in title, "the tooltip of 'Leeds' lacks %r: %r" % (part, title))
    expect(leeds[0][1].get("style") == "background-color:#ffe0b2;font-weight:bold;",
           "style of 'Leeds': %r" % leeds[0][1].get("style"))
    labels = [e[2] for e in page.find("span", "label")]
    for label in ("Site", "Key fact", "Risk", "Chart"):
        expect(label in labels, "label %r is not shown (labels: %r)" % (label, labels))
    revenue = [e for e in page.find("span", "hl") if e[2].lower() == "revenue"]
    expect(len(revenue) == 3 and all(e[1]["style"] == "background-color:#fff176;" for e in revenue),
           "three search hits on 'revenue' with their colour: %r" % revenue)
    tagged = [e for e in page.find("span", "hl") if e[2] == "Order lead times fell from nine days to six"]
    expect(tagged and tagged[0][1]["style"] == "background-color:#e1bee7;text-decoration:underline;",
           "the tagged sentence carries shared style 4098: %r" % tagged)
    titled = [e for e in page.find("span", "hl") if e[2].startswith("Fenwick")]
    expect(titled and titled[0][1]["style"] == "color:#0d47a1;font-weight:bold;",
           "the tagged title carries shared style 4100: %r" % titled)
    areas = page.find("div", "area")
    expect(len(areas) == 2, "an area and a cell highlight: %r" % areas)
    cell = [a for a in areas if "left:0px;top:120px;width:768px;height:48px;" in a[1]["style"]]
    expect(cell, "the cell highlight covers columns 0-15 of rows 5-6: %r" % areas)
    stamps = page.find("div", "stamp")
    expect(len(stamps) == 1 and stamps[0][2] == "approved", "the stamp 'approved': %r" % stamps)
    expect("stamps/approved.png" in stamps[0][1]["title"] and "opacity:0.85" in stamps[0][1]["style"],
           "the stamp names its definition's file and keeps its opacity: %r" % stamps)
    redacted = page.find("span", "redacted")
    expect(redacted and all(set(e[2]) <= {"█", " "} for e in redacted), "redacted spans hold blocks")
    for word in ("Ana", "Lindqvist"):
        expect(not re.search(r"\b%s\b" % word, text, re.I), "%r appears in the page" % word)
    expect("Forecast from █████████████&#39;s planning model." in text,
           "a comment naming the redacted person shows blocks instead")


@case("demo")
def demo(tool, work):
    """tools/demo.sh as `make demo` calls it: the page written, the text
    printed, the way to the page named."""
    import subprocess
    from e2e_util import SOURCE, Result, clean_env
    prefix = os.path.dirname(os.path.dirname(tool.path))
    out = os.path.join(work, "demo out")
    argv = ["sh", os.path.join(SOURCE, "tools", "demo.sh"), prefix, out]
    p = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=work,
                       env=clean_env(), timeout=60)
    r = Result(argv, p.returncode, p.stdout, p.stderr)
    expect_status(r, 0)
    page = os.path.join(out, "example.html")
    expect(os.path.exists(page), "the demo wrote no %s" % page, r)
    expect(r.out.startswith("--- page 1 ---\n") and "--- page 3 ---" in r.out and
           "--- notes ---" in r.out, "the demo prints the text rendering", r)
    expect(r.out.rstrip("\n").endswith("Open %s" % page), "the demo ends naming the page", r)
    bindir = os.path.realpath(os.path.join(prefix, "bin"))
    expect("The tools are in %s (anno-export, anno-find, anno-convert, engine-dump;" % bindir in r.out
           and 'export PATH="%s:$PATH"' % bindir in r.out, "the demo says where the tools are", r)
    expect("[[Fenwick Components Ltd." in r.out, "the tag highlights are built (--tags)", r)
    expect("[stamp at 540,170 size 201x71 \"approved\"" in r.out, "the stamp is listed", r)
    expect_no_redacted_words(r.out + read_text(page), "the demo")
    bad = subprocess.run(["sh", os.path.join(SOURCE, "tools", "demo.sh"), os.path.join(work, "none"), out],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=clean_env(), timeout=60)
    expect(bad.returncode == 1 and b"install the project first" in bad.stderr,
           "the demo without an installed tool says so")


# ---- Text format --------------------------------------------------------------

@case("text.color")
def text_color(tool, work):
    """On a terminal the text format carries colours; NO_COLOR turns them off;
    in a pipe they are off."""
    r = tool.run_tty(["highlights.txt", "highlights.annotations.json"])
    expect_status(r, 0)
    for seq in ("\x1b[38;2;255;0;0mbeta\x1b[0m", "\x1b[48;2;255;255;0mgamma\x1b[0m",
                "\x1b[38;2;0;127;0;48;2;0;0;255mdelta\x1b[0m", "\x1b[1mBold\x1b[0m",
                "\x1b[3mitalic\x1b[0m", "\x1b[4munder\x1b[0m", "\x1b[9mstrike\x1b[0m",
                "\x1b[7mAlpha\x1b[0m"):
        expect(seq in r.out, "colour output lacks %r" % seq, r)
    expect("[[" not in r.out, "no plain markers with colours", r)
    plain = tool.run_tty(["highlights.txt", "highlights.annotations.json"], env={"NO_COLOR": "1"})
    expect_status(plain, 0)
    expect("\x1b" not in plain.out and "[[beta]]" in plain.out, "NO_COLOR gives plain markers", plain)
    piped = tool.run(["highlights.txt", "highlights.annotations.json"])
    expect("\x1b" not in piped.out and piped.out == plain.out, "a pipe gets the plain text", piped)


# --color=WHEN against where the text goes and NO_COLOR: (when, output, env,
# coloured). output is "tty", "pipe" or "file".
COLOR_OPTION = [
    ("always", "pipe", None, True),
    ("always", "file", None, True),
    ("always", "tty", {"NO_COLOR": "1"}, True),
    ("never", "tty", None, False),
    ("auto", "tty", None, True),
    ("auto", "tty", {"NO_COLOR": "1"}, False),
    ("auto", "pipe", None, False),
    ("auto", "file", None, False),
]


def color_option_case(when, output, env, coloured):
    def run(tool, work):
        args = ["--color=" + when, "highlights.txt", "highlights.annotations.json"]
        if output == "file":
            path = os.path.join(work, "out.txt")
            r = tool.run(args + ["-o", path], env=env)
            text = read_text(path) if r.returncode == 0 else ""
        else:
            r = (tool.run_tty if output == "tty" else tool.run)(args, env=env)
            text = r.out
        expect_status(r, 0)
        if coloured:
            expect("\x1b[38;2;255;0;0mbeta\x1b[0m" in text and "[[" not in text,
                   "--color=%s into a %s gives colours:\n%r" % (when, output, text), r)
        else:
            expect("\x1b" not in text and "[[beta]]" in text,
                   "--color=%s into a %s gives plain markers:\n%r" % (when, output, text), r)
    return run


for _when, _output, _env, _coloured in COLOR_OPTION:
    CASES["text.color-%s-%s%s" % (_when, _output, "-no_color" if _env else "")] = \
        color_option_case(_when, _output, _env, _coloured)


@case("text.color-bad")
def text_color_bad(tool, work):
    r = tool.run(["--color=sometimes", "highlights.txt"])
    expect_status(r, 2)
    expect("--color takes auto, always or never, not 'sometimes'" in r.err, "the bad value is named", r)


# ---- Redacted text reaches no output --------------------------------------------

REDACT_ARGS = ["redact.json", "redact.annotations.json"]


def expect_no_redacted_words(text, what, result=None):
    for word in REDACTED_WORDS:
        m = re.search(r"\b%s\b" % word, text, re.I)
        expect(m is None, "%s shows the redacted word %r: ...%s..."
               % (what, word, text[max(0, m.start() - 60):m.end() + 60] if m else ""), result)


@case("redaction.html")
def redaction_html(tool, work):
    out = os.path.join(work, "redact.html")
    r = tool.run(REDACT_ARGS + ["-o", out])
    expect_status(r, 0)
    text = read_text(out)
    expect_no_redacted_words(text, "the html page")
    expect_no_redacted_words(r.err, "standard error", r)
    page = parse_page(text)
    blocks = [e[2] for e in page.find("span", "redacted")]
    expect("█" * 13 in blocks, "'Ana Lindqvist' is 13 blocks: %r" % blocks)
    expect("█" * 11 in blocks, "'Marek Novak' is 11 blocks: %r" % blocks)
    expect(any(set(b) == {"█"} for b in blocks) and "image" not in "".join(blocks),
           "the redacted object is a block: %r" % blocks)
    area = [e for e in page.find("div", "redacted") if "area" in e[1].get("class", "")]
    expect(len(area) == 1 and "left:40px;top:120px;width:200px;height:50px;" in area[0][1]["style"],
           "the area redaction is a black box at its place: %r" % area)
    visible = "".join(page.text)
    expect("ext. 4471" in visible and "Confidential memo" in visible,
           "text outside the redactions stays visible")


@case("redaction.text")
def redaction_text(tool, work):
    r = tool.run(["-f", "text"] + REDACT_ARGS)
    expect_status(r, 0)
    expect_no_redacted_words(r.out + r.err, "the text output", r)
    for line in ("Prepared by █████████████ for the board.",
                 "Contact: ███████████[[, ext. 4471]].",
                 "[[The salary of ]]███████████[[ is under review]]."):
        expect(line in r.out, "the text output lacks %r" % line, r)


@case("redaction.text-color")
def redaction_text_color(tool, work):
    r = tool.run_tty(REDACT_ARGS)
    expect_status(r, 0)
    expect("\x1b[" in r.out, "colours are on for a terminal", r)
    expect_no_redacted_words(re.sub(r"\x1b\[[0-9;]*m", "", r.out) + r.err, "the coloured text", r)
    expect("\x1b[30;40m" + "█" * 13 + "\x1b[0m" in r.out, "a redaction is black on black blocks", r)


@case("redaction.trace")
def redaction_trace(tool, work):
    r = tool.run(["-f", "trace"] + REDACT_ARGS)
    expect_status(r, 0)
    expect_no_redacted_words(r.out + r.err, "the trace", r)


@case("redaction.batch")
def redaction_batch(tool, work):
    """Every format written by the batch mode, the companion file imported."""
    docs = os.path.join(work, "docs")
    os.makedirs(docs)
    write(os.path.join(docs, "memo.json"), read_text(os.path.join(FIXTURES, "redact.json")))
    write(os.path.join(docs, "memo.annotations.json"),
          read_text(os.path.join(FIXTURES, "redact.annotations.json")))
    for fmt, ext in (("html", "html"), ("text", "txt"), ("trace", "trace")):
        out = os.path.join(work, fmt)
        r = tool.run(["--out-dir", out, "-f", fmt, os.path.join(docs, "memo.json")])
        expect_status(r, 0)
        text = read_text(os.path.join(out, "memo." + ext))
        expect("█" in text or fmt == "trace", "the %s output shows the redactions" % fmt)
        expect_no_redacted_words(text, "the batch %s output" % fmt)


@case("redaction.example")
def redaction_example(tool, work):
    args = ["--tags", "--styles", example("styles.json"), example("report.json"),
            example("report.annotations.json")]
    for fmt in ("text", "trace", "html"):
        r = tool.run(["-f", fmt] + args)
        expect_status(r, 0)
        for word in ("Ana", "Lindqvist"):
            expect(not re.search(r"\b%s\b" % word, r.out, re.I),
                   "the %s export of the example shows %r" % (fmt, word), r)
    r = tool.run_tty(args)
    expect(not re.search(r"Lindqvist|\bAna\b", r.out), "the coloured example shows the name", r)


# ---- A table of redaction inputs ------------------------------------------------
#
# Each case is exported in every format, singly and in batch mode, with and
# without --keep-going. Either the output holds none of the case's secrets
# (compared in normalised form) or nothing is written and the status is 1.

def normalised(text):
    """What a reader sees: compatibility forms, case, zero-width characters,
    soft hyphens and combining marks do not count."""
    import unicodedata
    text = unicodedata.normalize("NFKD", unicodedata.normalize("NFKD", text).casefold())
    return "".join(c for c in text if unicodedata.category(c)[0] != "M"
                   and unicodedata.category(c) != "Cf")


def find_secret(secret, output):
    """Where `secret` shows in `output` (normalised); short ones as tokens."""
    s, o = normalised(secret), normalised(output)
    if len(s) >= 3:
        at = o.find(s)
        return None if at < 0 else o[max(0, at - 40):at + len(s) + 40]
    m = re.search(r"(?<!\w)%s(?!\w)" % re.escape(s), o)
    return None if m is None else o[max(0, m.start() - 40):m.end() + 40]


LETTER = "Prepared by Ana Lindqvist for the board.\nPIN: 7\nSigned: Okafor, 2024.\n"


def at(text, word, end=None):
    """The range of `word` in `text` (up to the end of `end` when given)."""
    start = text.index(word)
    stop = text.index(end, start) + len(end) if end else start + len(word)
    return {"acc": start, "accend": stop}


def note(comment, **extra):
    """A highlight at the letter's start that names the secrets elsewhere."""
    return dict({"type": "hl-text", "style": "background-color: #ffe082",
                 "range": {"acc": 0, "accend": 8}, "comment": comment}, **extra)


def redact(rng, **extra):
    return dict({"type": "redaction", "range": rng}, **extra)


def raw_range(template):
    """A redaction of 'Lindqvist' whose range is written by `template`."""
    r = at(LETTER, "Lindqvist")
    return '[%s]' % ('{"type": "redaction", "range": %s}' % template.format(**r))


# name -> (document text or fixture, [annotation files], secrets, outcome)
# outcome: "ok" the export must succeed, "refused" it must not, "any" either.
LIN = at(LETTER, "Lindqvist")
REDACTION_TABLE = {
    # Range ends the import may misread.
    "decimal-end": (LETTER, [raw_range('{{"acc": {acc}, "accend": {accend}.0}}')],
                    ["Lindqvist"], "any"),
    "exponent-end": (LETTER, [raw_range('{{"acc": {acc}, "accend": 2.5e1}}')],
                     ["Lindqvist"], "any"),
    "fraction-end": (LETTER, [raw_range('{{"acc": {acc}, "accend": {accend}.5}}')],
                     ["Lindqvist"], "refused"),
    "quoted-end": (LETTER, [raw_range('{{"acc": {acc}, "accend": "{accend}"}}')],
                   ["Lindqvist"], "refused"),
    "quoted-start": (LETTER, [raw_range('{{"acc": "{acc}", "accend": {accend}}}')],
                     ["Lindqvist"], "refused"),
    "start-end-names": (LETTER, [raw_range('{{"start": {acc}, "end": {accend}}}')],
                        ["Lindqvist"], "refused"),
    "empty-range": (LETTER, [raw_range('{{"acc": {accend}, "accend": {acc}}}')],
                    ["Lindqvist"], "refused"),
    # A failing "ttrects" range drops the ranges after it.
    "failing-ttrects": (LETTER, [[redact(at(LETTER, "Ana"), ttrects=[
        {"acc": 5000, "accend": 5004}, LIN])]], ["Lindqvist"], "refused"),
    # A failing element or file before or after the redaction.
    "failing-element-first": (LETTER, [[{"type": "hl-text", "range": {"acc": 0, "accend": 3}},
                                        redact(LIN)]], ["Lindqvist"], "refused"),
    "failing-file-first": (LETTER, [[{"type": "hl-text", "range": {"acc": 0, "accend": 3}}],
                                    [redact(LIN)]], ["Lindqvist"], "refused"),
    "unreadable-file": (LETTER, [None, [redact(LIN)]], ["Lindqvist"], "refused"),
    "mistyped-type": (LETTER, [[{"type": "redactoin", "range": LIN}]], ["Lindqvist"], "any"),
    "member-before-type": (LETTER, [[{"range": LIN, "type": "redaction"}]], ["Lindqvist"], "any"),
    # The last character of the document.
    "document-end": ("Password: hunter2", [[redact(at("Password: hunter2", "hunter2"))]],
                     ["hunter2"], "any"),
    # Stretches across adjacent, overlapping and compound redactions.
    "adjacent": (LETTER, [[redact(at(LETTER, "Lind")), redact(at(LETTER, "qvist")),
                           note("Ask Lindqvist first.")]], ["Lindqvist"], "ok"),
    "overlapping": (LETTER, [[redact(at(LETTER, "Ana Lindq")), redact(at(LETTER, "ndqvist")),
                              note("Ask Lindqvist first.")]], ["Lindqvist"], "ok"),
    "compound": (LETTER, [[redact({"acc": 0}, compound=[at(LETTER, "Lind"), at(LETTER, "qvist")]),
                           note("Lindqvist signs.")]], ["Lindqvist"], "ok"),
    # Occurrences a whole-word, exact comparison misses.
    "longer-word": (LETTER, [[redact(LIN), redact(at(LETTER, "Okafor")),
                              note("See Lindqvists notes."),
                              {"type": "sdef", "stamp": "seal", "file": "OkaforSigned.png"},
                              {"type": "stamp", "stamp": "seal", "range": {
                                  "page": 0, "left": 10, "top": 10, "right": 90, "bottom": 40}}]],
                    ["Lindqvist", "Okafor"], "ok"),
    "case-and-width": (LETTER, [[redact(LIN), note("LINDQVIST and \uff2c\uff29\uff2e\uff24\uff31\uff36\uff29\uff33\uff34")]],
                       ["Lindqvist"], "ok"),
    "nfd-against-nfc": ("Author: M\u00fcller.\n", [[redact(at("Author: M\u00fcller.\n", "M\u00fcller")),
                                                   note("Mu\u0308ller wrote it.")]],
                        ["M\u00fcller"], "ok"),
    "mark-after-word": (LETTER, [[redact(LIN), note("Lindqvist\u0301 wrote it.")]],
                        ["Lindqvist"], "ok"),
    "zero-width-inside": (LETTER, [[redact(LIN), note("Lind\u200bqvist and Lind\u00adqvist")]],
                          ["Lindqvist"], "ok"),
    "nul-inside": ({"items": ["Code: Ana\u0000Lindqvist.\n"]},
                   [[redact({"acc": 6, "accend": 19}), note("Lindqvist it is.")]],
                   ["Lindqvist"], "ok"),
    "hidden-under-redaction": ({"items": ["Name: ", {"text": "Lindqvist", "hidden": True}, " end.\n"]},
                               [[redact({"acc": 5, "accend": 16}), note("Lindqvist it is.")]],
                               ["Lindqvist"], "ok"),
    "object-inside-word": ({"items": ["Name: Lind", {"object": "x.png"}, "qvist end.\n"]},
                           [[redact({"acc": 6, "accend": 16}), note("Lindqvist it is.")]],
                           ["Lindqvist"], "ok"),
    "single-character": (LETTER, [[redact(at(LETTER, "7")), note("the pin 7 is secret")]],
                         ["7"], "ok"),
    "every-annotation-text": (LETTER, [[
        redact(LIN), redact(at(LETTER, "Okafor")),
        note("fine", label="Lindqvist", properties={"Okafor": "Lindqvist's"}),
        {"type": "sdef", "stamp": "okafor-seal", "url": "https://example.org/Lindqvist.png"},
        {"type": "stamp", "stamp": "okafor-seal", "label": "Okafor",
         "range": {"page": 0, "left": 10, "top": 10, "right": 90, "bottom": 40}},
        {"type": "hl-rect", "style": "border: 1px solid red", "label": "Lindqvist",
         "range": {"type": "rect", "page": 0, "left": 10, "top": 50, "right": 90, "bottom": 80},
         "comment": "Okafor's area"}]], ["Lindqvist", "Okafor"], "ok"),
}

FORMATS = (("html", "html"), ("text", "txt"), ("trace", "trace"), ("json", "json"))


def table_case(name, row):
    document, files, secrets, outcome = row

    def check(r, output, what):
        if r.returncode != 0:
            expect_status(r, 1)
            expect(outcome != "ok", "%s: the export was refused" % what, r)
            expect(output is None, "%s: a refused export wrote %s" % (what, output), r)
            return
        expect(outcome != "refused", "%s: the export was not refused" % what, r)
        expect(output is not None, "%s: no output" % what, r)
        for secret in secrets:
            shown = find_secret(secret, output + r.err)
            expect(shown is None, "%s shows %r: ...%s..." % (what, secret, shown), r)

    def run(tool, work):
        docs = os.path.join(work, "docs")
        os.makedirs(docs)
        doc = write(os.path.join(docs, "letter.json"),
                    json.dumps(document if isinstance(document, dict) else {"items": [document]}))
        paths = []
        for n, content in enumerate(files):
            path = os.path.join(work, "part%d.json" % n)
            if content is not None:
                write(path, content if isinstance(content, str) else json.dumps(content))
            paths.append(path)
        for extra in ([], ["--keep-going"]):
            for fmt, ext in FORMATS:
                what = "%s %s" % (" ".join(extra + ["-f", fmt]), name)
                out = os.path.join(work, "single", fmt + "." + ext)
                os.makedirs(os.path.dirname(out), exist_ok=True)
                if os.path.exists(out):
                    os.remove(out)
                r = tool.run(extra + ["-f", fmt, "-o", out, doc] + paths)
                check(r, read_text(out) if os.path.exists(out) else None, what)
                expect(os.listdir(os.path.dirname(out)) == ([os.path.basename(out)]
                                                            if r.returncode == 0 else []),
                       "%s: stray files %r" % (what, os.listdir(os.path.dirname(out))), r)
                os.rmdir(os.path.dirname(out)) if r.returncode else os.remove(out)
                r = tool.run(extra + ["-f", fmt, doc] + paths)
                check(r, r.out if r.out else None, what + " (standard output)")
                batch = os.path.join(work, "batch-%s%s" % (fmt, "-k" if extra else ""))
                args = extra + ["-f", fmt, "--out-dir", batch]
                for path in paths:
                    args += ["-a", path]
                r = tool.run(args + [doc])
                written = os.path.join(batch, "letter." + ext)
                check(r, read_text(written) if os.path.exists(written) else None,
                      "batch " + what)
                expect(set(os.listdir(batch)) <= {"letter." + ext, RESULTS},
                       "batch %s: stray files %r" % (what, os.listdir(batch)), r)
    return run


for _name, _row in REDACTION_TABLE.items():
    CASES["redact-table." + _name] = table_case(_name, _row)


@case("text.control-characters")
def text_control_characters(tool, work):
    """Control characters of annotation texts reach no terminal: every
    free text carries a space for each."""
    annos = write(os.path.join(work, "annos.json"), json.dumps([
        note("title\x1b]0;pwned\x07 clear\x1b[2J c1\u009b31m", label="lab\x1b[5m",
             properties={"k\x1b": "v\x0d"}),
        {"type": "sdef", "stamp": "seal\x1b[1m", "file": "s.png"},
        {"type": "stamp", "stamp": "seal\x1b[1m",
         "range": {"page": 0, "left": 1, "top": 1, "right": 9, "bottom": 9}}]))
    doc = write(os.path.join(work, "letter.json"), json.dumps({"items": [LETTER]}))
    r = tool.run(["-f", "text", doc, annos])
    expect_status(r, 0)
    expect("\x1b" not in r.out and "\x9b" not in r.out and "\r" not in r.out,
           "raw control characters in the text output", r)
    for shown in ("title ]0;pwned  clear [2J c1 31m", "lab [5m", "k =v ", '"seal [1m"'):
        expect(shown in r.out, "the text output lacks %r" % shown, r)
    r = tool.run_tty([doc, annos])
    expect_status(r, 0)
    expect("\x1b]" not in r.out and "\x1b[2J" not in r.out and "\x1b[5m" not in r.out,
           "a terminal receives the annotations' escapes", r)


# ---- Exit statuses and messages -------------------------------------------------

def bad_inputs(work):
    """Files for the failure cases, made in the scratch folder."""
    return {
        "bad.json": '[\n  {"type": "hl-text", "style": "color: red",\n'
                    '   "range": {"acc": 1 "accend": 2}}\n]\n',
        "bad-utf8.txt": b"abc\xff\xfedef\n",
        "no-chunker.json": '{"chunker": false, "items": ["Hello\\n"]}\n',
        "bad-fixture.json": '{"sections": [\n  {"items": [{"foo": 1}]}\n]}\n',
        "no-range.json": '[\n {"type": "hl-text", "style": "color: red", "range": {"acc": 0, "accend": 3}},\n'
                         ' {"type": "hl-text", "style": "color: red"}\n]\n',
        "no-style.json": '[{"type": "hl-text", "range": {"acc": 0, "accend": 3}}]\n',
        "not-array.json": '{"type": "hl-text"}\n',
        "bad-styles.json": '{"styles": [{"id": 4100, "color": "blue"}]}\n',
        "skipped.json": '[{"type": "nonsense"}, {"no": "type"},\n'
                        ' {"type": "hl-text", "style": "color: red", "range": {"acc": 0, "accend": 3}}]\n',
    }


def make_inputs(work):
    for name, data in bad_inputs(work).items():
        write(os.path.join(work, name), data)


# name -> (arguments ({w}: the scratch folder), exit status, patterns that
# standard error must match, whether standard output must be empty)
FAILURES = {
    "missing-document": (["{w}/absent.txt"], 1, [r"^\S*absent\.txt: .*(No such file|cannot open)"]),
    "missing-annotations": (["highlights.txt", "{w}/absent.annotations.json"], 1,
                            [r"absent\.annotations\.json: cannot open the file"]),
    "malformed-json": (["highlights.txt", "{w}/bad.json"], 1, [r"bad\.json: line 3, column 23: \S"]),
    "not-an-array": (["highlights.txt", "{w}/not-array.json"], 1,
                     [r"not-array\.json: line 1, column 1: Invalid JSON data - expected '\['\."]),
    "invalid-utf8": (["{w}/bad-utf8.txt"], 1, [r"bad-utf8\.txt: .*invalid UTF-8 at byte offset 3; if the text is in another encoding, name it: --encoding latin1 \(or another ICU converter name: cp1252, "]),
    "bad-fixture": (["{w}/bad-fixture.json"], 1, [r"bad-fixture\.json: .*sections\[0\]\.items\[0\]: unknown item kind \"foo\"$"]),
    "no-chunker": (["{w}/no-chunker.json"], 1, [r"no-chunker\.json: .*no chunker"]),
    "element-without-range": (["highlights.txt", "{w}/no-range.json"], 1,
                              [r"no-range\.json: element 1 \(\"hl-text\"\) at line 3, column 2: Error adding annotations: the element has no \"range\""]),
    "element-without-style": (["highlights.txt", "{w}/no-style.json"], 1,
                              [r"no-style\.json: element 0 \(\"hl-text\"\) at line 1, column 2: Error adding annotations: the element has no \"style\""]),
    "bad-styles": (["--styles", "{w}/bad-styles.json", "highlights.txt"], 1,
                   [r"bad-styles\.json: line 1, column 35: styles\[0\]: \"color\" must be #rgb or #rrggbb"]),
    "unknown-option": (["--frobnicate", "highlights.txt"], 2,
                       [r"unknown option '--frobnicate'", r"Try 'anno-export --help'"]),
    "no-document": ([], 2, [r"no DOCUMENT given"]),
    "bad-format": (["-f", "docx", "highlights.txt"], 2, [r"unknown format 'docx'"]),
    "jobs-without-out-dir": (["--jobs", "4", "highlights.txt"], 2, [r"--jobs needs --out-dir"]),
    "bad-jobs": (["--jobs", "0", "--out-dir", "{w}/out", "highlights.txt"], 2,
                 [r"--jobs takes a number from 1 to 256, not '0'"]),
    "unwritable-output": (["highlights.txt", "-o", "{w}/no/such/dir/out.html"], 1,
                          [r"out\.html: cannot write the file: No such file or directory$"]),
    "option-without-value": (["highlights.txt", "-o"], 2, [r"option '-o' needs a value"]),
    "annotations-without-out-dir": (["-a", "x.json", "highlights.txt"], 2,
                                    [r"--annotations goes with --out-dir"]),
    "output-with-out-dir": (["--out-dir", "{w}/out", "-o", "{w}/x.html", "highlights.txt"], 2,
                            [r"--output cannot be used with --out-dir"]),
}


def failure_case(name, case):
    args, status, patterns = case

    def run(tool, work):
        make_inputs(work)
        r = tool.run([a.replace("{w}", work) for a in args] + ["-f", "trace"]
                     if status == 1 else [a.replace("{w}", work) for a in args])
        expect_status(r, status)
        for pattern in patterns:
            expect(re.search(pattern, r.err, re.M), "standard error does not match %r" % pattern, r)
        expect(r.out == "", "nothing is written to standard output", r)
        expect(len(r.err.splitlines()) <= 3, "a short message, not a flood", r)
    return run


for _name, _case in FAILURES.items():
    CASES["fail." + _name] = failure_case(_name, _case)


@case("fail.output-not-written")
def fail_output_not_written(tool, work):
    """A refused input leaves no output file behind (without --keep-going)."""
    make_inputs(work)
    out = os.path.join(work, "out.html")
    r = tool.run(["highlights.txt", os.path.join(work, "no-range.json"), "-o", out])
    expect_status(r, 1)
    expect(not os.path.exists(out), "no output file after a refused import", r)


@case("help-and-version")
def help_and_version(tool, work):
    for flag in ("--help", "-h"):
        r = tool.run([flag])
        expect_status(r, 0)
        expect(r.out.startswith("Usage: anno-export ") and r.err == "", "help on standard output", r)
        for option in ("--format", "--output", "--tags", "--styles", "--check", "--keep-going",
                       "--annotations", "--out-dir", "--jobs", "--version", "Exit status"):
            expect(option in r.out, "the help does not mention %s" % option, r)
    for flag in ("--version", "-V"):
        r = tool.run([flag])
        expect_status(r, 0)
        expect(re.fullmatch(r"anno-export \d+\.\d+(\.\d+)?\n", r.out) and r.err == "",
               "version line 'anno-export X.Y.Z'", r)


# ---- Standard input and output ---------------------------------------------------

@case("stdin")
def stdin_case(tool, work):
    want = read_text(os.path.join(EXPECTED, "highlights.trace"))
    with open(os.path.join(FIXTURES, "highlights.txt"), "rb") as f:
        doc = f.read()
    with open(os.path.join(FIXTURES, "highlights.annotations.json"), "rb") as f:
        annos = f.read()
    r = tool.run(["-f", "trace", "-", "highlights.annotations.json"], stdin=doc)
    expect_status(r, 0)
    expect(r.out == want, "document from standard input:\n" + diff(want, r.out, "highlights.trace"))
    r = tool.run(["-f", "trace", "-o", "-", "highlights.txt", "-"], stdin=annos)
    expect_status(r, 0)
    expect(r.out == want, "annotations from standard input:\n" + diff(want, r.out, "highlights.trace"))
    fixture = read_text(os.path.join(FIXTURES, "tags.json")).encode()
    r = tool.run(["-f", "trace", "--tags", "--styles", "tags-styles.json", "-",
                  "tags.annotations.json"], stdin=fixture)
    expect_status(r, 0)
    want = read_text(os.path.join(EXPECTED, "tags.trace"))
    expect(r.out == want, "fixture from standard input:\n" + diff(want, r.out, "tags.trace"))


# ---- --check and --keep-going --------------------------------------------------------

@case("check")
def check_case(tool, work):
    make_inputs(work)
    # Skipped elements (a mistyped "type" among them) refuse the export.
    r = tool.run(["--check", "highlights.txt", "highlights.annotations.json",
                  os.path.join(work, "skipped.json")])
    expect_status(r, 1)
    expect(r.out == "", "--check writes no document", r)
    expect("highlights.annotations.json: 9 element(s), 9 annotation(s) added, 0 skipped, 0 warning(s)\n"
           in r.err, "report of the good file", r)
    expect(re.search(r"skipped\.json: 3 element\(s\), 1 annotation\(s\) added, 2 skipped, \d+ warning\(s\)",
                     r.err), "report of the file with skipped elements", r)
    r = tool.run(["--check", "highlights.txt", os.path.join(work, "no-range.json")])
    expect_status(r, 1)
    expect(r.out == "" and "no-range.json: " in r.err, "--check reports a refused file", r)
    out = os.path.join(work, "never.html")
    r = tool.run(["--check", "-o", out, "highlights.txt", "highlights.annotations.json"])
    expect_status(r, 0)
    expect(not os.path.exists(out), "--check writes no output file", r)
    # Every warning is printed, more than the import report's message holds.
    many = os.path.join(work, "many-warnings.json")
    write(many, json.dumps([{"type": "redaction",
                             "range": {"acc": 1, "accend": 3, "acend": 4}}] * 60))
    r = tool.run(["--check", "highlights.txt", many])
    expect_status(r, 1)
    lines = [l for l in r.err.splitlines() if l.startswith(many + ": element ") and "acend" in l]
    expect(len(lines) == 60, "--check prints all 60 warnings, one a line", r)


@case("keep-going")
def keep_going(tool, work):
    """--keep-going goes on importing to report every refused file, and exports
    despite warnings in files without redactions; a file that was not read,
    whose import stopped before its end or skipped elements, or a file with
    redactions and warnings, still stops the export."""
    make_inputs(work)
    first = write(os.path.join(work, "first.json"),
                  '[{"type": "hl-text", "style": "color: #f00", "range": {"acc": 6, "accend": 10}}]')
    last = write(os.path.join(work, "last.json"),
                 '[{"type": "hl-text", "style": "color: #00f", "range": {"acc": 61, "accend": 65}}]')
    args = ["-f", "trace", "highlights.txt", first, os.path.join(work, "absent.json"),
            os.path.join(work, "no-range.json"), last]
    r = tool.run(args)
    expect_status(r, 1)
    expect(r.out == "", "without --keep-going nothing is exported", r)
    expect("absent.json" in r.err and "no-range.json" not in r.err,
           "the import stops at the first refused file", r)
    r = tool.run(["--keep-going"] + args)
    expect_status(r, 1)
    expect("absent.json: cannot open the file: No such file or directory" in r.err
           and "no-range.json: " in r.err, "both refused files are named", r)
    expect(r.out == "", "a refused file stops the export also with --keep-going", r)
    for extra in ([], ["--keep-going"]):
        r = tool.run(extra + ["-f", "trace", "highlights.txt", first,
                              os.path.join(work, "skipped.json")])
        expect_status(r, 1)
        expect(r.out == "" and "skipped.json: 3 element(s)" in r.err,
               "skipped elements stop the export", r)
    warned = write(os.path.join(work, "warned.json"),
                   '[{"type": "hl-text", "style": "color: #0f0", "range": {"acc": 0, "accend": 3},'
                   ' "ttrects": [{"acc": 900, "accend": 901}]}]')
    redacted = write(os.path.join(work, "redacted.json"),
                     '[{"type": "redaction", "range": {"acc": 0, "accend": 3, "acend": 4}}]')
    r = tool.run(["-f", "trace", "highlights.txt", first, warned, last])
    expect_status(r, 1)
    expect(r.out == "" and "warned.json: 1 element(s), 1 annotation(s) added, 0 skipped, "
           "1 warning(s)" in r.err, "warnings stop the export without --keep-going", r)
    r = tool.run(["--keep-going", "-f", "trace", "highlights.txt", first, warned, last])
    expect_status(r, 0)
    lines = r.out.splitlines()
    for line in ("00000000:00000006 flags=0x02 hilite=0 color=#ff0000 id=0x0",
                 "00000003:0000003D flags=0x02 hilite=2 color=#0000ff id=0x0"):
        expect(line in lines, "the export with --keep-going lacks %r" % line, r)
    r = tool.run(["--keep-going", "-f", "trace", "highlights.txt", first, redacted, last])
    expect_status(r, 1)
    expect(r.out == "" and "redacted.json: warnings in a file with redactions" in r.err,
           "--keep-going does not cover warnings of a file with redactions", r)


# ---- Batch mode -------------------------------------------------------------------

BATCH_DOCS = {
    "alpha.txt": ("Alpha beta gamma.\n", '[{"type": "hl-text", "style": "color: #f00", '
                  '"range": {"acc": 6, "accend": 10}}]'),
    "bravo.txt": ("No companion file here.\n", None),
    "charlie.json": ('{"items": ["Charlie ", {"object": "x.png"}, "delta\\n"]}',
                     '[{"type": "redaction", "range": {"acc": 0, "accend": 7}}]'),
    "delta.txt": ("Delta echo foxtrot.\n", '[{"type": "hl-text", "style": "font-weight: bold", '
                  '"range": {"acc": 0, "accend": 5}}]'),
    "echo.txt": ("Echo.\n", None),
}


def batch_setup(work):
    docs = os.path.join(work, "docs")
    os.makedirs(docs)
    paths = []
    for name, (text, annos) in BATCH_DOCS.items():
        paths.append(write(os.path.join(docs, name), text))
        if annos is not None:
            write(os.path.join(docs, name.rsplit(".", 1)[0] + ".annotations.json"), annos)
    shared = write(os.path.join(work, "shared.json"),
                   '[{"type": "hl-text", "style": "background-color: #ff0", '
                   '"range": {"acc": 1, "accend": 3}}]')
    return paths, shared


RESULTS = "results.jsonl"  # a batch's record of its jobs, in its output folder
SUMMARY = r"^anno-export: exported (\d+) of (\d+) document\(s\) to (\S+) in \d+\.\d\d s( \(some failed\))?$"


@case("batch")
def batch(tool, work):
    paths, shared = batch_setup(work)
    out = os.path.join(work, "out", "made", "here")  # created by the tool
    r = tool.run(["--jobs", "4", "--out-dir", out, "-f", "trace", "-a", shared] + paths)
    expect_status(r, 0)
    m = re.search(SUMMARY, r.err, re.M)
    expect(m and m.group(1) == m.group(2) == "5" and m.group(3) == out and not m.group(4),
           "summary line 'exported 5 of 5 document(s) to DIR'", r)
    expect(sorted(os.listdir(out)) == sorted([RESULTS] + [n.rsplit(".", 1)[0] + ".trace" for n in BATCH_DOCS]),
           "one NAME.trace per document: %r" % os.listdir(out))
    for path in paths:
        name = os.path.basename(path).rsplit(".", 1)[0]
        companion = os.path.join(os.path.dirname(path), name + ".annotations.json")
        single = tool.run(["-f", "trace", path, shared] +
                          ([companion] if os.path.exists(companion) else []))
        expect_status(single, 0)
        got = read_text(os.path.join(out, name + ".trace"))
        expect(got == single.out, "batch output of %s differs from a single export:\n%s"
               % (name, diff(single.out, got, name + ".trace")))
    alpha = read_text(os.path.join(out, "alpha.trace"))
    expect("00000000:00000006 flags=0x02 hilite=1 color=#ff0000 id=0x0" in alpha,
           "the companion file of alpha.txt is imported after the shared file:\n" + alpha)
    bravo = read_text(os.path.join(out, "bravo.trace")).splitlines()
    expect(len(bravo) == 3, "bravo.txt has only the shared highlight: %r" % bravo)
    r = tool.run(["--out-dir", os.path.join(work, "html")] + paths)
    expect_status(r, 0)
    expect(sorted(os.listdir(os.path.join(work, "html"))) ==
           sorted([RESULTS] + [n.rsplit(".", 1)[0] + ".html" for n in BATCH_DOCS]),
           "html is the batch default")


@case("batch.failures")
def batch_failures(tool, work):
    paths, shared = batch_setup(work)
    bad = write(os.path.join(work, "docs", "broken.txt"), b"bad \xc3 byte\n")
    out = os.path.join(work, "out")
    r = tool.run(["-j", "3", "--out-dir", out, "-f", "text"] + paths[:2] +
                 [bad, os.path.join(work, "absent.txt")] + paths[2:])
    expect_status(r, 1)
    m = re.search(SUMMARY, r.err, re.M)
    expect(m and m.group(1) == "5" and m.group(2) == "7" and m.group(4),
           "summary 'exported 5 of 7 document(s) ... (some failed)'", r)
    expect("broken.txt: " in r.err and "absent.txt: " in r.err, "both failures are named", r)
    # absent.txt is beside docs/: the outputs mirror the folders below their common one
    written = sorted(os.path.relpath(os.path.join(d, n), out)
                     for d, _, names in os.walk(out) for n in names if n != RESULTS)
    expect(written == ["docs/" + n.rsplit(".", 1)[0] + ".txt" for n in sorted(BATCH_DOCS)],
           "the good documents are still exported: %r" % written)


if __name__ == "__main__":
    sys.exit(main(CASES, sys.argv[1:]))
