#!/bin/sh
# Demo: exports the bundled example report with its annotations through the
# installed anno-export, as an html page and on the terminal.
# Usage: sh tools/demo.sh INSTALL_PREFIX OUTDIR
set -eu

if [ $# -ne 2 ]; then
  echo "usage: sh tools/demo.sh INSTALL_PREFIX OUTDIR" >&2
  exit 2
fi
prefix=$1
outdir=$2
here=$(cd "$(dirname "$0")/.." && pwd)
export_tool="$prefix/bin/anno-export"

if [ ! -x "$export_tool" ]; then
  echo "demo: $export_tool not found; install the project first" >&2
  exit 1
fi
mkdir -p "$outdir"
outdir=$(cd "$outdir" && pwd)

# The example report, its annotation file and the shared styles of the
# highlights that the report's own tags make.
cd "$here"
set -- --tags --styles examples/styles.json \
  examples/report.json examples/report.annotations.json

"$export_tool" "$@" -o "$outdir/example.html"
"$export_tool" "$@" -f text
bindir=$(cd "$prefix/bin" && pwd -P)
echo
echo "The tools are in $bindir (anno-export, anno-find, anno-convert, engine-dump;"
echo "their manual pages under $(cd "$prefix" && pwd -P)/share/man): add it to PATH with"
echo "  export PATH=\"$bindir:\$PATH\""
echo "Open $outdir/example.html"
