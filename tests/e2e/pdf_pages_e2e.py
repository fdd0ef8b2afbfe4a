#!/usr/bin/python3
"""End-to-end tests of the pdf format of a PDF input: its own pages, drawn
again with every redaction burnt into the pixels and a text layer of the
kept words, read back by poppler's tools (pdftotext, pdfinfo, pdfimages,
pdftoppm) and by the helper. Each case is a failure redaction tools are
known for.

Usage: pdf_pages_e2e.py --prefix PREFIX [--work DIR] CASE    (--list names the cases)
"""

import json
import os
import re
import shutil
import subprocess
import sys

from e2e import write
from e2e_util import expect, expect_status, main
from pdf_e2e import answer_of, run_helper
from pdf_make import cairo_pdf, encrypted_pdf, hand_pdf, image_square, text_line, xmp_packet

LINES = [(72, 100, "Dear Ms Lindqvist, thank you for"),
         (72, 130, "your letter of May. Please write to"),
         (72, 160, "ana@example.org or call Marek Novak"),
         (72, 190, "Okafor about the budget. Regards")]
PAGE_TWO = [(72, 100, "Second page: Lindqvist signs here.")]


def tool_text(*argv):
    return subprocess.run(list(argv), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          check=True).stdout.decode("utf-8", "replace")


def letter(work, name="letter.pdf"):
    path = os.path.join(work, name)
    cairo_pdf(path, [LINES, PAGE_TWO], metadata={"title": "Letter to Lindqvist",
                                                 "author": "Ana Lindqvist"})
    return path


def words_of(tool, pdf, page=0):
    """The words of a page of `pdf` as the helper reads them."""
    pages, _ = answer_of(run_helper(tool, [pdf]))
    return pages[page]["words"]


def box_of(word, first=0, last=None):
    """The box of characters [first, last] of a word of the helper's answer."""
    boxes = word["boxes"][first:(len(word["boxes"]) if last is None else last + 1)]
    return (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes),
            max(b[3] for b in boxes))


def word(words, text):
    found = [w for w in words if w["text"].strip(",.:") == text]
    expect(found, "no word %r among %r" % (text, [w["text"] for w in words]))
    return found[0]


def area(box, label=None):
    """An area redaction on the first page over `box` (points), in twips.
    (A label is drawn in white on the box.)"""
    left, top, right, bottom = box
    element = {"type": "redaction",
               "range": {"type": "rect", "page": 0, "units": "tw", "left": round(left * 20),
                         "top": round(top * 20), "right": round(right * 20),
                         "bottom": round(bottom * 20)}}
    if label:
        element["label"] = label
    return element


def pixels(pdf, page, work):
    """Page `page` (from 1) drawn by pdftoppm at 72 dpi in grey: (width,
    height, bytes), one pixel a point."""
    prefix = os.path.join(work, "page")
    subprocess.run(["pdftoppm", "-r", "72", "-gray", "-f", str(page), "-l", str(page), pdf,
                    prefix], check=True)
    name = [f for f in os.listdir(work) if f.startswith("page-") and f.endswith(".pgm")][0]
    with open(os.path.join(work, name), "rb") as f:
        data = f.read()
    os.remove(os.path.join(work, name))
    return pgm(data)


def pgm(data):
    m = re.match(rb"P5\s+(\d+)\s+(\d+)\s+255\s", data)
    expect(m is not None, "not a grey image: %r" % data[:20])
    width, height = int(m.group(1)), int(m.group(2))
    return width, height, data[m.end():m.end() + width * height]


def dark_share(image, box, inset=1.0, scale=1.0):
    """The share of dark pixels in `box` (points), `inset` points inside it."""
    width, height, data = image
    x0, y0 = int((box[0] + inset) * scale), int((box[1] + inset) * scale)
    x1, y1 = int((box[2] - inset) * scale), int((box[3] - inset) * scale)
    cells = [data[y * width + x] for y in range(max(0, y0), min(height, y1))
             for x in range(max(0, x0), min(width, x1))]
    expect(cells, "an empty box %r" % (box,))
    return sum(1 for c in cells if c < 100) / len(cells)


def export(tool, work, document, args, annotations=None, status=0, env=None):
    out = os.path.join(work, "out.pdf")
    argv = list(args) + ["-o", out, document]
    if annotations is not None:
        argv.append(write(os.path.join(work, "areas.json"), json.dumps(annotations)))
    r = tool.run(argv, env=env)
    expect_status(r, status)
    return out, r


