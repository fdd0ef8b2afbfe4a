#!/usr/bin/python3
"""End-to-end tests of the installed bash completion: each tool's file
loads in a bare bash, registers a completion for its command, and offers
its options, the values of the options with a fixed set, and file names.

Usage: completion_e2e.py --prefix PREFIX [--work DIR] CASE    (--list names the cases)
"""

import os
import re
import subprocess
import sys

from e2e_util import Failure, clean_env, expect, main

TOOLS = ("anno-export", "anno-find", "anno-convert", "engine-dump")

# Completes the words after the tool's name (the last one being completed)
# as bash does on TAB: COMP_WORDS split with '=' as a word of its own.
SCRIPT = r'''
set -u
source "$1" || exit 3
registered=$(complete -p "$2") || exit 4
fn=${registered#*-F }; fn=${fn%% *}
shift
line="$*"
COMP_LINE=$line
COMP_POINT=${#line}
COMP_WORDS=()
for w in "$@"; do
  if [[ $w == *=* && $w == --* ]]; then COMP_WORDS+=("${w%%=*}" "=" "${w#*=}"); else COMP_WORDS+=("$w"); fi
done
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
"$fn" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}"
'''


def prefix_of(tool):
    return os.path.dirname(os.path.dirname(tool.path))


def complete(tool, work, name, words):
    """What TAB offers after `name words...` in work (the last word partial)."""
    prefix = prefix_of(tool)
    path = os.path.join(prefix, "share", "bash-completion", "completions", name)
    expect(os.path.isfile(path), "%s is not installed" % path)
    env = clean_env({"PATH": os.path.join(prefix, "bin") + os.pathsep + os.environ["PATH"]})
    p = subprocess.run(["bash", "--norc", "--noprofile", "-c", SCRIPT, "complete", path, name]
                       + list(words), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       cwd=work, env=env, timeout=30)
    out = p.stdout.decode()
    expect(p.returncode == 0 and not p.stderr,
           "completing %s %s: status %d\n%s%s" % (name, " ".join(words), p.returncode,
                                                   out, p.stderr.decode()))
    return set(out.split())


def help_values(tool, option):
    """The values of option as the tool's --help lists them (a|b|c)."""
    out = subprocess.run([tool.path, "--help"], stdout=subprocess.PIPE, check=True).stdout.decode()
    m = re.search(r"^ *(?:-\w, )?%s[ =](\S+\|\S+)" % re.escape(option), out, re.M)
    expect(m is not None, "--help lists no values of %s:\n%s" % (option, out))
    return set(m.group(1).split("|"))


CASES = {}


def tool_cases(name):
    def options(tool, work):
        got = complete(tool, work, name, ["--"])
        expect({"--help", "--version"} <= got, "%s --<TAB> offers %s" % (name, sorted(got)))

    def files(tool, work):
        for f in ("notes.txt", "notes.annotations.json", "other.html"):
            open(os.path.join(work, f), "w").close()
        got = complete(tool, work, name, ["notes"])
        expect(got == {"notes.txt", "notes.annotations.json"},
               "%s notes<TAB> offers %s" % (name, sorted(got)))

    CASES["completion.%s.options" % name] = options
    CASES["completion.%s.files" % name] = files


for _name in TOOLS:
    tool_cases(_name)


def format_values(tool, work):
    want = help_values(tool, "--format")
    expect({"html", "text", "trace", "json"} <= want, "--format lists %s" % sorted(want))
    for words, offered in ((["--format", ""], want),
                           (["-o", "x.html", "--format", "t"], {v for v in want if v[0] == "t"}),
                           (["--format=", ], want),
                           (["--format=h"], {v for v in want if v[0] == "h"}),
                           (["--color="], {"auto", "always", "never"}),
                           (["--unit", "u"], {"utf16", "utf8"})):
        got = complete(tool, work, "anno-export", words)
        expect(got == offered, "anno-export %s<TAB> offers %s, not %s"
               % (" ".join(words), sorted(got), sorted(offered)))


def option_files(tool, work):
    os.mkdir(os.path.join(work, "out"))
    open(os.path.join(work, "styles.json"), "w").close()
    for words, offered in ((["--styles", "st"], {"styles.json"}),
                           (["--out-dir", ""], {"out"}),
                           (["--highlight", "st"], set())):
        got = complete(tool, work, "anno-export", words)
        expect(got == offered, "anno-export %s<TAB> offers %s, not %s"
               % (" ".join(words), sorted(got), sorted(offered)))


CASES["completion.anno-export.format"] = format_values
CASES["completion.anno-export.option-files"] = option_files

if __name__ == "__main__":
    sys.exit(main(CASES, sys.argv[1:]))
