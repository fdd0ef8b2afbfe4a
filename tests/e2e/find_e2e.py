#!/usr/bin/python3
"""End-to-end tests of the installed anno-find, and of anno-export's search
options: offsets in UTF-16 units that hold for astral characters and
\\r\\n, the quote of every hit, redaction of every hit in every format, bad
patterns and usage errors.

Usage: find_e2e.py --prefix PREFIX [--work DIR] CASE    (--list names the cases)
"""

import json
import os
import shutil
import sys

from e2e_util import Failure, expect, expect_status, main, read_text

# Names, addresses, emoji (astral: two UTF-16 units each) and \r\n line
# breaks; a form feed starts a second page.
CONTACTS = (
    "Contacts \U0001F4C7\r\n"
    "Zoë \U0001F600\U0001F600 <zoe.o'neil@example.org>\r\n"
    "Łukasz Wróbel — lukasz.wrobel@poczta.example.pl, backup: l.w+lists@example.com.\r\n"
    "\U0001F468\u200D\U0001F469\u200D\U0001F467 family: mama@xn--familie-9wa.example\r\n"
    "Not addresses: @example.org, user@localhost, a@b\r\n"
    "\f"
    "Page two \U0001F30D: 李小龍 <li.xiaolong@example.cn>; \"quoted\"@no\r\n"
)
ADDRESSES = ["zoe.o'neil@example.org", "lukasz.wrobel@poczta.example.pl", "l.w+lists@example.com",
             "mama@xn--familie-9wa.example", "li.xiaolong@example.cn"]


def write_contacts(work):
    path = os.path.join(work, "contacts.txt")
    with open(path, "wb") as f:
        f.write(CONTACTS.encode("utf-8"))
    return path


def utf16_units(text):
    data = text.encode("utf-16-le")
    return [data[i:i + 2] for i in range(0, len(data), 2)]


def at_units(units, start, end):
    return b"".join(units[start:end]).decode("utf-16-le")


def find_tool(tool):
    """anno-find, installed beside anno-export."""
    import copy
    found = copy.copy(tool)
    found.path = os.path.join(os.path.dirname(tool.path), "anno-find")
    expect(os.access(found.path, os.X_OK), "%s is not installed" % found.path)
    return found


def elements(result):
    try:
        return json.loads(result.out)
    except ValueError as e:
        raise Failure("anno-find wrote no JSON (%s)\n%s" % (e, result.describe()))


def expect_imports_whole(tool, document, found, count):
    """anno-find's file `found` for `document` imports without a warning,
    every element added: its positions and quotes hold."""
    annotations = os.path.splitext(document)[0] + ".annotations.json"
    with open(annotations, "w", encoding="utf-8") as f:
        f.write(found)
    check = tool.run(["--check", document, annotations])
    expect_status(check, 0)
    expect("%d element(s), %d annotation(s) added, 0 skipped, 0 warning(s)" % (count, count)
           in check.err, "the file imports whole", check)


def detect_email(tool, work):
    path = write_contacts(work)
    r = find_tool(tool).run(["--detect", "email", path])
    expect_status(r, 0)
    expect(r.err == "", "unexpected messages on standard error", r)
    found = elements(r)
    units = utf16_units(CONTACTS)
    quotes = [e["range"]["quote"] for e in found]
    expect(quotes == ADDRESSES, "found %r, want %r" % (quotes, ADDRESSES), r)
    for n, e in enumerate(found, 1):
        rng = e["range"]
        expect(e["type"] == "redaction", "a detector's hit is a redaction: %r" % e)
        expect(at_units(units, rng["acc"], rng["accend"]) == rng["quote"],
               "the text at [%d, %d) is %r, the quote %r"
               % (rng["acc"], rng["accend"], at_units(units, rng["acc"], rng["accend"]),
                  rng["quote"]))
        expect(e["properties"] == {"search": "email", "hit": "%d of %d" % (n, len(found))},
               "properties of hit %d: %r" % (n, e["properties"]))
    # The same positions through the importer: no warning, every element added.
    expect_imports_whole(tool, path, r.out, 5)


def expect_no_address(text, what, result):
    for address in ADDRESSES:
        for part in [address] + address.replace("@", " ").split():
            if len(part) > 3 and part not in ("example.org", "example.com"):
                expect(part not in text, "%s shows %r of %r" % (what, part, address), result)


