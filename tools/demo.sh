#!/bin/sh
# Demo: shows every example document as the installed reference engine
# loads it. Usage: sh tools/demo.sh INSTALL_PREFIX OUTDIR
# The dumps are printed and also kept in OUTDIR/<name>.dump.
set -eu

if [ $# -ne 2 ]; then
  echo "usage: sh tools/demo.sh INSTALL_PREFIX OUTDIR" >&2
  exit 2
fi
prefix=$1
outdir=$2
here=$(cd "$(dirname "$0")/.." && pwd)
dump="$prefix/bin/engine-dump"

if [ ! -x "$dump" ]; then
  echo "demo: $dump not found; install the project first" >&2
  exit 1
fi
mkdir -p "$outdir"

status=0
for doc in "$here"/examples/*.json "$here"/examples/*.txt; do
  [ -f "$doc" ] || continue
  name=$(basename "$doc")
  if "$dump" "$doc" >"$outdir/$name.dump"; then
    cat "$outdir/$name.dump"
  else
    echo "demo: $name was refused" >&2
    status=1
  fi
  echo
done
exit $status
