#!/usr/bin/python3
"""The documentation's examples, run: every fenced block whose info string
is `sh runnable` or `python runnable` in README.md and docs/*.md is a case.
Each command line of an sh block (a trailing backslash continues one) runs
in bash, in a scratch copy of the bundled examples/, with the installed
tools first on PATH, and must succeed; a runnable sh block may call only
the tools, so that no example needs more than the package and its
examples. A python block runs as one script, there, with Debian's python3
and the installed Python package first on PYTHONPATH; it is skipped (exit
77) when the package was not installed (the binding was not built) and
under the sanitizers (ANNO_SANITIZE=ON), whose libraries CPython cannot
load without their runtime.

Usage: doc_examples_e2e.py --prefix PREFIX [--work DIR] CASE    (--list names the cases)
"""

import glob
import os
import re
import shutil
import subprocess
import sys

from e2e_util import EXAMPLES, SOURCE, clean_env, expect, main

TOOLS = ("anno-export", "anno-find", "anno-convert")
FENCE = re.compile(r"^(\s*)```+\s*(sh|python)\s+runnable\s*$")
SKIPPED = 77


def runnable_blocks(path):
    """[(line number, language, [command, ...] or the script)] of the
    runnable blocks of path."""
    blocks, block, start, indent, language = [], None, 0, "", ""
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            if block is None:
                m = FENCE.match(line)
                if m:
                    block, start, indent, language = [], n, m.group(1), m.group(2)
                continue
            if line.strip().startswith("```"):
                body = join_lines(block) if language == "sh" else "".join(block)
                blocks.append((start, language, body))
                block = None
                continue
            block.append(line[len(indent):] if line.startswith(indent) else line)
    expect(block is None, "%s:%d: a runnable block is not closed" % (path, start))
    return blocks


def join_lines(lines):
    commands, current = [], ""
    for line in lines:
        text = line.rstrip("\n")
        if text.endswith("\\"):
            current += text[:-1] + " "
            continue
        current += text
        if current.strip() and not current.lstrip().startswith("#"):
            commands.append(current.strip())
        current = ""
    return commands


def documents():
    return [os.path.join(SOURCE, "README.md")] + sorted(glob.glob(os.path.join(SOURCE, "docs", "*.md")))


def python_package(prefix):
    """The folder below PREFIX that holds the installed package anno, or None."""
    found = glob.glob(os.path.join(prefix, "lib", "python3*", "*-packages", "anno", "__init__.py"))
    return os.path.dirname(os.path.dirname(found[0])) if found else None


def python_case(path, line, script):
    def run(tool, work):
        prefix = os.path.dirname(os.path.dirname(tool.path))
        package = python_package(prefix)
        if os.environ.get("ANNO_SANITIZE") == "ON" or package is None:
            print("skipped: %s:%d: %s" % (path, line, "the sanitizer build's package cannot be "
                  "loaded by CPython" if package else "the Python binding was not built"))
            sys.exit(SKIPPED)
        here = os.path.join(work, "examples")
        shutil.copytree(EXAMPLES, here)
        env = clean_env({"PATH": os.path.dirname(tool.path) + os.pathsep + os.environ["PATH"],
                         "PYTHONPATH": package, "PYTHONDONTWRITEBYTECODE": "1"})
        p = subprocess.run(["/usr/bin/python3", "-"], input=script.encode("utf-8"), cwd=here,
                           env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        expect(p.returncode == 0, "%s:%d: the python block failed with status %d:\n%s%s"
               % (path, line, p.returncode, p.stdout.decode()[-2000:], p.stderr.decode()[-2000:]))
    return run


def block_case(path, line, commands):
    def run(tool, work):
        expect(commands, "%s:%d: a runnable block without a command" % (path, line))
        here = os.path.join(work, "examples")
        shutil.copytree(EXAMPLES, here)
        bin_dir = os.path.dirname(tool.path)
        env = clean_env({"PATH": bin_dir + os.pathsep + os.environ["PATH"]})
        for command in commands:
            expect(command.split()[0] in TOOLS,
                   "%s:%d: %r: a runnable block calls only %s" % (path, line, command, ", ".join(TOOLS)))
            p = subprocess.run(["bash", "-e", "-o", "pipefail", "-c", command], cwd=here, env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
            expect(p.returncode == 0, "%s:%d: %r failed with status %d:\n%s%s"
                   % (path, line, command, p.returncode, p.stdout.decode()[-2000:],
                      p.stderr.decode()[-2000:]))
    return run


def cases():
    found = {}
    for path in documents():
        for line, language, body in runnable_blocks(path):
            name = "docs.%s.line%d" % (os.path.relpath(path, SOURCE).replace("/", "."), line)
            make = block_case if language == "sh" else python_case
            found[name] = make(os.path.relpath(path, SOURCE), line, body)
    return found


if __name__ == "__main__":
    sys.exit(main(cases(), sys.argv[1:]))
