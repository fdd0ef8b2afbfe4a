#!/usr/bin/python3
"""End-to-end tests of anno-convert: results of detectors and entity
recognisers, whose offsets count code points, become an annotation file
that anno-export applies to exactly the detected spans in every format.

Usage: convert_e2e.py --prefix PREFIX [--work DIR] CASE    (--list names the cases)
"""

import json
import os
import subprocess
import sys

from e2e import write
from e2e_util import Result, clean_env, expect, expect_status, main, read_text

# Emoji before the spans (two UTF-16 units, one code point) and CRLF line
# ends: a producer's offsets are right only when counted as code points.
TEXT = "Hi \U0001F600 Ana Lindqvist,\r\nwrite to ana@example.org or \u2603 call.\r\n"
SPANS = {"PERSON": "Ana Lindqvist", "EMAIL_ADDRESS": "ana@example.org"}
KEPT = ["Hi \U0001F600 ", "write to", "or \u2603 call"]


def convert(tool, args):
    argv = [os.path.join(os.path.dirname(tool.path), "anno-convert")] + args
    p = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=clean_env())
    return Result(argv, p.returncode, p.stdout, p.stderr)


def export_every_format(tool, work, document, annotations):
    """Each format's output, after checking that none shows a span's text."""
    outputs = {}
    for fmt in ("html", "text", "trace", "json"):
        out = os.path.join(work, "out." + fmt)
        r = tool.run(["-f", fmt, "-o", out, document, annotations])
        expect_status(r, 0)
        outputs[fmt] = read_text(out)
        for secret in SPANS.values():
            for piece in secret.split():
                expect(piece not in outputs[fmt], "the %s output shows %r" % (fmt, piece), r)
    return outputs


def analyzer_results(tool, work):
    document = write(os.path.join(work, "letter.txt"), TEXT.encode("utf-8"))
    results = [{"entity_type": kind, "start": TEXT.index(span), "end": TEXT.index(span) + len(span),
                "score": 0.85} for kind, span in SPANS.items()]
    path = write(os.path.join(work, "results.json"), json.dumps(results))
    r = convert(tool, ["--from", "presidio", path])
    expect_status(r, 0)
    annotations = write(os.path.join(work, "letter.annotations.json"), r.out)
    outputs = export_every_format(tool, work, document, annotations)
    # Exactly the spans: the text around them is kept, each block counts
    # the span's characters.
    for kept in KEPT:
        expect(kept in outputs["text"], "the text output lost %r:\n%s" % (kept, outputs["text"]))
    for span in SPANS.values():
        expect("\u2588" * len(span) in outputs["text"],
               "no %d blocks for %r:\n%s" % (len(span), span, outputs["text"]))
    json.loads(outputs["json"])


def entities_and_selectors(tool, work):
    """Entity lists keep their text as the quote, Web Annotation quote
    selectors are placed by the import; both redact the same spans."""
    document = write(os.path.join(work, "letter.txt"), TEXT.encode("utf-8"))
    span = SPANS["PERSON"]
    at = TEXT.index(span)
    ents = [{"text": span, "start_char": at, "end_char": at + len(span), "label": "PERSON"}]
    web = {"type": "AnnotationPage", "items": [
        {"type": "Annotation", "body": {"type": "TextualBody", "value": "PERSON"},
         "target": {"selector": {"type": "TextQuoteSelector", "exact": span, "prefix": "Hi \U0001F600 "}}}]}
    for producer, data in (("spacy", ents), ("w3c", web)):
        path = write(os.path.join(work, producer + ".json"), json.dumps(data))
        r = convert(tool, ["--from", producer, "--redact", "person", path])
        expect_status(r, 0)
        annotations = write(os.path.join(work, producer + ".annotations.json"), r.out)
        r = tool.run(["-f", "text", document, annotations])
        expect_status(r, 0)
        out = r.out
        expect("Hi \U0001F600 " + "\u2588" * len(span) + "," in out, "%s: %s" % (producer, out), r)


def refused(tool, work):
    """A result that cannot be placed stops the conversion with its number."""
    path = write(os.path.join(work, "bad.json"),
                 json.dumps([{"entity_type": "PERSON", "start": 3, "end": 9},
                             {"entity_type": "PERSON", "start": 9}]))
    r = convert(tool, ["--from", "presidio", path])
    expect_status(r, 1)
    expect("bad.json: result 2: has \"start\" but no \"end\"" in r.err, "message", r)
    expect(r.out == "", "output written", r)
    r = convert(tool, ["--from", "xml", path])
    expect_status(r, 2)


CASES = {
    "convert.analyzer-results": analyzer_results,
    "convert.entities-and-selectors": entities_and_selectors,
    "convert.refused": refused,
}

if __name__ == "__main__":
    sys.exit(main(CASES, sys.argv[1:]))