def expect_text(out, kept, gone, r, what, pages=()):
    """pdftotext (of `pages`, "-f" and "-l" values, when given) finds every
    word of `kept` and none of `gone` as a word."""
    body = tool_text("pdftotext", *pages, out, "-")
    for w in kept:
        expect(w in body, "%s: the PDF lost %r:\n%s" % (what, w, body), r)
    for w in gone:
        expect(re.search(r"(?<!\w)%s(?!\w)" % re.escape(w), body) is None,
               "%s: the PDF shows %r:\n%s" % (what, w, body), r)
    return body


def needs_poppler_utils(case):
    def run(tool, work):
        if shutil.which("pdftotext") is None or shutil.which("pdfimages") is None:
            print("poppler-utils not installed; skipped")
            return
        case(tool, work)
    return run


@needs_poppler_utils
def own_pages(tool, work):
    """Each page is the input's, an image with the boxes burnt in; the kept
    words stay searchable where they stood, with the Bates number and the
    footer; the labels are on the boxes."""
    document = letter(work)
    out, r = export(tool, work, document, ["--redact", "Lindqvist", "--detect", "email",
                                           "--label", "PII", "--bates", "ACME:41",
                                           "--footer", "Confidential"])
    expect_text(out, ["Dear", "thank", "letter", "Regards", "Second", "ACME000041",
                      "ACME000042", "Confidential", "PII"],
                ["Lindqvist", "ana@example.org", "example.org"], r, "own pages")
    info = tool_text("pdfinfo", out)
    expect("Pages:           3" in info and "612 x 792" in info,
           "two letter pages and the notes of the labels:\n" + info, r)
    images = tool_text("pdfimages", "-list", out).splitlines()[2:]
    expect(len(images) == 2 and all(" 150   150 " in line for line in images),
           "one image a page, drawn at 150 dpi:\n%s" % "\n".join(images), r)
    # The kept words at their places: pdftotext's boxes where the input's were.
    bbox = tool_text("pdftotext", "-bbox", "-f", "1", "-l", "1", out, "-")
    thank = box_of(word(words_of(tool, document), "thank"))
    m = re.search(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">'
                  r'thank</word>', bbox)
    expect(m is not None, "no box of 'thank':\n" + bbox, r)
    placed = tuple(float(v) for v in m.groups())
    expect(all(abs(a - b) < 2 for a, b in zip(placed, thank)),
           "'thank' stands at %r in the output, at %r in the input" % (placed, thank), r)


@needs_poppler_utils
def dark_where_boxes_are(tool, work):
    """pdftoppm draws every redacted word black and the kept words as text."""
    document = letter(work)
    out, r = export(tool, work, document, ["--redact", "Lindqvist", "--detect", "email"])
    words = words_of(tool, document)
    image = pixels(out, 1, work)
    for text in ["Lindqvist", "ana@example.org"]:
        share = dark_share(image, box_of(word(words, text)))
        expect(share > 0.97, "%s: %.2f of its box is dark" % (text, share), r)
    for text in ["Dear", "thank", "letter", "budget"]:
        share = dark_share(image, box_of(word(words, text)))
        expect(0.02 < share < 0.6, "%s: %.2f of its box is dark, not text" % (text, share), r)
    # Between the lines and beside the boxes the page stays white.
    lindqvist = box_of(word(words, "Lindqvist"))
    beside = (lindqvist[0] - 30, lindqvist[3] + 4, lindqvist[0] - 2, lindqvist[3] + 8)
    expect(dark_share(image, beside, inset=0) == 0, "dark pixels below the line", r)
    second = pixels(out, 2, work)
    share = dark_share(second, box_of(word(words_of(tool, document, 1), "Lindqvist")))
    expect(share > 0.97, "page 2: %.2f of the box is dark" % share, r)


@needs_poppler_utils
def crossing_two_boxes(tool, work):
    """A word under two area redactions, each over a part of it, is gone
    whole; a redaction over a line break burns a box on each line."""
    document = letter(work)
    words = words_of(tool, document)
    marek = word(words, "Marek")
    left, right = box_of(marek, 0, 1), box_of(marek, 2)
    middle = (left[2] + right[0]) / 2
    out, r = export(tool, work, document, ["--redact", r"Novak\s+Okafor"],
                    [area((left[0] - 1, left[1], middle, left[3])),
                     area((middle, right[1], right[2] + 1, right[3]))])
    expect_text(out, ["call", "about", "budget"], ["Marek", "Ma", "rek", "Novak", "Okafor"],
                r, "two boxes")
    image = pixels(out, 1, work)
    for text in ["Marek", "Novak", "Okafor"]:
        share = dark_share(image, box_of(word(words, text)))
        expect(share > 0.97, "%s: %.2f of its box is dark" % (text, share), r)


