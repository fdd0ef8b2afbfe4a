#!/usr/bin/env python3
"""Writes the batch of the anno-export --jobs measurement: COUNT plain-text
documents of about SIZE bytes of generated prose, each with its companion
NAME.annotations.json of HITS highlights and HITS/20 redactions spread
evenly. The same arguments always give the same files."""
import argparse
import json
import os
import random

WORDS = ("annotation export filter the of document highlight section a "
         "position page and chunker text value inserted style to comment "
         "area record in border stamp").split()


def prose(size, rng):
    lines, total = [], 0
    while total < size:
        want, line = rng.randint(30, 90), []
        length = 0
        while length < want:
            word = rng.choice(WORDS)
            length += len(word) + (1 if line else 0)
            line.append(word)
        text = " ".join(line) + "\n"
        lines.append(text)
        total += len(text)
    return "".join(lines)


def annotations(chars, hits, rng, redact=True):
    out = []
    for k in range(hits):
        acc = k * chars // hits
        out.append({"type": "hl-text",
                    "range": {"acc": acc, "accend": min(chars, acc + 1 + rng.randint(0, 19))},
                    "style": "background-color: yellow"})
    redactions = hits // 20 if redact else 0
    for k in range(redactions):
        acc = (2 * k + 1) * chars // (2 * redactions)
        out.append({"type": "redaction",
                    "range": {"acc": acc, "accend": min(chars, acc + 1 + rng.randint(0, 9))}})
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("dir")
    parser.add_argument("--count", type=int, default=32)
    parser.add_argument("--size", type=int, default=1 << 20)
    parser.add_argument("--hits", type=int, default=1000)
    parser.add_argument("--no-redactions", action="store_true",
                        help="highlights only (the same highlights)")
    args = parser.parse_args()
    os.makedirs(args.dir, exist_ok=True)
    for n in range(args.count):
        rng = random.Random(n)
        text = prose(args.size, rng)
        name = os.path.join(args.dir, "doc%02d" % n)
        with open(name + ".txt", "w") as f:
            f.write(text)
        with open(name + ".annotations.json", "w") as f:
            json.dump(annotations(len(text), args.hits, rng, not args.no_redactions), f, indent=0)


if __name__ == "__main__":
    main()
