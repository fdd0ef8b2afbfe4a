#!/usr/bin/python3
"""anno-export -f html against a Python script doing the same job, whole
processes over the same real text and annotation file.

The text is the Debian changelogs under /usr/share/doc, concatenated
(whole UTF-8 files) up to --size MB; the annotation file (code points,
as Python counts) redacts every e-mail address and highlights search hits
(words of six letters or more, evenly spread, none inside a redaction) up
to --count annotations in all. Three pairs of runs alternate, --rounds
times each:

  annotated   anno-export -f html TEXT ANNOTATIONS  against  this script's
              own page writer (--page): <span> wrappers with the colours,
              redactions as blocks, a side list of the annotations with
              excerpts, html.escape for the text
  bare        anno-export -f html TEXT  against  html.escape of the whole
              text (--escape), read and written as files
  text        anno-export -f text TEXT ANNOTATIONS, for scale

The best and the median of each are printed with their ratios.

Usage: export_vs_python.py ANNO_EXPORT [--size MB] [--count N] [--rounds N]
       export_vs_python.py --page TEXT ANNOTATIONS OUT
       export_vs_python.py --escape TEXT OUT
"""

import argparse
import html
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from find_vs_grep import changelogs  # noqa: E402

EMAIL = re.compile(r"[\w.+-]+@[\w-]+\.[\w.]+")
WORD = re.compile(r"\b[A-Za-z]{6,}\b")
COLORS = ["yellow", "#c0ffee", "lightblue", "#ffd0a0", "#e0c0ff"]


def annotations(text, count):
    """Redactions of the e-mail addresses, then search hits up to `count`."""
    redactions = [(m.start(), m.end()) for m in EMAIL.finditer(text)][:count]
    taken = set()
    for a, b in redactions:
        taken.update(range(a, b))
    words = [m for m in WORD.finditer(text) if m.start() not in taken]
    hits = count - len(redactions)
    step = max(1, len(words) // max(1, hits))
    items = [{"type": "redaction", "range": {"acc": a, "accend": b}} for a, b in redactions]
    for k, m in enumerate(words[::step][:hits]):
        items.append({"type": "hl-text", "range": {"acc": m.start(), "accend": m.end()},
                      "style": "background-color: %s" % COLORS[k % len(COLORS)],
                      "properties": {"search": m.group().lower()}})
    return {"unit": "codepoint", "annotations": items}


def page(text_path, annotations_path, out_path):
    """The page: the text with its highlights and redactions, a side list."""
    with open(text_path, encoding="utf-8", newline="") as f:
        text = f.read()
    with open(annotations_path, encoding="utf-8") as f:
        items = json.load(f)["annotations"]
    items.sort(key=lambda a: a["range"]["acc"])
    body, side, at = [], [], 0
    for n, a in enumerate(items):
        start, end = a["range"]["acc"], a["range"]["accend"]
        if start < at:
            continue  # overlapping: the first one wins
        body.append(html.escape(text[at:start]))
        if a["type"] == "redaction":
            body.append('<span class="redacted" id="a-%d" title="Redacted">%s</span>'
                        % (n, "\u2588" * (end - start)))
            side.append('<li><a href="#a-%d">redaction</a></li>' % n)
        else:
            style = html.escape(a.get("style", ""))
            body.append('<span class="hl" id="a-%d" style="%s">%s</span>'
                        % (n, style, html.escape(text[start:end])))
            side.append('<li><a href="#a-%d">highlight</a> <span class="excerpt">%s</span></li>'
                        % (n, html.escape(text[start:start + 60])))
        at = end
    body.append(html.escape(text[at:]))
    with open(out_path, "w", encoding="utf-8") as f:
        f.write('<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>%s</title></head>'
                '<body><main><section class="page"><div class="text">'
                % html.escape(os.path.basename(text_path)))
        f.write("".join(body))
        f.write('</div></section></main><aside><ol>\n%s\n</ol></aside></body></html>\n'
                % "\n".join(side))


def escape(text_path, out_path):
    with open(text_path, encoding="utf-8", newline="") as f:
        text = f.read()
    with open(out_path, "w", encoding="utf-8") as f:
        f.write(html.escape(text))


def timed(command):
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--page":
        return page(*sys.argv[2:5])
    if len(sys.argv) > 1 and sys.argv[1] == "--escape":
        return escape(*sys.argv[2:4])
    parser = argparse.ArgumentParser()
    parser.add_argument("anno_export")
    parser.add_argument("--size", type=float, default=3, help="megabytes of text (default 3)")
    parser.add_argument("--count", type=int, default=20000, help="annotations (default 20,000)")
    parser.add_argument("--rounds", type=int, default=7)
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="export-bench-")
    text = os.path.join(work, "changelogs.txt")
    with open(text, "wb") as f:
        f.write(changelogs(int(args.size * 1_000_000), fill=True))
    with open(text, encoding="utf-8", newline="") as f:
        content = f.read()
    annos = os.path.join(work, "changelogs.json")
    made = annotations(content, args.count)
    with open(annos, "w", encoding="utf-8") as f:
        json.dump(made, f)
    redactions = sum(1 for a in made["annotations"] if a["type"] == "redaction")
    print("%.2f MB of changelogs, %d annotations (%d redactions)"
          % (os.path.getsize(text) / 1e6, len(made["annotations"]), redactions))

    me = os.path.abspath(__file__)
    out = os.path.join(work, "out")
    pairs = {
        "annotated": ([args.anno_export, "-f", "html", "-o", out + ".html", text, annos],
                      [sys.executable, me, "--page", text, annos, out + ".py.html"]),
        "bare": ([args.anno_export, "-f", "html", "-o", out + ".bare.html", text],
                 [sys.executable, me, "--escape", text, out + ".escaped"]),
        "text": ([args.anno_export, "-f", "text", "--color=never", "-o", out + ".txt", text,
                  annos], None),
    }
    times = {name: ([], []) for name in pairs}
    for _ in range(args.rounds):
        for name, (ours, theirs) in pairs.items():
            times[name][0].append(timed(ours))
            if theirs:
                times[name][1].append(timed(theirs))
    print("| run | anno-export best / median | Python best / median | ratio best / median |")
    print("|---|---:|---:|---:|")
    for name, (ours, theirs) in times.items():
        row = "| %s | %.0f ms / %.0f ms" % (name, min(ours) * 1e3, statistics.median(ours) * 1e3)
        if theirs:
            row += " | %.0f ms / %.0f ms | %.2f× / %.2f× |" % (
                min(theirs) * 1e3, statistics.median(theirs) * 1e3, min(ours) / min(theirs),
                statistics.median(ours) / statistics.median(theirs))
        else:
            row += " | | |"
        print(row)
    print("outputs in", work)


if __name__ == "__main__":
    main()