@needs_poppler_utils
def half_inside(tool, work):
    """An area over part of a word redacts the characters whose middle it
    covers: their text is gone and their whole box black; the rest of the
    word stays, as text and as ink."""
    document = letter(work)
    words = words_of(tool, document)
    lindqvist = word(words, "Lindqvist")
    boxes = lindqvist["boxes"]
    # Over the middles of "Lind" and not of "qvist".
    edge = (boxes[3][0] + boxes[3][2]) / 2 + (boxes[3][2] - boxes[3][0]) * 0.4
    out, r = export(tool, work, document, [],
                    [area((boxes[0][0] - 1, boxes[0][1] + 2, edge, boxes[0][3] - 2))])
    body = expect_text(out, ["qvist", "Dear", "thank"], ["Lindqvist", "Lind"], r, "half inside",
                       ["-f", "1", "-l", "1"])
    expect(re.search(r"\bqvist", body), "the kept part is a word of its own:\n" + body, r)
    image = pixels(out, 1, work)
    share = dark_share(image, box_of(lindqvist, 0, 3))
    expect(share > 0.97, "'Lind': %.2f of its box is dark" % share, r)
    share = dark_share(image, box_of(lindqvist, 5))
    expect(share < 0.6, "'vist' burnt too: %.2f dark" % share, r)
    # Redacted text in every format: the text format shows blocks there.
    text = tool.run(["-f", "text", "--color=never", "-o", "-", document,
                     os.path.join(work, "areas.json")])
    expect_status(text, 0)
    expect("Ms \u2588\u2588\u2588\u2588qvist," in text.out, "the text format: %r" % text.out, text)


@needs_poppler_utils
def highlights_over_the_page(tool, work):
    """A text highlight is a see-through background of its colour over the
    page's image: the word stays readable and searchable under it."""
    document = letter(work)
    out, r = export(tool, work, document, ["--highlight", "thank", "--style",
                                           "background-color: #ff0000"])
    expect_text(out, ["thank", "Dear"], [], r, "highlight")
    prefix = os.path.join(work, "colour")
    subprocess.run(["pdftoppm", "-r", "72", "-f", "1", "-l", "1", out, prefix], check=True)
    name = [f for f in os.listdir(work) if f.startswith("colour-")][0]
    with open(os.path.join(work, name), "rb") as f:
        data = f.read()
    m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
    expect(m is not None, "not a colour image: %r" % data[:20])
    width, rgb = int(m.group(1)), data[m.end():]
    words = words_of(tool, document)

    def pixels_in(box):
        return [rgb[3 * (y * width + x):3 * (y * width + x) + 3]
                for y in range(int(box[1]) + 1, int(box[3]) - 1)
                for x in range(int(box[0]) + 1, int(box[2]) - 1)]
    thank = pixels_in(box_of(word(words, "thank")))
    reddish = sum(1 for p in thank if p[0] > 200 and p[1] < 200 and p[2] < 200) / len(thank)
    dark = sum(1 for p in thank if p[0] < 160) / len(thank)  # ink darkens the red
    expect(reddish > 0.5 and dark > 0.02, "'thank': %.2f red, %.2f ink" % (reddish, dark), r)
    dear = pixels_in(box_of(word(words, "Dear")))
    expect(not any(p[0] > 200 and p[1] < 200 for p in dear), "'Dear' is highlighted too", r)


@needs_poppler_utils
def area_beyond_the_page(tool, work):
    """An area in percent reaching far beyond the page burns to its edges
    and redacts the words whose middles it covers."""
    document = letter(work)
    huge = {"type": "redaction", "range": {"type": "rect", "page": 0, "units": "pct", "left": 0,
                                           "top": 22, "right": 4000000000,
                                           "bottom": 4000000000}}
    out, r = export(tool, work, document, [], [huge])
    expect_text(out, ["Dear", "letter", "Marek"], ["Okafor", "budget", "Regards"], r, "beyond",
                ["-f", "1", "-l", "1"])
    image = pixels(out, 1, work)
    share = dark_share(image, (0, 792 * 0.22, image[0], image[1]), inset=2)
    expect(share == 1, "below 22 %% of the page: %.3f dark" % share, r)


