"""Searches and detectors: search() imports their hits, find() gives the
annotation text they make, which imports to the same export."""

import json

import pytest

import anno

TEXT = ("Minutes\nAna Lindqvist (ana@example.com) met MAREK at 10:00.\n"
        "Call +1 202 555 0147 or write to marek@example.org.\n")


@pytest.fixture
def doc():
    with anno.open_bytes(TEXT.encode("utf-8"), "minutes.txt") as d:
        yield d


# (name, search arguments, words gone, words kept)
SEARCHES = [
    ("detect_email", {"detect": "email"}, ["ana@", "marek@"], ["Ana", "MAREK", "0147"]),
    ("detect_two", {"detect": ["email", "phone"]}, ["ana@", "0147"], ["Ana", "MAREK"]),
    ("detect_comma", {"detect": "email,phone"}, ["ana@", "0147"], ["Ana"]),
    ("redact_pattern", {"redact": r"Ana \w+"}, ["Ana", "Lindqvist"], ["ana@", "MAREK"]),
    ("redact_ignore_case", {"redact": "marek", "ignore_case": True, "literal": True},
     ["MAREK", "marek@"], ["Ana"]),
    ("highlight_only", {"highlight": "Minutes", "label": "title"}, [], ["Minutes", "Ana"]),
]


@pytest.mark.parametrize("name, args, gone, kept", SEARCHES, ids=[s[0] for s in SEARCHES])
def test_search_and_find_agree(doc, name, args, gone, kept):
    found = doc.find(**args)
    elements = json.loads(found)
    assert elements, found
    outcome = doc.search(**args)
    assert outcome.annotations == len(elements)
    out = doc.export("text").decode("utf-8")
    for word in gone:
        assert word not in out
    for word in kept:
        assert word in out
    with anno.open_bytes(TEXT.encode("utf-8"), "minutes.txt") as again:
        again.import_annotations(found)
        assert again.export("html") == doc.export("html")


def test_bad_pattern_and_detector(doc):
    with pytest.raises(anno.Error, match=r"\(unclosed|missing|parenthes"):
        doc.search(redact="(unclosed")
    with pytest.raises(anno.Error, match="nosuch"):
        doc.find(detect="nosuch")
