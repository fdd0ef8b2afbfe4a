#!/bin/sh
# Times anno-export --jobs 1, 4 and 8 over a batch of documents with their
# companion annotation files (see make_batch.py), in html and text.
# Usage: batch_jobs.sh ANNO_EXPORT BATCH_DIR [ROUNDS]
set -eu
tool=$1
dir=$2
rounds=${3:-3}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for format in html text; do
  for jobs in 1 4 8; do
    best=
    i=0
    while [ "$i" -lt "$rounds" ]; do
      start=$(date +%s.%N)
      "$tool" -f "$format" --jobs "$jobs" --out-dir "$out" "$dir"/*.txt 2>/dev/null
      end=$(date +%s.%N)
      t=$(echo "$end - $start" | bc -l)
      if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
      i=$((i + 1))
    done
    printf '%s --jobs %s: %.2f s (best of %s)\n' "$format" "$jobs" "$best" "$rounds"
  done
done