def export_detect_email(tool, work):
    path = write_contacts(work)
    for fmt in ("html", "text", "trace"):
        out = os.path.join(work, "contacts." + fmt)
        r = tool.run(["--detect", "email", "-f", fmt, "-o", out, path])
        expect_status(r, 0)
        text = read_text(out)
        expect_no_address(text + r.err, "the %s output" % fmt, r)
        if fmt == "text":
            expect("Zoë \U0001F600\U0001F600 <" + "█" * len(ADDRESSES[0]) + ">" in text,
                   "the first address is redacted exactly, emoji and name kept:\n" + text, r)
            expect("Łukasz Wróbel" in text and "李小龍" in text, "names stay visible", r)


def find_options(tool, work):
    """Highlights from standard input to a file, with the modifiers; the
    file imports into anno-export, which shows the highlights."""
    text = "Ana and ANA\r\nbanana ana.\U0001F600 a.a\r\n"
    out = os.path.join(work, "found.json")
    finder = find_tool(tool)
    r = finder.run(["--highlight", "ana", "--ignore-case", "--word", "--style", "color: red",
                    "--label", "name", "-o", out, "-"], stdin=text.encode("utf-8"))
    expect_status(r, 0)
    expect(r.out == "", "with -o nothing goes to standard output", r)
    with open(out, encoding="utf-8") as f:
        found = json.load(f)
    units = utf16_units(text)
    got = [(e["range"]["acc"], e["range"]["accend"]) for e in found]
    expect(got == [(0, 3), (8, 11), (20, 23)], "highlight ranges: %r" % got)
    expect(all(e["type"] == "hl-text" and e["style"] == "color: red" and e["label"] == "name"
               and at_units(units, *g) == e["range"]["quote"] for e, g in zip(found, got)),
           "elements: %r" % found)
    r = finder.run(["--redact", "a.a", "--literal", "-"], stdin=text.encode("utf-8"))
    expect_status(r, 0)
    expect([e["range"]["quote"] for e in elements(r)] == ["a.a"], "--literal quotes", r)
    src = os.path.join(work, "names.txt")
    with open(src, "w", encoding="utf-8", newline="") as f:
        f.write(text)
    r = tool.run(["-f", "text", src, out])
    expect_status(r, 0)
    expect("[[Ana]] and [[ANA]]" in r.out and "banana [[ana]]." in r.out,
           "the highlights are in place", r)
    expect(r.out.count(": name — hit=") == 3, "three labelled highlights in the notes", r)


def bad_pattern(tool, work):
    path = write_contacts(work)
    for t in (find_tool(tool), tool):
        r = t.run(["--detect", "email", "--redact", "Zo(ë|e", path])
        expect_status(r, 2)
        expect("bad pattern 'Zo(ë|e': missing closing parenthesis at offset 6" in r.err,
               "the message names the pattern and the offset", r)
        expect(r.out == "", "nothing is written for a bad pattern", r)


def usage(tool, work):
    path = write_contacts(work)
    finder = find_tool(tool)
    for args, status, message in (
            ([path], 2, "nothing to find"),
            (["--detect", "email,mail", path], 2, "unknown detector 'mail'"),
            (["--detect", "email"], 2, "no DOCUMENT given"),
            (["--detect", "email", path, path], 2, "one DOCUMENT at a time"),
            (["--redact"], 2, "option '--redact' needs a value"),
            (["--frobnicate", path], 2, "unknown option '--frobnicate'"),
            (["--detect", "email", os.path.join(work, "missing.txt")], 1, "missing.txt"),
            (["--detect", "email", "-o", os.path.join(work, "no", "dir.json"), path], 1,
             "cannot write the file")):
        r = finder.run(args)
        expect_status(r, status)
        expect(message in r.err, "the message says %r" % message, r)
    for args in (["--help"], ["--version"]):
        r = finder.run(args)
        expect_status(r, 0)
    expect("--detect" in finder.run(["--help"]).out, "--help lists the options")
    r = tool.run(["--detect", "mail", path])
    expect_status(r, 2)
    expect("unknown detector 'mail'" in r.err, "anno-export checks detectors too", r)


