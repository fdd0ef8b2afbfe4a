#!/usr/bin/python3
"""Golden outputs: the installed anno-export and anno-find run over the
bundled examples, the end-to-end fixtures, the documentation's annotation
examples and a generated corpus (golden_corpus.py) in every format, and
each output, exit status and message must be byte for byte what
tests/data/export-golden/CASE/ keeps. A pdf output embeds its creation
date, so for pdf the text pdftotext reads from it is compared instead.

After a deliberate change of an output, ANNO_GOLDEN_WRITE=1 rewrites the
kept files of the case run (review the diff).

Usage: golden_e2e.py --prefix PREFIX [--work DIR] CASE    (--list names the cases)
"""

import glob
import os
import shutil
import subprocess
import sys

import golden_corpus
from e2e_util import EXAMPLES, FIXTURES, SOURCE, Failure, clean_env, diff, expect, main

GOLDEN = os.path.join(SOURCE, "tests", "data", "export-golden")
FORMATS = ("text", "html", "json", "trace")


class Run:
    """The runs of one case and what they gave, as the kept files hold it."""

    def __init__(self, tool, case, cwd):
        self.bin = os.path.dirname(tool.path)
        self.case = case
        self.cwd = cwd
        self.files = {}  # kept file name -> bytes
        self.log = []    # lines of messages.txt

    def run(self, program, args):
        argv = [os.path.join(self.bin, program)] + args
        p = subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, cwd=self.cwd, env=clean_env(), timeout=60)
        self.log.append("$ %s %s -> %d\n" % (program, " ".join(args), p.returncode))
        self.log.append(p.stderr.decode("utf-8", "replace"))
        return p

    def export(self, name, args, formats=FORMATS, pdf=False):
        for fmt in formats:
            p = self.run("anno-export", ["-f", fmt] + args)
            self.files["%s.%s" % (name, fmt)] = p.stdout
        if pdf:
            p = self.run("anno-export", ["-f", "pdf"] + args)
            text = b""
            if p.returncode == 0:
                t = subprocess.run(["pdftotext", "-enc", "UTF-8", "-", "-"], input=p.stdout,
                                   stdout=subprocess.PIPE, check=True, timeout=60)
                text = t.stdout
            self.files["%s.pdf.txt" % name] = text

    def find(self, name, args):
        self.files["%s.find.json" % name] = self.run("anno-find", args).stdout

    def compare(self):
        self.files["messages.txt"] = "".join(self.log).encode("utf-8")
        folder = os.path.join(GOLDEN, self.case)
        if os.environ.get("ANNO_GOLDEN_WRITE") == "1":
            shutil.rmtree(folder, ignore_errors=True)
            os.makedirs(folder)
            for name, data in self.files.items():
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(data)
            return
        kept = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
        expect(kept == sorted(self.files), "%s: the kept files are %s, the runs made %s"
               % (folder, kept, sorted(self.files)))
        wrong = []
        for name in kept:
            with open(os.path.join(folder, name), "rb") as f:
                want = f.read()
            if want != self.files[name]:
                wrong.append(name + ":\n" + diff(want.decode("utf-8", "replace"),
                                                 self.files[name].decode("utf-8", "replace"),
                                                 self.case + "/" + name)[:3000])
        expect(not wrong, "%d output(s) differ from tests/data/export-golden/%s:\n%s"
               % (len(wrong), self.case, "\n".join(wrong)))


def examples(tool, work):
    here = os.path.join(work, "examples")
    shutil.copytree(EXAMPLES, here)
    r = Run(tool, "examples", here)
    r.export("letter", ["letter.txt", "letter.annotations.json"], pdf=True)
    r.export("report", ["--tags", "--styles", "styles.json", "report.json",
                        "report.annotations.json"], pdf=True)
    r.export("report-plain", ["report.json"])
    r.find("report", ["--detect", "email", "--redact", "Ana|Fenwick", "report.json"])
    r.compare()


def fixtures(tool, work):
    here = os.path.join(work, "fixtures")
    shutil.copytree(FIXTURES, here)
    r = Run(tool, "fixtures", here)
    for name, ext in (("highlights", "txt"), ("overlap", "txt"), ("redact", "json"),
                      ("structure", "json")):
        r.export(name, ["%s.%s" % (name, ext), name + ".annotations.json"])
    r.export("structure-hidden", ["--show-hidden", "structure.json", "structure.annotations.json"])
    r.export("tags", ["--tags", "--styles", "tags-styles.json", "tags.json",
                      "tags.annotations.json"], pdf=True)
    r.export("redact-pdf", ["redact.json", "redact.annotations.json"], formats=(), pdf=True)
    r.find("highlights", ["--highlight", "o", "--label", "o", "highlights.txt"])
    r.compare()


def doc_examples(tool, work):
    """The annotation files of docs/examples/, each imported into the
    bundled report (what is refused there says so the same way each time)."""
    here = os.path.join(work, "docs")
    shutil.copytree(EXAMPLES, here)
    for path in sorted(glob.glob(os.path.join(SOURCE, "docs", "examples", "*.json"))):
        shutil.copy(path, os.path.join(here, "doc-" + os.path.basename(path)))
    r = Run(tool, "docs", here)
    for path in sorted(glob.glob(os.path.join(here, "doc-*.json"))):
        name = os.path.basename(path)[:-5]
        r.export(name, ["--keep-going", "report.json", os.path.basename(path)], formats=("trace",))
    r.compare()


def corpus(tool, work):
    here = os.path.join(work, "corpus")
    jobs = golden_corpus.write(here)
    r = Run(tool, "corpus", here)
    for n, (name, document, files, options) in enumerate(jobs):
        args = options + [os.path.basename(document)] + [os.path.basename(f) for f in files]
        # Every format for each; html, whose page style is the same for all,
        # for every third, to keep the kept files small.
        formats = FORMATS if n % 3 == 0 else tuple(f for f in FORMATS if f != "html")
        r.export(name, args, formats, pdf=n < 4)
        searches = [o for o in options if o not in ("--tags", "--show-hidden", "--keep-going")]
        if searches:
            r.find(name, searches + [os.path.basename(document)])
    r.compare()


CASES = {
    "golden.examples": examples,
    "golden.fixtures": fixtures,
    "golden.docs": doc_examples,
    "golden.corpus": corpus,
}

if __name__ == "__main__":
    sys.exit(main(CASES, sys.argv[1:]))
