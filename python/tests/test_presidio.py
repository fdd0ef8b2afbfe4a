"""A PII detector's results as Python hands them over (Presidio's analyzer
results: entity_type, start, end, score, in code points of the text it
read), over a text with characters outside the BMP and CRLF line ends,
redact exactly their spans in every format."""

import json

import pytest

import anno
from conftest import EMOJI_CRLF, pdf_text


def analyzer_results(text):
    """What an analyzer run over `text` returns, as dicts, no network."""
    found = []
    for entity, value, score in [("PERSON", "Ana Lindqvist", 0.85),
                                 ("EMAIL_ADDRESS", "ana@example.com", 1.0),
                                 ("PERSON", "Marek Novak", 0.85),
                                 ("PHONE_NUMBER", "+1 202 555 0147", 0.75),
                                 ("LOCATION", "Case", 0.2)]:
        start = text.index(value)
        found.append({"entity_type": entity, "start": start, "end": start + len(value),
                      "score": score, "analysis_explanation": None,
                      "recognition_metadata": {"recognizer_name": "test"}})
    return found


def as_annotations(results, min_score=0.5):
    return [{"type": "redaction", "label": r["entity_type"],
             "range": {"acc": r["start"], "accend": r["end"]}}
            for r in results if r["score"] >= min_score]


SPANS = ["Ana Lindqvist", "ana@example.com", "Marek Novak", "+1 202 555 0147"]
WORDS = ["Ana", "Lindqvist", "example.com", "Marek", "Novak", "202 555", "0147"]
KEPT = ["Case", "notes", "Contact", "called", "twice", "😀"]


@pytest.fixture
def redacted():
    with anno.open_bytes(EMOJI_CRLF.encode("utf-8"), "case.txt") as doc:
        outcome = doc.import_annotations(as_annotations(analyzer_results(EMOJI_CRLF)),
                                         unit="codepoint", name="analyzer.json")
        assert outcome.annotations == len(SPANS)
        yield doc


def test_text_format_replaces_exactly_the_spans(redacted):
    with anno.open_bytes(EMOJI_CRLF.encode("utf-8"), "case.txt") as clean:
        want = clean.export("text").decode("utf-8")
    for span in SPANS:
        assert want.count(span) == 1
        want = want.replace(span, "█" * len(span))
    # the pages, then the notes that list the redactions by label
    pages, notes = redacted.export("text").decode("utf-8").split("\n--- notes ---\n")
    assert pages == want
    assert [line.split(": ")[1] for line in notes.splitlines()] == \
        ["PERSON", "EMAIL_ADDRESS", "PERSON", "PHONE_NUMBER"]


@pytest.mark.parametrize("fmt", anno.FORMATS)
def test_every_format_hides_the_spans(redacted, fmt):
    out = redacted.export(fmt)
    shown = pdf_text(out) if fmt == "pdf" else out.decode("utf-8")
    if fmt == "json":
        shown = json.dumps(json.loads(shown), ensure_ascii=False)
    for word in WORDS:
        assert word not in shown, word
    if fmt != "trace":  # which tells positions, not text
        for word in KEPT[:-1] if fmt == "pdf" else KEPT:
            assert word in shown, word
    assert redacted.redaction_count == len(SPANS)