@needs_poppler_utils
def nothing_of_the_source_but_pages(tool, work):
    """The name in the title, the author, the XMP, a bookmark, a note, a
    link and a form field of the input: none reaches the output, which
    holds no bookmarks, annotations, forms or links at all."""
    name = "Lindqvist"
    data = hand_pdf([{"content": text_line(72, 700, "Dear Ms Lindqvist, thank you") +
                      text_line(72, 680, "for the report."),
                      "notes": [("Call Lindqvist today", "Lindqvist")],
                      "links": ["https://example.org/Lindqvist"]}],
                    info={"Title": "Letter to Lindqvist", "Author": "Ana Lindqvist",
                          "Subject": "Lindqvist"},
                    xmp=xmp_packet("Ana Lindqvist"), outline=["File of Lindqvist"],
                    fields=[("contact", "Lindqvist")])
    document = write(os.path.join(work, "letter.pdf"), data)
    out, r = export(tool, work, document, ["--redact", name])
    expect_text(out, ["Dear", "thank", "report"], [name], r, "properties")
    info = tool_text("pdfinfo", out)
    meta = tool_text("pdfinfo", "-meta", out)
    expect(name not in info and name not in meta, "pdfinfo shows the name:\n%s%s" % (info, meta), r)
    expect("Form:            none" in info and "JavaScript:      no" in info,
           "a form or JavaScript in the output:\n" + info, r)
    blocks = "\u2588" * len(name)
    expect(re.search(r"^Author: +Ana %s$" % blocks, info, re.M) and
           re.search(r"^Subject: +%s$" % blocks, info, re.M),
           "the source's author and subject, scrubbed, are not all of its metadata:\n" + info, r)
    _, props = answer_of(run_helper(tool, [out]))
    kinds = sorted(set(kind for kind, _, _, _ in props))
    expect(kinds == ["info"], "the output holds more than its info: %r" % props, r)
    expect(sorted(n for _, _, n, _ in props) ==
           ["Author", "CreationDate", "Creator", "Producer", "Subject", "Title"],
           "the output's info: %r" % props, r)
    with open(out, "rb") as f:
        expect(name.encode() not in f.read(), "the name in the output's bytes", r)


@needs_poppler_utils
def comments_as_notes(tool, work):
    """The comments and labels follow the document's own pages as numbered
    notes naming their pages, scrubbed of the redacted words; each note's
    number stands beside its box on the page."""
    document = letter(work)
    words = words_of(tool, document)
    budget = box_of(word(words, "budget"))
    start = "\n".join(text for _, _, text in LINES).index("thank")
    out, r = export(tool, work, document, ["--redact", "Lindqvist"],
                    [{"type": "hl-text", "range": {"acc": start, "accend": start + 5},
                      "style": "background-color: yellow",
                      "comment": "Ask Lindqvist about the tone"},
                     dict(area(budget, "Privileged"), comment="Figures sealed by counsel")])
    info = tool_text("pdfinfo", out)
    expect("Pages:           3" in info, "the two pages and a page of notes:\n" + info, r)
    notes = expect_text(out, ["Notes", "Ask", "about the tone", "Figures sealed by counsel"],
                        ["Lindqvist", "Dear"], r, "notes", ["-f", "3", "-l", "3"])
    highlight = re.search(r"^\[(\d+)\] highlight on page 1: Ask \S+ about the tone$", notes, re.M)
    redaction = re.search(r"^\[(\d+)\] area redaction on page 1: Privileged \u2014 "
                          r"Figures sealed by counsel$", notes, re.M)
    expect(highlight and redaction, "the notes do not name their pages:\n" + notes, r)
    markers = ["[%s]" % m.group(1) for m in (highlight, redaction)]
    page = expect_text(out, markers + ["thank"], ["Lindqvist", "budget", "tone"], r,
                       "markers", ["-f", "1", "-l", "1"])
    # Each marker beside its box: the highlight's after "thank", the area's
    # at its top right corner.
    bbox = tool_text("pdftotext", "-bbox", "-f", "1", "-l", "1", out, "-")
    thank = box_of(word(words, "thank"))
    for marker, box in zip(markers, [thank, budget]):
        m = re.search(r'<word xMin="([\d.]+)" yMin="[\d.]+" xMax="[\d.]+" yMax="([\d.]+)">'
                      + re.escape(marker) + "</word>", bbox)
        expect(m is not None, "no marker %s on the page:\n%s" % (marker, page), r)
        x, bottom = (float(v) for v in m.groups())
        expect(abs(x - box[2]) < 4 and box[1] - 10 < bottom <= box[1] + 4,
               "the marker %s at %r, its box at %r" % (marker, (x, bottom), box), r)


