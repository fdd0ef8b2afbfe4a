#!/usr/bin/python3
"""Whole-process memory per annotation: after the import, and during an
html export. Writes a text of about --size MB (the UTF-8 Debian changelogs
under /usr/share/doc, concatenated; generated prose when there are too
few) and, for each count asked for, an annotation file as anno-find
writes one: search hits (hl-text, a quote, a style, two properties) on
words spread evenly, and redactions of the e-mail addresses (up to one
element in twenty). Then
runs, as whole processes, `import_memory_bench` (the document opened,
the file read and imported, nothing else) and `anno-export -f html`, each
also over an empty annotation file, and prints the peak resident size
(ru_maxrss) minus that of the empty file, per annotation, and for the
import the heap the imported annotations keep (mallinfo2), per annotation.

Usage: records_memory.py BUILD_DIR [--size MB] [--counts 20000,200000]
                         [--rounds N] [--work DIR]
"""

import argparse
import json
import os
import random
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from find_vs_grep import changelogs  # noqa: E402
from make_batch import prose  # noqa: E402

STYLE = "background-color: yellow"


def document_text(size):
    data = changelogs(size).decode("utf-8")
    if len(data) < size // 2:
        data += prose(size - len(data), random.Random(1))
    # The import checks quotes against the document's text, which has no
    # U+0000; the changelogs have none either, but be sure.
    return data.replace("\0", " ")


def utf16_offsets(text):
    """The UTF-16 offset of every code point of `text`, and of its end."""
    out, unit = [], 0
    for ch in text:
        out.append(unit)
        unit += 2 if ord(ch) > 0xFFFF else 1
    out.append(unit)
    return out


def annotation_file(offsets, words, addresses, count):
    """`count` elements in document order: redactions of e-mail addresses
    spread evenly, one in twenty elements or as many as the text has, and
    search hits on words spread evenly for the rest."""
    redactions = min(count // 20, len(addresses))
    found = [(m, True) for m in addresses[::max(1, len(addresses) // redactions)][:redactions]]
    step = len(words) / (count - len(found))
    found += [(words[int(k * step)], False) for k in range(count - len(found))]
    found.sort(key=lambda f: f[0].start())
    elements = []
    for k, (m, redaction) in enumerate(found):
        element = {"type": "redaction" if redaction else "hl-text",
                   "range": {"acc": offsets[m.start()], "accend": offsets[m.end()],
                             "quote": m.group()}}
        if not redaction:
            element["style"] = STYLE
        element["properties"] = {"search": "redaction" if redaction else "words",
                                 "hit": "%d of %d" % (k + 1, count)}
        elements.append(json.dumps(element, ensure_ascii=False))
    return "[\n" + ",\n".join(elements) + "\n]\n"


def run(argv):
    """Runs `argv`: its peak resident size in KiB, as /usr/bin/time sees it
    (a child of this process would start from this process's own peak,
    which the text's offsets make large), and its standard output."""
    with tempfile.NamedTemporaryFile() as peak, tempfile.TemporaryFile() as err:
        p = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak.name] + argv,
                           stdout=subprocess.PIPE, stderr=err)
        if p.returncode != 0:
            err.seek(0)
            sys.exit("%s failed: %s" % (" ".join(argv), err.read().decode(errors="replace")))
        return int(peak.read().split()[-1]), p.stdout.decode()


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", help="the build folder, e.g. build/default")
    parser.add_argument("--size", type=float, default=3, help="megabytes of text (default 3)")
    parser.add_argument("--counts", default="20000,200000")
    parser.add_argument("--rounds", type=int, default=3, help="runs of each; the least peak counts")
    parser.add_argument("--work", help="keep the files in DIR")
    args = parser.parse_args()

    importer = os.path.join(args.build, "bench", "import_memory_bench")
    exporter = os.path.join(args.build, "tools", "anno-export", "anno-export")
    work = args.work or tempfile.mkdtemp(prefix="records-memory-")
    os.makedirs(work, exist_ok=True)
    text = document_text(int(args.size * 1_000_000))
    doc = os.path.join(work, "changelogs.txt")
    with open(doc, "w", encoding="utf-8") as f:
        f.write(text)
    offsets = utf16_offsets(text)
    addresses = list(re.finditer(r"[\w.+-]+@[\w-]+(?:\.[\w-]+)+", text))
    taken = bytearray(len(text) + 1)
    for m in addresses:
        taken[m.start():m.end()] = b"\1" * (m.end() - m.start())
    words = [m for m in re.finditer(r"[^\W\d_]{3,}", text) if not taken[m.start()]]
    files = {0: os.path.join(work, "none.json")}
    with open(files[0], "w") as f:
        f.write("[]\n")
    counts = [int(c) for c in args.counts.split(",")]
    for count in counts:
        if count > len(words):
            sys.exit("the text has only %d words for %d annotations" % (len(words), count))
        files[count] = os.path.join(work, "hits-%d.json" % count)
        with open(files[count], "w", encoding="utf-8") as f:
            f.write(annotation_file(offsets, words, addresses, count))

    out = os.path.join(work, "out.html")
    ways = {"import": lambda a: [importer, doc, a],
            "html export": lambda a: [exporter, "-f", "html", "-o", out, doc, a]}
    print("text: %s, %.2f MB, %d UTF-16 units" % (doc, os.path.getsize(doc) / 1e6, offsets[-1]))
    print("| annotations | file bytes/annotation | way | peak bare | peak | bytes/annotation "
          "at the peak | heap kept after the import, per annotation |")
    print("|---:|---:|---|---:|---:|---:|---:|")
    for way, argv in ways.items():
        bare = min(run(argv(files[0]))[0] for _ in range(args.rounds))
        for count in counts:
            runs = [run(argv(files[count])) for _ in range(args.rounds)]
            peak = min(r[0] for r in runs)
            kept = re.search(r"\((\d+) per annotation\)", runs[0][1])
            print("| %d | %.0f | %s | %.1f MB | %.1f MB | %.0f | %s |" %
                  (count, os.path.getsize(files[count]) / count, way, bare / 1024, peak / 1024,
                   (peak - bare) * 1024 / count, kept.group(1) if kept else ""))

if __name__ == "__main__":
    main()
