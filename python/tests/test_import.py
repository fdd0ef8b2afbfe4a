"""Importing annotations: JSON text or Python lists of dicts, positions in
each unit; notices returned; what leaves a redaction in doubt raised as
anno.Error with its place and code, after which nothing is exported."""

import json
import pickle

import pytest

import anno
from conftest import EMOJI_CRLF

WORD = "Marek Novak"


def offsets(text, word, unit):
    """[start, end) of `word` in `text`, counted in `unit`."""
    start = text.index(word)
    count = {"codepoint": len,
             "utf16": lambda s: len(s.encode("utf-16-le")) // 2,
             "utf8": lambda s: len(s.encode("utf-8"))}[unit]
    return count(text[:start]), count(text[:start + len(word)])


def redaction(start, end, **extra):
    element = {"type": "redaction", "label": "PERSON", "range": {"acc": start, "accend": end}}
    element.update(extra)
    return element


def exported_text(doc):
    return doc.export("text").decode("utf-8")


@pytest.fixture
def doc():
    with anno.open_bytes(EMOJI_CRLF.encode("utf-8"), "case.txt") as d:
        yield d


# (name, how the annotations are given)
FORMS = [
    ("list", lambda elements: elements),
    ("json_text", lambda elements: json.dumps(elements)),
    ("sorted_keys", lambda elements: json.dumps(elements, sort_keys=True, indent=1)),
    ("bytes", lambda elements: json.dumps(elements).encode("utf-8")),
]


@pytest.mark.parametrize("unit", anno.UNITS)
@pytest.mark.parametrize("form", [f[1] for f in FORMS], ids=[f[0] for f in FORMS])
def test_each_unit_redacts_the_word(doc, unit, form):
    start, end = offsets(doc.text, WORD, unit)
    outcome = doc.import_annotations(form([redaction(start, end)]), unit=unit)
    assert outcome.annotations == 1 and outcome.notices == []
    out = exported_text(doc)
    assert "Marek" not in out and "Novak" not in out
    assert "█" * len(WORD) in out and "called" in out and "ana@" in out


def test_unit_inside_the_file_wins(doc):
    start, end = offsets(doc.text, WORD, "codepoint")
    wrapped = {"unit": "codepoint", "annotations": [redaction(start, end)]}
    doc.import_annotations(wrapped, unit="utf16")
    assert "Novak" not in exported_text(doc)


def test_unit_name_checked(doc):
    with pytest.raises(ValueError, match="unit"):
        doc.import_annotations([], unit="bytes")


def test_notice_returned_and_strict_refuses(doc):
    start, end = offsets(doc.text, WORD, "codepoint")
    element = {"type": "hl-text", "style": "colour: red", "range": {"acc": start, "accend": end}}
    outcome = doc.import_annotations([element], unit="codepoint", name="styles.json")
    assert outcome.annotations == 1 and not outcome.warnings
    placed = [n for n in outcome.notices if n.element is not None]
    assert len(placed) == 1 and placed[0].element == 0 and placed[0].line == 1
    assert 'did you mean "color"' in placed[0].message and str(placed[0]).startswith("styles.json: ")
    with anno.open_bytes(EMOJI_CRLF.encode("utf-8"), "case.txt") as strict:
        with pytest.raises(anno.Error) as e:
            strict.import_annotations([element], unit="codepoint", name="styles.json",
                                      strict=True)
        assert e.value.source == "styles.json" and e.value.element == 0


# (name, annotation text, element, line, column, code name, words of the message)
REFUSALS = [
    ("syntax", '[\n  {"type": "redaction",\n   "range": {"acc": 1, }}\n]', None, 3, 24,
     "ANERR_BADPARAM", "trailing comma"),
    ("past_the_end", json.dumps([redaction(0, 4), redaction(5, 100000)], indent=1), 1, 10, 2,
     "ANERR_NOTFOUND", "107 UTF-16 units long"),
    ("inside_a_character", json.dumps([redaction(6, 9)]), 0, 1, 2, "ANERR_NOTFOUND",
     "inside a character"),
    ("quote_found_often", json.dumps([{"type": "redaction", "range": {
        "acc": 0, "accend": 2, "quote": "a"}}]), 0, 1, 2, "ANERR_NOTFOUND", "[1, 2), [19, 20)"),
]


@pytest.mark.parametrize("name, text, element, line, column, code_name, words", REFUSALS,
                         ids=[r[0] for r in REFUSALS])
def test_refusal_names_its_place(doc, name, text, element, line, column, code_name, words):
    with pytest.raises(anno.Error) as e:
        doc.import_annotations(text, name="detector.json")
    error = e.value
    assert isinstance(error, Exception) and error.diagnostics
    assert error.source == "detector.json" and str(error).startswith("detector.json: ")
    assert (error.element, error.line, error.column) == (element, line, column)
    assert error.code_name == code_name and error.code > 0 and words in str(error)
    copy = pickle.loads(pickle.dumps(error))  # as a Dask worker sends it back
    assert (str(copy), copy.element, copy.line, copy.diagnostics) == \
        (str(error), error.element, error.line, error.diagnostics)
    # The redaction is in doubt: nothing is exported, in any format.
    assert not doc.exportable
    for fmt in anno.FORMATS:
        with pytest.raises(anno.Error):
            doc.export(fmt)


def test_keep_going_exports_despite_warnings(doc):
    """A warning on a file without redactions refuses it, as anno-export
    does, unless keep_going; a redaction's warning refuses it always."""
    start, end = offsets(doc.text, WORD, "utf16")
    reversed_range = {"type": "hl-text", "style": "color: red", "range": {"acc": 9}}
    elements = [reversed_range,
                {"type": "hl-text", "style": "color: red", "range": {"acc": start, "accend": end}}]
    with pytest.raises(anno.Error, match="reversed") as e:
        doc.import_annotations(elements, name="hl.json")
    assert e.value.element == 0 and e.value.line == 1 and e.value.column == 2
    with anno.open_bytes(EMOJI_CRLF.encode("utf-8"), "case.txt") as other:
        outcome = other.import_annotations(elements, keep_going=True)
        assert outcome.annotations == 2 and [w.element for w in outcome.warnings] == [0]
        assert other.exportable and b"[[Marek Novak]]" in other.export("text")
    with anno.open_bytes(EMOJI_CRLF.encode("utf-8"), "case.txt") as other:
        with pytest.raises(anno.Error):
            other.import_annotations([dict(reversed_range, type="redaction")], keep_going=True)
        assert not other.exportable
