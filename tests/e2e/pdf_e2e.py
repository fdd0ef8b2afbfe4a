#!/usr/bin/python3
"""End-to-end tests of PDF input: the installed helper anno-pdf on PDFs the
tests make (text, order and boxes; every place a viewer hides text; the
properties; encryption; a scanned page with and without OCR; mutated
files), and anno-export over them: every visible sentence in every format,
nothing of any hidden place.

Usage: pdf_e2e.py --prefix PREFIX [--work DIR] CASE    (--list names the cases)
"""

import os
import random
import re
import subprocess
import sys

from e2e_util import Result, clean_env, expect, expect_status, main
from pdf_make import (cairo_pdf, encrypted_pdf, filled_rect, hand_pdf, image_square,
                      in_hidden_layer, scanned_pdf,
                      text_line, xmp_packet)

def helper_of(tool):
    """anno-pdf, installed beside anno-export."""
    path = os.path.join(os.path.dirname(tool.path), "anno-pdf")
    expect(os.access(path, os.X_OK), "%s is not installed" % path)
    return path


def run_helper(tool, args, stdin=b"", timeout=60):
    argv = [helper_of(tool)] + list(args)
    p = subprocess.run(argv, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       env=clean_env(), timeout=timeout)
    return Result(argv, p.returncode, p.stdout, p.stderr)


def unescape(field):
    if field == "-":
        return ""
    return re.sub(rb"\\x([0-9a-f]{2})", lambda m: bytes([int(m.group(1), 16)]),
                  field.encode("utf-8")).decode("utf-8")


def answer_of(result):
    """The records of an answer: pages with words, and properties."""
    expect_status(result, 0)
    lines = result.out.split("\n")
    expect(lines[-1] == "" and lines[-2] == "end", "the answer does not end with end", result)
    pages, props = [], []
    for line in lines[1:-2]:
        fields = line.split(" ")
        if fields[0] == "page":
            pages.append({"size": (float(fields[2]), float(fields[3])), "words": [],
                          "images": [], "scan": False, "ocr": None})
        elif fields[0] == "word":
            text = unescape(fields[3])
            numbers = [float(n) for n in fields[4:]]
            boxes = [tuple(numbers[i:i + 4]) for i in range(0, len(numbers), 4)]
            expect(len(boxes) == len(text), "a box per character: %r" % line, result)
            pages[-1]["words"].append({"hidden": fields[1], "after": fields[2], "text": text,
                                       "boxes": boxes})
        elif fields[0] == "image":
            pages[-1]["images"].append(tuple(float(n) for n in fields[1:]))
        elif fields[0] == "scan":
            pages[-1]["scan"] = True
        elif fields[0] == "ocr":
            pages[-1]["ocr"] = fields[1]
        elif fields[0] == "prop":
            props.append((fields[1], int(fields[2]), unescape(fields[3]), unescape(fields[4])))
    return pages, props


def page_text(page, hidden=None):
    """The words of a page as lines of text (only the hidden ones, or only
    the visible ones, when `hidden` says so)."""
    out = ""
    for word in page["words"]:
        if hidden is not None and (word["hidden"] != "visible") != hidden:
            continue
        out += word["text"] + {"space": " ", "line": "\n", "block": "\n", "none": ""}[word["after"]]
    return out


# ---- The PDFs ---------------------------------------------------------------

VISIBLE = ["Visible sentence one.", "Visible sentence two.", "Call the desk at the front."]

