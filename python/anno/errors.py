"""What the library says: diagnostics, the outcome of an import or a
search, and anno.Error, raised when it refuses."""

from dataclasses import dataclass, field
from typing import List, Optional


@dataclass(frozen=True)
class Diagnostic:
    """One warning, notice or error, with the place it names (None where
    it names none); `text` is the line the tools print."""

    severity: str  # "error", "warning" or "notice"
    source: str  # the annotation text's name, or the document's
    element: Optional[int]  # from 0
    line: Optional[int]  # from 1
    column: Optional[int]  # from 1
    code: int  # the module's ANERR_* or the engine's code; 0 none
    code_name: str  # "ANERR_BADPARAM", ...; "" none
    message: str
    text: str

    def __str__(self):
        return self.text


@dataclass(frozen=True)
class Outcome:
    """What an import or a search did: the annotations it added and what it
    had to say (notices that did not stop it)."""

    annotations: int
    diagnostics: List[Diagnostic] = field(default_factory=list)

    @property
    def notices(self):
        return [d for d in self.diagnostics if d.severity == "notice"]

    @property
    def warnings(self):
        return [d for d in self.diagnostics if d.severity != "notice"]


def _primary(diagnostics):
    """The diagnostic an error is named after: the first warning or error
    that names a place, else the first warning or error, else the first."""
    serious = [d for d in diagnostics if d.severity != "notice"] or list(diagnostics)
    placed = [d for d in serious if d.element is not None or d.line is not None]
    return (placed or serious or [None])[0]


class Error(Exception):
    """The library refused: a document that cannot be read, an annotation
    text that leaves a redaction in doubt, an export that could show
    redacted text. `diagnostics` are every line of the refusal; code,
    code_name, source, element, line and column are those of the first one
    that names a place. str(error) is the tool's lines."""

    def __init__(self, diagnostics):
        self.diagnostics = list(diagnostics)
        primary = _primary(self.diagnostics)
        self.code = primary.code if primary else 0
        self.code_name = primary.code_name if primary else ""
        self.source = primary.source if primary else ""
        self.element = primary.element if primary else None
        self.line = primary.line if primary else None
        self.column = primary.column if primary else None
        lines = [d.text for d in self.diagnostics if d.severity != "notice"]
        super().__init__("\n".join(lines or [d.text for d in self.diagnostics]))

    def __reduce__(self):  # pickled by its diagnostics (a Dask worker sends it back)
        return (type(self), (self.diagnostics,))
