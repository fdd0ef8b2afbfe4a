"""What the binding's tests share: the tool to compare with, documents
written in the test's folder, and the checks of an output."""

import os
import subprocess
import sys

import pytest

import anno

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The end-to-end tests' helpers: files written, the batch's corpus.
sys.path.insert(0, os.path.join(SOURCE, "tests", "e2e"))
from e2e import write  # noqa: E402

# A text with characters outside the BMP before and between the names, and
# CRLF line ends: Python indices (code points), UTF-16 units and UTF-8
# bytes all differ here.
EMOJI_CRLF = ("Case 😀 notes\r\n"
              "Contact: Ana Lindqvist 🧑‍💻 ana@example.com\r\n"
              "𝒳 Marek Novak called +1 202 555 0147 twice.\r\n")


def tool_path(name):
    path = os.environ.get(name)
    if not path:
        pytest.fail("%s is not set (ctest sets it to the build's tool)" % name)
    return path


@pytest.fixture(scope="session")
def anno_export():
    """Runs the build's anno-export; returns (status, stdout bytes, stderr)."""
    path = tool_path("ANNO_EXPORT")

    def run(*args):
        p = subprocess.run([path] + [str(a) for a in args], stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=120)
        return p.returncode, p.stdout, p.stderr.decode("utf-8", "replace")
    return run


def pdf_text(data):
    """The text of a PDF as its reader reads it (through the binding)."""
    with anno.open_bytes(data, "out.pdf") as doc:
        return doc.text
