"""The binding writes what anno-export writes, byte for byte, for the same
document, annotation file and options, in every format (a PDF but for the
second of its CreationDate)."""

import json
import os
import re

import pytest

import anno
from conftest import EMOJI_CRLF, SOURCE, write

EXAMPLES = os.path.join(SOURCE, "examples")

# (name, document, annotation file or None, document options, export
#  options, search options, anno-export's options)
CASES = [
    ("report", os.path.join(EXAMPLES, "report.json"),
     os.path.join(EXAMPLES, "report.annotations.json"), {}, {}, {}, []),
    ("letter", os.path.join(EXAMPLES, "letter.txt"),
     os.path.join(EXAMPLES, "letter.annotations.json"), {}, {}, {}, []),
    ("emoji_crlf_codepoints", "case.txt", "analyzer.json", {}, {}, {}, ["--unit", "codepoint"]),
    ("search", "case.txt", None, {}, {"show_hidden": True},
     {"redact": ["Marek"], "detect": "email,phone"},
     ["--redact", "Marek", "--detect", "email,phone", "--show-hidden"]),
    ("pdf_sheets", "case.txt", None, {}, {"page_size": "letter", "bates": "ACME",
                                          "bates_start": 7, "footer": "Privileged"}, {},
     ["--page-size", "letter", "--bates", "ACME:7", "--footer", "Privileged"]),
    ("as_text", os.path.join(EXAMPLES, "report.json"), None, {"format": "text"}, {}, {},
     ["--as", "text"]),
]


def undated(data):
    """A PDF without the second it was written in (its CreationDate)."""
    return re.sub(rb"/CreationDate \(D:\d+Z\)", b"/CreationDate (D:0Z)", data)


def inputs(tmp_path, document, annotations):
    if not os.path.isabs(document):
        document = write(str(tmp_path / document), EMOJI_CRLF)
    if annotations and not os.path.isabs(annotations):
        start = EMOJI_CRLF.index("Ana")
        annotations = write(str(tmp_path / annotations), json.dumps(
            [{"type": "redaction", "label": "PERSON",
              "range": {"acc": start, "accend": start + 13}}]))
    return document, annotations


@pytest.mark.parametrize("fmt", anno.FORMATS)
@pytest.mark.parametrize("name, document, annotations, open_options, export_options, search, argv",
                         CASES, ids=[c[0] for c in CASES])
def test_same_bytes_as_the_tool(tmp_path, anno_export, fmt, name, document, annotations,
                                open_options, export_options, search, argv):
    document, annotations = inputs(tmp_path, document, annotations)
    out = str(tmp_path / ("out." + fmt))
    files = [annotations] if annotations else []
    status, _, err = anno_export(*(["-f", fmt, "-o", out] + argv + [document] + files))
    assert status == 0, err
    with open(out, "rb") as f:
        want = f.read()
    with anno.open(document, **open_options) as doc:
        if annotations:
            with open(annotations, encoding="utf-8") as f:
                unit = "codepoint" if "--unit" in argv else "utf16"
                doc.import_annotations(f.read(), unit=unit, name=annotations)
        if search:
            doc.search(**search)
        got = doc.export(fmt, **export_options)
    assert undated(got) == undated(want) if fmt == "pdf" else got == want
