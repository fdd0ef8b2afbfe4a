#!/usr/bin/python3
"""End-to-end tests of anno-export on the formats the readers read: what the
file holds but a reader does not see is never written, searches run over
the decoded text, and formats the build cannot read are refused by name.

Usage: readers_e2e.py --prefix PREFIX [--work DIR] CASE    (--list names the cases)
"""

import os
import sys

from e2e import write
from e2e_util import expect, expect_status, main

FORMATS = ["text", "html", "json", "trace"]

# Every place of an HTML page that a browser does not show, each with a
# word of its own; the shown text has SHOWN words only.
HIDDEN_HTML = """<!DOCTYPE html>
<html><head><title>SHOWNTITLE</title>
<style>p { color: HIDDENSTYLE }</style><script>var a = "HIDDENSCRIPT";</script></head>
<body><p>SHOWNONE <span hidden>HIDDENATTR</span> SHOWNTWO</p>
<div aria-hidden="true">HIDDENARIA</div>
<div style="color: red; display:none">HIDDENDISPLAY</div>
<p style="visibility: hidden">HIDDENVISIBILITY</p>
<template><p>HIDDENTEMPLATE</p></template>
<!-- HIDDENCOMMENT -->
<form><input type="hidden" name="k" value="HIDDENFIELD"></form>
<p><a href="https://example.org/HIDDENHREF">SHOWNLINK</a></p>
</body></html>
"""

HIDDEN_MARKDOWN = """---
title: SHOWNTITLE
secret: HIDDENFRONTMATTER
---
# SHOWNHEADING

SHOWNONE [SHOWNLINK](https://example.org/HIDDENHREF) <!-- HIDDENCOMMENT -->

<div hidden>HIDDENBLOCK</div>
"""


def outputs(tool, path, extra=()):
    """The document written in every format."""
    written = {}
    for fmt in FORMATS:
        r = tool.run(list(extra) + ["-f", fmt, path])
        expect_status(r, 0)
        written[fmt] = r.out
    return written


def hidden_never_written(tool, work):
    for name, text in (("page.html", HIDDEN_HTML), ("notes.md", HIDDEN_MARKDOWN)):
        path = write(os.path.join(work, name), text)
        for fmt, out in outputs(tool, path).items():
            expect("HIDDEN" not in out, "%s -f %s writes no hidden text" % (name, fmt))
            # A trace lists events, not the text.
            for shown in ("SHOWNTITLE", "SHOWNONE", "SHOWNLINK") if fmt != "trace" else ():
                expect(shown in out, "%s -f %s writes %s" % (name, fmt, shown))


# Addresses that a search over the markup would miss.
ENCODED_HTML = """<!DOCTYPE html><html><body>
<p>Mail zoe&#64;example.org, ilse&#x40;example.org or <b>maxim</b>@example.org.</p>
</body></html>
"""

ESCAPED_MARKDOWN = "Write to ilse\\_meyer@example.org or *annika.berg*@example.org.\n"


def detect_decoded(tool, work):
    for name, text, addresses in (
            ("page.html", ENCODED_HTML, ["zoe@example.org", "ilse@example.org", "maxim@example.org"]),
            ("notes.md", ESCAPED_MARKDOWN, ["ilse_meyer@example.org", "annika.berg@example.org"])):
        path = write(os.path.join(work, name), text)
        for fmt, out in outputs(tool, path, ["--detect", "email"]).items():
            for address in addresses:
                local = address.split("@")[0]
                expect(local not in out, "%s -f %s --detect email redacts %s"
                       % (name, fmt, address))


def formats_refused(tool, work):
    word97 = os.path.join(work, "letter.doc")
    with open(word97, "wb") as f:
        f.write(b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\0" * 504)
    r = tool.run([word97])
    expect_status(r, 1)
    expect("letter.doc: a Word 97-2003 document; this build reads " in r.err,
           "a Word 97-2003 document is refused by name", r)
    expect(r.out == "", "nothing is written for a refused document", r)
    latin = os.path.join(work, "latin.txt")
    with open(latin, "wb") as f:
        f.write(b"caf\xe9\n")
    r = tool.run([latin])
    expect_status(r, 1)
    expect("--encoding latin1" in r.err, "text that is not UTF-8 names the --encoding", r)
    r = tool.run(["--encoding", "latin1", "-f", "text", latin])
    expect_status(r, 0)
    expect("caf\u00e9" in r.out, "--encoding latin1 reads it", r)


def find_reads_as(tool, work):
    """anno-find reads documents as anno-export does, with --as and
    --encoding: its quotes are the decoded text."""
    from find_e2e import find_tool
    find = find_tool(tool)
    page = write(os.path.join(work, "page.html"), ENCODED_HTML)
    r = find.run(["--detect", "email", page])
    expect_status(r, 0)
    expect('"quote": "zoe@example.org"' in r.out, "the address behind &#64; is found", r)
    r = find.run(["--as", "text", "--detect", "email", page])
    expect_status(r, 0)
    expect("zoe@example.org" not in r.out, "--as text searches the markup", r)
    latin = os.path.join(work, "latin.txt")
    with open(latin, "wb") as f:
        f.write(b"Z\xf6e <zoe@example.org>\n")
    r = find.run(["--encoding", "latin1", "--highlight", "Z\u00f6e", latin])
    expect_status(r, 0)
    expect('"quote": "Z\u00f6e"' in r.out or '"quote": "Z\\u00f6e"' in r.out,
           "--encoding latin1 decodes the text", r)
    r = find.run(["--as", "word", "--detect", "email", latin])
    expect_status(r, 1)
    expect("unknown format 'word'" in r.err, "an unknown --as names itself", r)


CASES = {
    "readers.find_reads_as": find_reads_as,
    "readers.hidden_never_written": hidden_never_written,
    "readers.detect_decoded": detect_decoded,
    "readers.formats_refused": formats_refused,
}


if __name__ == "__main__":
    sys.exit(main(CASES, sys.argv[1:]))