# Every place a viewer hides text: (address, the content that draws it,
# the reason the helper must give). The page's crop box starts 100 points
# above the bottom of its media box.
HIDDEN = [
    ("ocr.layer@hidden.example", text_line(72, 680, "ocr.layer@hidden.example", render=3),
     "invisible"),
    ("white.text@hidden.example", text_line(72, 660, "white.text@hidden.example",
                                            colour=(1, 1, 1)), "colour"),
    ("covered.text@hidden.example", text_line(72, 640, "covered.text@hidden.example") +
     filled_rect(70, 636, 240, 16), "covered"),
    ("blue.on.blue@hidden.example", filled_rect(70, 616, 240, 16, (0, 0, 1)) +
     text_line(72, 620, "blue.on.blue@hidden.example", colour=(0, 0, 1)), "colour"),
    ("under.image@hidden.example", text_line(72, 560, "under.image@hidden.example") +
     image_square(70, 556, 240, 16), "covered"),
    ("outside.crop@hidden.example", text_line(72, 50, "outside.crop@hidden.example"), "outside"),
    ("draft.layer@hidden.example", in_hidden_layer(text_line(72, 540, "draft.layer@hidden.example")),
     "layer"),
    ("beyond.page@hidden.example", text_line(700, 400, "beyond.page@hidden.example"), "outside"),
]
HIDDEN_PHONE = "+1 202 555 0147"

PROPERTIES = [
    # (kind, address, where it is written)
    ("info", "info.author@hidden.example"),
    ("xmp", "xmp.creator@hidden.example"),
    ("outline", "outline.title@hidden.example"),
    ("note", "note.contents@hidden.example"),
    ("link", "mailto:link.target@hidden.example"),
    ("field", "field.value@hidden.example"),
]


def hidden_pdf(path):
    content = text_line(72, 700, VISIBLE[0])
    for _, draw, _ in HIDDEN:
        content += draw
    content += text_line(72, 600, VISIBLE[1])
    content += text_line(72, 580, HIDDEN_PHONE, render=3)
    content += text_line(72, 520, VISIBLE[2])
    data = hand_pdf([{"content": content, "crop": (0, 100, 612, 792),
                      "notes": [("note.contents@hidden.example", "Nora Note")],
                      "links": ["mailto:link.target@hidden.example"]}],
                    info={"Author": "info.author@hidden.example", "Title": "Hidden places"},
                    xmp=xmp_packet("xmp.creator@hidden.example"),
                    outline=["outline.title@hidden.example"],
                    fields=[("contact", "field.value@hidden.example")])
    with open(path, "wb") as f:
        f.write(data)
    return path


def text_pdf(path):
    cairo_pdf(path, [[(72, 100, "Alpha beta gamma."), (72, 130, "Second line here.")],
                     [(300, 200, "Page two, right."), (72, 200, "Page two, left.")]],
              metadata={"title": "Cairo title", "author": "Cairo Author"},
              outline=["Chapter one"], links=["https://example.org/cairo"])
    return path


# ---- The helper ---------------------------------------------------------------

def helper_text(tool, work):
    pages, props = answer_of(run_helper(tool, [text_pdf(os.path.join(work, "t.pdf"))]))
    expect(len(pages) == 2 and pages[0]["size"] == (612, 792), "two letter pages: %r" % pages)
    expect(page_text(pages[0]).startswith("Alpha beta gamma.\nSecond line here.\n"),
           "page 1 in order: %r" % page_text(pages[0]))
    # Reading order follows the page, not the drawing order: left, then right.
    expect(page_text(pages[1]) == "Page two, left.\nPage two, right.\n",
           "page 2 left to right: %r" % page_text(pages[1]))
    alpha = pages[0]["words"][0]
    left, top, right, bottom = alpha["boxes"][0]
    # 12 pt text drawn at x 72 with its baseline 100 points from the top.
    expect(abs(left - 72) < 0.5 and top < 100 < bottom and 8 < bottom - top < 16,
           "the box of 'A': %r" % (alpha["boxes"][0],))
    edges = [box[0] for box in alpha["boxes"]]
    expect(edges == sorted(edges) and alpha["boxes"][-1][2] > left + 20,
           "the characters of 'Alpha' side by side: %r" % alpha["boxes"])
    expect(all(w["hidden"] == "visible" for p in pages for w in p["words"]), "all visible")
    expect(("info", 0, "Author", "Cairo Author") in props, "cairo's author: %r" % props)
    expect(("outline", 0, "1", "Chapter one") in props, "cairo's outline: %r" % props)
    expect(("link", 1, "target", "https://example.org/cairo") in props, "cairo's link: %r" % props)