def export_check(tool, work):
    """--check reports the search as one more file; the batch mode searches
    every document."""
    path = write_contacts(work)
    r = tool.run(["--check", "--detect", "email,url", path])
    expect_status(r, 0)
    expect(path + " (search): 5 element(s), 5 annotation(s) added, 0 skipped, 0 warning(s)"
           in r.err, "the search is reported", r)
    out = os.path.join(work, "out")
    copies = []
    for folder in ("a", "b"):
        os.makedirs(os.path.join(work, folder))
        copies.append(shutil.copy(path, os.path.join(work, folder)))
    r = tool.run(["--out-dir", out, "--jobs", "2", "-f", "text", "--detect", "email"] + copies)
    expect_status(r, 0)
    for name in ("a/contacts.txt", "b/contacts.txt"):
        expect_no_address(read_text(os.path.join(out, name)), name, r)


def search_fails_closed(tool, work):
    """A search that stops (its match limit) writes nothing, even with
    --keep-going, since its redactions would be missing."""
    path = os.path.join(work, "aaa.txt")
    with open(path, "w", encoding="utf-8") as f:
        f.write("Ana " + "a" * 40000 + "\n")
    pattern = "(a|aa)+(?:c|$)(?<!a)"
    r = find_tool(tool).run(["--redact", pattern, path])
    expect_status(r, 1)
    expect("search '%s': match limit exceeded" % pattern in r.err, "the message says why", r)
    expect(r.out == "", "no annotation file is written", r)
    out = os.path.join(work, "aaa.html")
    r = tool.run(["--keep-going", "--redact", "Ana", "--redact", pattern, "-o", out, path])
    expect_status(r, 1)
    expect("match limit exceeded" in r.err, "anno-export says why", r)
    expect(not os.path.exists(out), "no page is written", r)


# A fixture whose secrets a reader sees whole: an address split by hidden
# text, one with a soft hyphen, a card number with no-break spaces and an
# IPv6 address with an IPv4 tail.
SPLIT_FIXTURE = {"sections": [[
    "Mail ana.lind", {"text": "XX", "hidden": True}, "qvist@example.org or ",
    "marek.no\u00advak@example.org; card 4111\u00a01111\u00a01111\u00a01111; ",
    "host ::ffff:192.0.2.1 and 2001:db8::7.\n"]]}
SPLIT_SECRETS = ["ana.lind", "qvist", "marek.no", "vak@", "4111", "1111", "::ffff", "192.0.2.1",
                 "2001:db8"]


def reader_view(tool, work):
    """The detectors find what a reader sees joined; each range takes in the
    hidden and invisible positions inside it, its quote imports, and no
    output format shows a piece of a secret."""
    path = os.path.join(work, "split-document.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(SPLIT_FIXTURE, f)
    r = find_tool(tool).run(["--detect", "email,card,ipv4,ipv6", path])
    expect_status(r, 0)
    found = [(e["properties"]["search"], e["range"]["quote"]) for e in elements(r)]
    want = [("email", "ana.lind\0\0qvist@example.org"), ("email", "marek.no\u00advak@example.org"),
            ("card", "4111\u00a01111\u00a01111\u00a01111"), ("ipv6", "::ffff:192.0.2.1"),
            ("ipv6", "2001:db8::7")]
    expect(found == want, "found %r, want %r" % (found, want), r)
    expect_imports_whole(tool, path, r.out, 5)
    for fmt in ("html", "text", "trace", "json"):
        out = os.path.join(work, "split." + fmt)
        r = tool.run(["--detect", "email,card,ipv4,ipv6", "-f", fmt, "-o", out, path])
        expect_status(r, 0)
        text = read_text(out) + r.err
        for secret in SPLIT_SECRETS:
            expect(secret not in text, "the %s output shows %r" % (fmt, secret), r)


CASES = {
    "detect-email": detect_email,
    "export-detect-email": export_detect_email,
    "find-options": find_options,
    "bad-pattern": bad_pattern,
    "usage": usage,
    "export-check": export_check,
    "search-fails-closed": search_fails_closed,
    "reader-view": reader_view,
}


if __name__ == "__main__":
    sys.exit(main(CASES, sys.argv[1:]))
