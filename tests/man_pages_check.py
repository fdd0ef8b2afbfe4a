#!/usr/bin/env python3
"""Checks a tool's man page against its --help: every option the help
prints must be described in the page, and the page must render without
warnings. Usage: man_pages_check.py TOOL PAGE.1"""
import re
import subprocess
import sys


def options_in_help(tool):
    out = subprocess.run([tool, "--help"], capture_output=True, text=True, check=True).stdout
    return sorted(set(re.findall(r"(?<![\w-])(--?[A-Za-z][\w-]*)", out)))


def options_in_page(page):
    with open(page, encoding="utf-8") as f:
        text = f.read()
    # roff spells a hyphen \- and fonts as \fB...\fR
    text = re.sub(r"\\f[BIRP]", "", text).replace("\\-", "-")
    return text


def main():
    tool, page = sys.argv[1], sys.argv[2]
    text = options_in_page(page)
    missing = [o for o in options_in_help(tool)
               if not re.search(r"(?<![\w-])" + re.escape(o) + r"(?![\w-])", text)]
    render = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-z", page],
                            capture_output=True, text=True)
    ok = True
    if missing:
        print("%s: options of --help missing from the page: %s" % (page, " ".join(missing)))
        ok = False
    if render.returncode != 0 or render.stderr.strip():
        print("%s: groff warnings:\n%s" % (page, render.stderr))
        ok = False
    print("1 passed, 0 failed" if ok else "0 passed, 1 failed")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
