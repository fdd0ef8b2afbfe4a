#!/usr/bin/python3
"""PDF input, read and searched: a 100-page text PDF (made with cairo)
through anno-pdf alone, through anno-find (helper, engine and search: a
literal word and the e-mail detector), and the same with PyMuPDF
(python3-fitz: open, then search_for on every page), when it is installed.

Usage: bench/pdf_bench.py [--bin DIR] [--pages N] [--runs R]
DIR holds anno-find and anno-pdf (default: build/install/bin). Prints the
median wall time of R runs (default 5) and the time per page."""

import argparse
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

WORDS = ("the report of the committee on annual budget review shows that expenses rose "
         "while revenue held steady across every region and quarter of the year").split()


def make_pdf(path, pages):
    import cairo
    rnd = random.Random(7)
    surface = cairo.PDFSurface(path, 612, 792)
    ctx = cairo.Context(surface)
    ctx.select_font_face("DejaVu Sans")
    ctx.set_font_size(10)
    for page in range(pages):
        for line in range(52):
            words = [rnd.choice(WORDS) for _ in range(rnd.randrange(8, 14))]
            if line % 13 == 5:
                words.insert(3, "clerk%d.%d@example.org" % (page, line))
            ctx.move_to(54, 60 + 13 * line)
            ctx.show_text(" ".join(words))
        ctx.show_page()
    surface.finish()


def timed(argv, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(argv, check=True, stdout=subprocess.DEVNULL)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


FITZ = r"""
import sys, time
import fitz
start = time.perf_counter()
doc = fitz.open(sys.argv[1])
hits = sum(len(page.search_for(sys.argv[2])) for page in doc)
print(hits, time.perf_counter() - start)
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", default="build/install/bin")
    parser.add_argument("--pages", type=int, default=100)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        pdf = os.path.join(work, "bench.pdf")
        make_pdf(pdf, args.pages)
        helper = os.path.join(args.bin, "anno-pdf")
        find = os.path.join(args.bin, "anno-find")
        rows = [
            ("anno-pdf (the helper alone)", [helper, pdf]),
            ("anno-find --highlight committee --literal", [find, "--highlight", "committee",
                                                           "--literal", pdf]),
            ("anno-find --detect email", [find, "--detect", "email", pdf]),
        ]
        try:
            import fitz  # noqa: F401 (only whether it is there)
            rows.append(("PyMuPDF: open, search_for('committee') on every page",
                         [sys.executable, "-c", FITZ, pdf, "committee"]))
        except ImportError:
            print("(python3-fitz not installed: no comparison)")
        print("%d pages, median of %d runs\n" % (args.pages, args.runs))
        print("| what | wall time | per page |")
        print("|---|---|---|")
        for name, argv in rows:
            seconds = timed(argv, args.runs)
            print("| %s | %.0f ms | %.2f ms |" % (name, seconds * 1000,
                                                  seconds * 1000 / args.pages))


if __name__ == "__main__":
    main()