def helper_hidden(tool, work):
    pages, _ = answer_of(run_helper(tool, [hidden_pdf(os.path.join(work, "h.pdf"))]))
    page = pages[0]
    expect(page["size"] == (612, 692), "the crop box's size: %r" % (page["size"],))
    reasons = {w["text"]: w["hidden"] for w in page["words"]}
    for address, _, reason in HIDDEN:
        expect(reasons.get(address) == reason,
               "%s: expected %s, got %s" % (address, reason, reasons.get(address)))
    visible = page_text(page, hidden=False)
    for sentence in VISIBLE:
        expect(sentence in visible, "%r visible in %r" % (sentence, visible))
    expect("hidden.example" not in visible and "0147" not in visible,
           "nothing hidden among the visible words: %r" % visible)
    # Boxes are measured from the crop box: the first line, at 700 in user
    # space, is 692 - (700 - 100) = 92 points from its top.
    first = page["words"][0]
    expect(first["text"] == "Visible" and first["boxes"][0][1] < 92 < first["boxes"][0][3],
           "the first word's box from the crop box's top: %r" % (first["boxes"][0],))
    expect(page["images"] and abs(page["images"][0][0] - 70) < 0.01, "the image: %r" % page)


def helper_properties(tool, work):
    _, props = answer_of(run_helper(tool, [hidden_pdf(os.path.join(work, "h.pdf"))]))
    for kind, address in PROPERTIES:
        expect(any(k == kind and address in value for k, _, _, value in props),
               "%s holds %s: %r" % (kind, address, props))
    expect(("note", 1, "Text.author", "Nora Note") in props, "the note's author: %r" % props)
    expect(("field", 0, "contact", "field.value@hidden.example") in props, "the field's name")


def helper_encrypted(tool, work):
    locked = os.path.join(work, "locked.pdf")
    with open(locked, "wb") as f:
        f.write(encrypted_pdf([(72, 700, "Behind the password.")], "secret", "owner"))
    r = run_helper(tool, [locked])
    expect_status(r, 1)
    expect("encrypted PDF: give its password with --password" in r.err, "the refusal", r)
    expect(r.out.startswith("refused ") and r.out.endswith("end\n"), "refused in the answer", r)
    r = run_helper(tool, ["--password", "wrong", locked])
    expect_status(r, 1)
    expect("the password is wrong" in r.err, "a wrong password", r)
    for password in ("secret", "owner"):
        pages, _ = answer_of(run_helper(tool, ["--password", password, locked]))
        expect(page_text(pages[0]) == "Behind the password.\n",
               "read with the password %r: %r" % (password, pages))


def helper_scan(tool, work):
    scan = os.path.join(work, "scan.pdf")
    scanned_pdf(scan, ["Write to scan.person@example.org", "or call 202 555 0199."])
    pages, _ = answer_of(run_helper(tool, [scan]))
    expect(pages[0]["scan"] and not pages[0]["words"], "marked as a scan: %r" % pages)
    pages, _ = answer_of(run_helper(tool, ["--ocr", scan]))
    text = page_text(pages[0])
    expect(pages[0]["ocr"] == "eng" and "scan.person@example.org" in text,
           "read by OCR: %r" % text)
    word = [w for w in pages[0]["words"] if "@" in w["text"]][0]
    # The address is drawn at 18 pt, its baseline 100 points from the top.
    expect(all(80 < box[3] < 106 and box[0] > 72 for box in word["boxes"]),
           "the OCR boxes where the text is drawn: %r" % word["boxes"])


def helper_stdin(tool, work):
    with open(text_pdf(os.path.join(work, "t.pdf")), "rb") as f:
        pages, _ = answer_of(run_helper(tool, ["-"], stdin=f.read()))
    expect(len(pages) == 2, "read from standard input")
    r = run_helper(tool, ["-"], stdin=b"%PDF-1.4\nnot really\n")
    expect_status(r, 1)
    expect(r.out.startswith("refused "), "a damaged PDF refused", r)
    r = run_helper(tool, ["--bogus", "x.pdf"])
    expect_status(r, 2)


