#!/usr/bin/python3
"""End-to-end tests of the pdf format: for each input format, a PDF whose
text (pdftotext), metadata (pdfinfo) and pages hold every kept word and
none of the redacted ones, checked after the write by the tool itself.

Usage: pdf_out_e2e.py --prefix PREFIX [--work DIR] CASE    (--list names the cases)
"""

import os
import shutil
import subprocess
import sys

from e2e import write
from e2e_util import expect, expect_status, main

KEPT = ["Dear", "thank", "letter", "regards"]
SECRETS = ["Lindqvist", "ana@example.org"]

DOCUMENTS = {
    "text": ("letter.txt",
             "Dear Ms Lindqvist,\nthank you for your letter (ana@example.org).\nregards\n"),
    "html": ("letter.html",
             "<!DOCTYPE html><html><head><title>Letter to Lindqvist</title></head><body>"
             "<p>Dear Ms Lindqvist,</p><p>thank you for your letter "
             "(ana&#64;example.org).</p><p>regards</p></body></html>"),
    "markdown": ("letter.md",
                 "# Dear Ms Lindqvist\n\nthank you for your *letter* (ana@example.org).\n\n"
                 "regards\n"),
    "csv": ("letter.csv", "Dear,Lindqvist\nthank,letter\nana@example.org,regards\n"),
}


def tool_text(*argv):
    return subprocess.run(list(argv), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          check=True).stdout.decode("utf-8", "replace")


def pdf_case(kind):
    def run(tool, work):
        if shutil.which("pdftotext") is None:
            print("poppler-utils not installed; skipped")
            return
        name, text = DOCUMENTS[kind]
        document = write(os.path.join(work, name), text)
        out = os.path.join(work, "out.pdf")
        r = tool.run(["--redact", "Lindqvist", "--detect", "email", "--bates", "ACME:41",
                      "--footer", "Confidential", "-o", out, document])
        expect_status(r, 0)
        body = tool_text("pdftotext", out, "-")
        info = tool_text("pdfinfo", out)
        for word in KEPT:
            expect(word in body, "%s: the PDF lost %r:\n%s" % (kind, word, body), r)
        for secret in SECRETS:
            expect(secret not in body and secret not in info,
                   "%s: the PDF shows %r:\n%s\n%s" % (kind, secret, body, info), r)
        expect("ACME000041" in body and "Confidential" in body,
               "%s: no Bates number or footer:\n%s" % (kind, body), r)
        expect("\u2588" in body, "%s: no redaction box in the text layer" % kind, r)
    return run


def refused_without_helper(tool, work):
    """A PDF that cannot be read back is not written: the check cannot be skipped."""
    document = write(os.path.join(work, "letter.txt"), DOCUMENTS["text"][1])
    out = os.path.join(work, "out.pdf")
    r = tool.run(["--redact", "Lindqvist", "-o", out, document],
                 env={"ANNO_PDF_HELPER": os.path.join(work, "no-such-helper")})
    expect_status(r, 1)
    expect("cannot read the PDF back to check it" in r.err and not os.path.exists(out),
           "a PDF was written unchecked", r)


CASES = {"pdf.out.%s" % kind: pdf_case(kind) for kind in DOCUMENTS}
CASES["pdf.out.unchecked"] = refused_without_helper

if __name__ == "__main__":
    sys.exit(main(CASES, sys.argv[1:]))
