#!/bin/sh
# Fails when a tracked C or C++ file differs from what clang-format makes
# of it (.clang-format at the top), naming each such file.
cd "$(dirname "$0")/.." || exit 2
command -v clang-format >/dev/null ||
  { echo "format check: clang-format is not installed" >&2; exit 2; }
report=$(git ls-files -z '*.c' '*.cc' '*.h' |
  xargs -0 clang-format --dry-run --Werror 2>&1 >/dev/null)
[ -z "$report" ] && exit 0
files=$(echo "$report" | sed -n 's/^\([^: ]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if [ -n "$files" ]; then echo "$files" | sed 's/^/not formatted: /' >&2; else echo "$report" >&2; fi
echo "fix with: clang-format -i FILE (or: make format)" >&2
exit 1