# ---- anno-export over PDFs ----------------------------------------------------

def export_all(tool, work, pdf, extra=()):
    """html, text and json of `pdf` with email and phone detection."""
    outputs = {}
    for fmt in ("html", "text", "json"):
        out = os.path.join(work, "out." + fmt)
        r = tool.run(["--detect", "email,phone", "-f", fmt, "-o", out] + list(extra) + [pdf])
        expect_status(r, 0)
        with open(out, encoding="utf-8") as f:
            outputs[fmt] = f.read()
    return outputs


def plain(output):
    """An output's text with markup and escapes taken out."""
    import html
    return html.unescape(re.sub(r"<[^>]*>", " ", output))


def export_hidden(tool, work):
    outputs = export_all(tool, work, hidden_pdf(os.path.join(work, "h.pdf")))
    for fmt, output in outputs.items():
        text = plain(output) if fmt == "html" else output
        for sentence in VISIBLE:
            expect(sentence in text, "%s: %r is missing" % (fmt, sentence))
        for secret in ["hidden.example", "0147"]:
            expect(secret not in output, "%s shows %r" % (fmt, secret))


def export_text(tool, work):
    r = tool.run(["-f", "text", text_pdf(os.path.join(work, "t.pdf"))])
    expect_status(r, 0)
    for line in ["Alpha beta gamma.", "Second line here.", "Page two, left.\nPage two, right.",
                 "Author: Cairo Author"]:
        expect(line in r.out, "%r in the text" % line, r)
    # The html draws the PDF's pages at their size (612 x 792 pt), the
    # properties page as any other.
    r = tool.run(["-f", "html", os.path.join(work, "t.pdf")])
    expect_status(r, 0)
    sized = re.findall(r'<section class="page"[^>]*style="width:816.0px;min-height:1056.0px;'
                       r'padding:0"', r.out)
    expect(len(sized) == 2 and r.out.count('<section class="page"') == 3,
           "two pages at their size, the properties without one", r)
    # Each line where the page has it: "Alpha" at x 72 pt (96 px), its box's
    # top a little above the baseline at 100 pt.
    m = re.search(r'<div class="pl" style="left:([\d.]+)px;top:([\d.]+)px;[^"]*">Alpha', r.out)
    expect(m and abs(float(m.group(1)) - 96) < 1 and 110 < float(m.group(2)) < 133,
           "the first line placed: %r" % (m and m.groups(),), r)


def export_scan(tool, work):
    scan = os.path.join(work, "scan.pdf")
    scanned_pdf(scan, ["Write to scan.person@example.org", "or call 202 555 0199."])
    r = tool.run(["--detect", "email,phone", "-f", "text", scan])
    expect_status(r, 1)
    expect("scan.pdf: page 1 has no text layer; --ocr reads it" in r.err, "the scan reported", r)
    expect(r.out == "", "nothing written", r)
    r = tool.run(["--detect", "email,phone", "--ocr", "-f", "json", scan])
    expect_status(r, 0)
    expect("scan.person" not in r.out and "0199" not in r.out, "the address redacted", r)
    expect("Write" in r.out, "the words read", r)


def mutants(data, count, seed):
    """Damaged copies of a PDF: cut short, bytes flipped, ranges dropped or
    repeated, numbers made huge."""
    rnd = random.Random(seed)
    out = []
    for i in range(count):
        d = bytearray(data)
        kind = i % 5
        if kind == 0:
            d = d[:rnd.randrange(len(d))]
        elif kind == 1:
            for _ in range(rnd.randrange(1, 20)):
                d[rnd.randrange(len(d))] = rnd.randrange(256)
        elif kind == 2:
            a = rnd.randrange(len(d))
            del d[a:a + rnd.randrange(1, 400)]
        elif kind == 3:
            a = rnd.randrange(len(d))
            d[a:a] = d[a:a + rnd.randrange(1, 400)] * rnd.randrange(2, 50)
        else:
            d = re.sub(rb"\d+", lambda m: b"99999999" if rnd.random() < 0.05 else m.group(0),
                       bytes(d))
        out.append(bytes(d))
    return out