@needs_poppler_utils
def own_page_sizes(tool, work):
    """--page-size sizes the sheets of a reflowed document; a PDF input
    keeps its own pages' sizes, and its notes take its first page's."""
    document = os.path.join(work, "wide.pdf")
    write(document, hand_pdf([{"content": text_line(72, 300, "Dear Ms Lindqvist")}],
                             size=(700, 400)))
    out, r = export(tool, work, document, ["--page-size", "a4", "--redact", "Lindqvist",
                                           "--label", "PII"])
    info = tool_text("pdfinfo", "-f", "1", "-l", "2", out)
    expect("Page    1 size:  700 x 400 pts" in info and "Page    2 size:  700 x 400 pts" in info,
           "not the input's size, for its page and its notes:\n" + info, r)


SOURCE_INFO = {"author": "Ana Lindqvist", "subject": "Budget of Lindqvist & Novak",
               "keywords": "budget, Lindqvist"}
# What pdfinfo shows of the source's author, subject and keywords after
# each redaction.
KEPT_INFO = [
    ("none_redacted", [], SOURCE_INFO),
    ("name_redacted", ["--redact", "Lindqvist"],
     {"author": "Ana " + "\u2588" * 9, "subject": "Budget of %s & Novak" % ("\u2588" * 9),
      "keywords": "budget, " + "\u2588" * 9}),
    ("stretch_redacted", ["--redact", "Novak"],
     {"author": "Ana Lindqvist", "subject": "Budget of Lindqvist & " + "\u2588" * 5,
      "keywords": "budget, Lindqvist"}),
]


def kept_info(args, want):
    @needs_poppler_utils
    def run(tool, work):
        """The output's author, subject and keywords are the source's, each
        scrubbed of the redacted words."""
        document = os.path.join(work, "letter.pdf")
        cairo_pdf(document, [LINES], metadata=dict(SOURCE_INFO, title="Letter"))
        out, r = export(tool, work, document, args)
        info = tool_text("pdfinfo", out)
        for key, value in want.items():
            line = "%s:%s" % (key.capitalize(), " " * (16 - len(key)))
            expect(line + value + "\n" in info, "not %r in:\n%s" % (line + value, info), r)
    return run


@needs_poppler_utils
def area_over_image(tool, work):
    """An area redaction over half an image: in the only image of the page
    the pixels under the box are black, the rest keeps the image's grey."""
    content = text_line(72, 700, "The photograph below.") + image_square(300, 500, 200, 100, 0x80)
    document = write(os.path.join(work, "photo.pdf"), hand_pdf([{"content": content}]))
    # The image from the top left: 300 to 500 across, 192 to 292 down.
    out, r = export(tool, work, document, [], [area((300, 192, 400, 292), "Privileged")])
    expect_text(out, ["photograph", "Privileged"], [], r, "image")
    prefix = os.path.join(work, "img")
    subprocess.run(["pdfimages", out, prefix], check=True)
    made = sorted(f for f in os.listdir(work) if f.startswith("img-"))
    expect(len(made) == 1, "one image, the page's: %r" % made, r)
    with open(os.path.join(work, made[0]), "rb") as f:
        data = f.read()
    if data.startswith(b"P6"):  # a colour image: its green channel
        m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
        width, height = int(m.group(1)), int(m.group(2))
        image = (width, height, data[m.end() + 1::3])
    else:
        image = pgm(data)
    scale = 150 / 72
    share = dark_share(image, (300, 192, 400, 292), scale=scale)
    expect(share == 1, "under the box: %.3f of the image's pixels black" % share, r)
    width, _, data = image
    grey = [data[int(y * scale) * width + int(x * scale)] for x in (420, 450, 480)
            for y in (210, 240, 270)]
    expect(all(abs(g - 0x80) < 8 for g in grey), "the image beside the box: %r" % grey, r)


