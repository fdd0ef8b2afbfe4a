#!/usr/bin/python3
"""A PDF read, redacted and written again: the 100-page text PDF of
pdf_bench.py through anno-export (-o out.pdf: its pages drawn again with
the boxes burnt in, a text layer of the kept words, and the check that
reads the output back), beside the same job done with PyMuPDF
(python3-fitz: search_for, add_redact_annot, apply_redactions, save), with
and without reading its output back for the redacted text.

Usage: bench/pdf_redact_bench.py [--bin DIR] [--pages N] [--runs R]
DIR holds anno-export and anno-pdf (default: build/install/bin). Prints the
median wall time of R runs (default 3), the time per page and the size of
the output."""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pdf_bench import make_pdf  # noqa: E402

# The same job for PyMuPDF: the hits of the e-mail pattern or of the words
# on each page, searched with search_for, redacted with add_redact_annot,
# burnt as apply_redactions burns them; with "check", the saved file is
# read back and searched for every redacted text.
FITZ = r"""
import os, re, sys
import fitz
source, out, check, kind = sys.argv[1], sys.argv[2], sys.argv[3] == "check", sys.argv[4]
words = sys.argv[5:]
email = re.compile(r"[\w.+-]+@[\w-]+(?:\.[\w-]+)+")
doc = fitz.open(source)
redacted = set()
# Debian's 1.21.1 fails ("'SwigPyObject' object has no attribute 'thisown'")
# once a text page or an annotation it made has been collected: they are
# kept to the end, and apply_redactions, which iterates the annotations
# anew, is done as it does it (the MuPDF step, then the fill).
kept = []
for number in range(doc.page_count):
    page = doc[number]
    textpage = page.get_textpage()
    kept.append(textpage)
    hits = set(email.findall(page.get_text(textpage=textpage))) if kind == "email" else words
    rects = []
    for hit in hits:
        for rect in page.search_for(hit, textpage=textpage):
            kept.append(page.add_redact_annot(rect, fill=(0, 0, 0)))
            rects.append(rect)
            redacted.add(hit)
    if not rects:
        continue
    page._apply_redactions(2)
    shape = page.new_shape()
    for rect in rects:
        shape.draw_rect(rect)
        shape.finish(fill=(0, 0, 0), color=(0, 0, 0))
    shape.commit()
doc.save(out, garbage=3, deflate=True)
if check:
    written = fitz.open(out)
    text = ""
    for number in range(written.page_count):
        page = written[number]
        textpage = page.get_textpage()
        kept.append((page, textpage))
        text += textpage.extractText()
    leaks = [hit for hit in redacted if hit in text]
    if leaks:
        print("still in the output: %r" % leaks[:3], file=sys.stderr)
        os._exit(1)
# Freeing what was kept crashes that build at the exit.
os._exit(0)
"""


def timed(argv, runs, env=None):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(argv, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       env=env)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", default="build/install/bin")
    parser.add_argument("--pages", type=int, default=100)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        pdf = os.path.join(work, "bench.pdf")
        out = os.path.join(work, "out.pdf")
        make_pdf(pdf, args.pages)
        export = os.path.join(args.bin, "anno-export")
        env = dict(os.environ, ANNO_PDF_HELPER=os.path.join(args.bin, "anno-pdf"))
        rows = [
            ("anno-export --detect email (check included)", [export, "--detect", "email", "-o",
                                                             out, pdf], env),
            ("anno-export --redact committee --redact budget --literal (check included)",
             [export, "--redact", "committee", "--redact", "budget", "--literal", "-o", out,
              pdf], env),
        ]
        try:
            import fitz  # noqa: F401 (only whether it is there)
            for kind, words in (("email", []), ("words", ["committee", "budget"])):
                for check in ("check", "nocheck"):
                    rows.append(("PyMuPDF: %s, apply_redactions, save%s" % (
                        "e-mail pattern" if kind == "email" else "committee, budget",
                        ", read back" if check == "check" else ""),
                        [sys.executable, "-c", FITZ, pdf, out, check, kind] + words, None))
        except ImportError:
            print("(python3-fitz not installed: no comparison)")
        print("%d pages, median of %d runs\n" % (args.pages, args.runs))
        print("| what | wall time | per page | output |")
        print("|---|---|---|---|")
        for name, argv, run_env in rows:
            seconds = timed(argv, args.runs, run_env)
            print("| %s | %.0f ms | %.1f ms | %.2f MB |" % (
                name, seconds * 1000, seconds * 1000 / args.pages,
                os.path.getsize(out) / 1e6))


if __name__ == "__main__":
    main()