def export_mutated(tool, work):
    sources = [open(hidden_pdf(os.path.join(work, "h.pdf")), "rb").read(),
               open(text_pdf(os.path.join(work, "t.pdf")), "rb").read()]
    # A sanitizer build runs without a memory limit (ANNO_PDF_MEMORY_MB=0).
    env = {"ANNO_PDF_CPU_SECONDS": "10", "ANNO_PDF_TIMEOUT_SECONDS": "20",
           "ANNO_PDF_MEMORY_MB": os.environ.get("ANNO_PDF_MEMORY_MB", "512")}
    for n, data in enumerate(m for i, s in enumerate(sources) for m in mutants(s, 30, i)):
        path = os.path.join(work, "m%02d.pdf" % n)
        with open(path, "wb") as f:
            f.write(data)
        r = tool.run(["--detect", "email,phone", "-f", "text", path], env=env, timeout=60)
        expect(r.returncode in (0, 1), "m%02d.pdf: exit status %d" % (n, r.returncode), r)
        if r.returncode == 1:
            expect(r.err.startswith(path + ": ") and r.out == "",
                   "m%02d.pdf: a refusal naming the file" % n, r)
        expect("hidden.example" not in r.out, "m%02d.pdf shows hidden text" % n, r)


def export_limits(tool, work):
    """A helper that runs into its CPU limit, or answers far too much, is a
    refusal naming the file and the page it had reached."""
    spin = os.path.join(work, "spin.sh")
    with open(spin, "w") as f:
        f.write("#!/bin/sh\necho 'anno-pdf 1 3'\necho 'page 1 10 10'\necho 'page 2 10 10'\n"
                "while :; do :; done\n")
    os.chmod(spin, 0o755)
    pdf = text_pdf(os.path.join(work, "t.pdf"))
    r = tool.run(["-f", "text", pdf], env={"ANNO_PDF_HELPER": spin, "ANNO_PDF_CPU_SECONDS": "1"})
    expect_status(r, 1)
    expect(r.err.startswith(pdf + ": the PDF reader ended on page 2 (CPU time limit of 1 s)"),
           "the CPU limit reported", r)
    r = tool.run(["-f", "text", pdf], env={"ANNO_PDF_HELPER": "/bin/yes",
                                          "ANNO_PDF_OUTPUT_MB": "1"})
    expect_status(r, 1)
    expect("more than 1 MiB of answer" in r.err, "the output limit reported", r)
    r = tool.run(["-f", "text", pdf], env={"ANNO_PDF_HELPER": "/nonexistent/anno-pdf"})
    expect_status(r, 1)
    expect(r.err.startswith(pdf + ": cannot run the PDF reader /nonexistent/anno-pdf"),
           "a missing helper reported", r)
    # Too little memory to start, or to read the page by OCR.
    for megabytes in ("30", "80"):
        r = tool.run(["--ocr", "-f", "text", pdf], env={"ANNO_PDF_MEMORY_MB": megabytes})
        expect_status(r, 1)
        expect(r.err.startswith(pdf + ": ") and r.out == "",
               "a memory limit of %s MiB reported" % megabytes, r)


CASES = {
    "pdf.helper.text": helper_text,
    "pdf.helper.hidden": helper_hidden,
    "pdf.helper.properties": helper_properties,
    "pdf.helper.encrypted": helper_encrypted,
    "pdf.helper.scan": helper_scan,
    "pdf.helper.stdin": helper_stdin,
    "pdf.export.hidden": export_hidden,
    "pdf.export.text": export_text,
    "pdf.export.scan": export_scan,
    "pdf.export.mutated": export_mutated,
    "pdf.export.limits": export_limits,
}


if __name__ == "__main__":
    sys.exit(main(CASES, sys.argv[1:]))
