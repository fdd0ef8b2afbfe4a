"""anno for Python: open a document, import annotations, search it, and
export it with redacted text left out, as anno-export does.

    import anno
    with anno.open("report.txt") as doc:
        doc.import_annotations(results, unit="codepoint")
        html = doc.export("html")

Positions: doc.text is the document's text as the engine numbers it; a
Python index into it is a code point, the annotation format counts UTF-16
units unless told otherwise (unit="codepoint" for Python indices).
The GIL is released while a document is read, imported, searched or
exported, so documents opened in different threads work in parallel.
"""

import json as _json
import os as _os

from . import _anno, _helper
from .errors import Diagnostic, Error, Outcome

__all__ = ["Document", "Diagnostic", "Error", "Outcome", "open", "open_bytes", "run_shard",
           "detector_names", "FORMATS", "UNITS"]

__version__ = _anno.version

# PDFs are read by the helper program anno-pdf, which the engine looks for
# beside the running program (python3 here) and on PATH: name the one
# installed with this package unless the environment names one.
if not _os.environ.get("ANNO_PDF_HELPER") and _os.access(_helper.PDF_HELPER, _os.X_OK):
    _os.environ["ANNO_PDF_HELPER"] = _os.path.normpath(_helper.PDF_HELPER)

# What export() writes and what positions may count.
FORMATS = ("html", "text", "json", "trace", "pdf")
UNITS = ("utf16", "codepoint", "utf8")
_PAGE_SIZES = {"a4": False, "letter": True}


def detector_names():
    """The detectors of search(detect=...), in their order of precedence."""
    return list(_anno.detector_names())


def _many(value):
    """A string or an iterable of strings, as a list."""
    if value is None:
        return []
    if isinstance(value, str):
        return [value]
    return list(value)


def _searches(highlight, redact, detect):
    searches = [("highlight", v) for v in _many(highlight)]
    searches += [("redact", v) for v in _many(redact)]
    # "email,phone" as on the command line
    searches += [("detect", name) for v in _many(detect) for name in v.split(",") if name]
    return searches


class Document:
    """An open document. Use it as a context manager, or close() it."""

    def __init__(self, session):
        self._session = session
        self._bates_next = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def __repr__(self):
        if self.closed:
            return "<anno.Document closed>"
        return "<anno.Document %r>" % self.name

    def close(self):
        """Closes the document; it cannot be used after."""
        self._session.close()

    @property
    def closed(self):
        return self._session.closed

    @property
    def name(self):
        return self._session.name

    @property
    def text(self):
        """The text as the engine numbers it (an object is U+FFFC, hidden
        text in place): text[i] is code point i."""
        return self._session.text

    def to_utf16(self, code_point):
        """The UTF-16 offset of code point `code_point` of text."""
        return self._session.to_utf16(code_point)

    def to_codepoint(self, utf16):
        """The code point at UTF-16 offset `utf16` of text; ValueError for
        an offset inside a surrogate pair or past the end."""
        return self._session.to_codepoint(utf16)

    def import_annotations(self, annotations, unit="utf16", name=None, strict=False,
                           keep_going=False):
        """Imports an annotation text: JSON text (str or bytes) or the same
        as Python objects (a list of dicts). `unit` counts the positions
        that do not say ("codepoint" for Python string indices). Returns an
        Outcome; raises anno.Error when a redaction is left in doubt (the
        document then refuses to export), or with strict=True for a notice
        too."""
        if unit not in UNITS:
            raise ValueError("unit must be one of %s, not %r" % (", ".join(UNITS), unit))
        if isinstance(annotations, bytes):
            text = annotations.decode("utf-8")
        elif isinstance(annotations, str):
            text = annotations
        else:
            text = _json.dumps(annotations, ensure_ascii=False)
        return self._session.import_annotations(name or "<annotations>", text, unit,
                                                keep_going, strict)

    def search(self, highlight=(), redact=(), detect=(), literal=False, ignore_case=False,
               word=False, style="", label=""):
        """Searches what a reader reads and imports the hits, as
        anno-export's --highlight, --redact and --detect do: patterns
        (PCRE2, or literal text with literal=True) and detectors' names
        (detector_names(); "email,phone" too). Returns an Outcome."""
        return self._session.search(_searches(highlight, redact, detect), literal, ignore_case,
                                    word, style, label)

    def find(self, highlight=(), redact=(), detect=(), literal=False, ignore_case=False,
             word=False, style="", label=""):
        """The annotation text (JSON, one element a line) of the same
        searches, without importing it, as anno-find writes it."""
        return self._session.find(_searches(highlight, redact, detect), literal, ignore_case,
                                  word, style, label)

    def export(self, format="html", title="", show_hidden=False, color=False, page_size="a4",
               bates=None, bates_start=1, footer=""):
        """The document in `format` (one of FORMATS) as bytes, checked to
        show no redacted text; raises anno.Error, with nothing returned,
        when it cannot be sure. pdf: page_size "a4" or "letter", bates a
        prefix numbering every sheet from bates_start (next_bates is the
        number after the last sheet), footer a line on every sheet."""
        if page_size not in _PAGE_SIZES:
            raise ValueError("page_size must be a4 or letter, not %r" % (page_size,))
        data, self._bates_next = self._session.render(
            format, title, color, show_hidden, _PAGE_SIZES[page_size], bates or "", bates_start,
            footer)
        return data

    @property
    def next_bates(self):
        """The Bates number after the last sheet of the last pdf export."""
        return self._bates_next

    @property
    def exportable(self):
        """False when an import left a redaction in doubt."""
        return self._session.exportable

    @property
    def annotation_count(self):
        return self._session.annotation_count

    @property
    def redaction_count(self):
        """Redactions in the last export."""
        return self._session.redaction_count

    @property
    def hidden_summary(self):
        """What hidden text the last export left out, as the tool says it, or ""."""
        return self._session.hidden_summary


def open(path, format=None, encoding=None, password=None, ocr=False, ocr_languages=None,
         tags=False):
    """Opens the document at `path`. format: a reader's name, as
    anno-export's --as (found from the content and name when None);
    encoding: an ICU converter name (UTF-8 or a byte-order mark when None);
    password and ocr: for a PDF; tags: annotations from the document's own
    tags. Raises anno.Error when it cannot be read."""
    return Document(_anno.open(str(path), format or "", encoding or "", password or "", ocr,
                               ocr_languages or "", tags))


def open_bytes(data, name, format=None, encoding=None, password=None, ocr=False,
               ocr_languages=None, tags=False):
    """Opens a document held in memory; `name` names it in messages and
    helps find its format. The options are those of open()."""
    return Document(_anno.open_bytes(bytes(data), name, format or "", encoding or "",
                                     password or "", ocr, ocr_languages or "", tags))


def run_shard(out_dir, manifest=None, documents=(), shard=0, shards=1, jobs=1, resume=False,
              root=None, results=None, options=()):
    """Runs shard `shard` of `shards` of a batch in this process, exactly as
    `anno-export --manifest MANIFEST --out-dir OUT_DIR --shard I/N` does
    (or over `documents`). `options` are anno-export's long options without
    dashes, as (name, value) pairs: [("format", "html"), ("detect",
    "email")]. Returns a dict: status (0, 1 when a job failed, 2 when
    nothing ran), jobs, done, skipped, failed, messages."""
    return _anno.run_shard(manifest or "", list(documents), str(out_dir), root or "",
                           results or "", shard, shards, jobs, resume,
                           [(str(k), str(v)) for k, v in options])