@needs_poppler_utils
def encrypted_input(tool, work):
    """An encrypted PDF is drawn with the password it was read with; the
    output is a fresh file, not encrypted."""
    data = encrypted_pdf([(72, 700, "Dear Ms Lindqvist, thank you")], "user", "owner")
    document = write(os.path.join(work, "locked.pdf"), data)
    out, r = export(tool, work, document, ["--password", "user", "--redact", "Lindqvist"])
    expect_text(out, ["Dear", "thank"], ["Lindqvist"], r, "encrypted")
    expect("Encrypted:       no" in tool_text("pdfinfo", out), "the output is encrypted", r)


def images_of(data):
    """The images one after the other in the helper's --render output:
    (magic, width, height) each."""
    found, at = [], 0
    while at < len(data):
        m = re.compile(rb"(P[56])\s+(\d+)\s+(\d+)\s+255\s").match(data, at)
        expect(m is not None, "no image at byte %d: %r" % (at, data[at:at + 20]))
        magic, width, height = m.group(1).decode(), int(m.group(2)), int(m.group(3))
        found.append((magic, width, height))
        at = m.end() + width * height * (3 if magic == "P6" else 1)
    return found


@needs_poppler_utils
def rotated_and_cropped(tool, work):
    """A page turned a quarter and one cropped: the boxes are burnt where
    the helper's words stand as a viewer shows the page, and the kept
    words are found."""
    line = text_line(72, 700, "Dear Ms Lindqvist, thank you")
    data = hand_pdf([{"content": line, "rotate": 90}, {"content": line, "crop": (50, 100, 562, 792)}])
    document = write(os.path.join(work, "turned.pdf"), data)
    out, r = export(tool, work, document, ["--redact", "Lindqvist"])
    expect_text(out, ["Dear", "thank"], ["Lindqvist"], r, "turned")
    for page in (1, 2):
        words = words_of(tool, document, page - 1)
        image = pixels(out, page, work)
        share = dark_share(image, box_of(word(words, "Lindqvist")))
        expect(share > 0.97, "page %d: %.2f of the box is dark" % (page, share), r)
        share = dark_share(image, box_of(word(words, "thank")))
        expect(share < 0.6, "page %d: 'thank' is burnt (%.2f dark)" % (page, share), r)


def helper_render(tool, work):
    """anno-pdf --render draws a run of pages (grey ones as PGM, colour as
    PPM) at the dpi asked for, and refuses a page the PDF lacks."""
    document = letter(work)
    r = run_helper(tool, ["--render", "1-2", "--dpi", "72", document])
    expect_status(r, 0)
    expect(images_of(r.stdout) == [("P5", 612, 792)] * 2, "two grey pages of 612 x 792 pixels: "
           "%r" % images_of(r.stdout), r)
    red = text_line(72, 700, "Red", colour=(1, 0, 0))
    coloured = write(os.path.join(work, "colour.pdf"), hand_pdf([{"content": red}]))
    r = run_helper(tool, ["--render", "1", coloured])
    expect_status(r, 0)
    expect(images_of(r.stdout) == [("P6", 1275, 1650)], "a colour page at 150 dpi: %r"
           % images_of(r.stdout), r)
    r = run_helper(tool, ["--render", "2-3", document])
    expect(r.returncode == 1 and "no page 3" in r.err, "page 3 of 2 is refused", r)
    r = run_helper(tool, ["--render", "2-1", document])
    expect(r.returncode == 2, "a reversed run is a usage error", r)


CASES = {
    "pdf.pages.helper_render": helper_render,
    "pdf.pages.own_pages": own_pages,
    "pdf.pages.dark_where_boxes_are": dark_where_boxes_are,
    "pdf.pages.crossing_two_boxes": crossing_two_boxes,
    "pdf.pages.half_inside": half_inside,
    "pdf.pages.nothing_of_the_source": nothing_of_the_source_but_pages,
    "pdf.pages.area_over_image": area_over_image,
    "pdf.pages.comments_as_notes": comments_as_notes,
    "pdf.pages.own_page_sizes": own_page_sizes,
    "pdf.pages.encrypted": encrypted_input,
    "pdf.pages.highlights": highlights_over_the_page,
    "pdf.pages.area_beyond_the_page": area_beyond_the_page,
    "pdf.pages.rotated_and_cropped": rotated_and_cropped,
}
CASES.update(("pdf.pages.kept_info." + name, kept_info(args, want))
             for name, args, want in KEPT_INFO)

if __name__ == "__main__":
    sys.exit(main(CASES, sys.argv[1:]))
