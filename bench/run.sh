#!/usr/bin/env bash
# Runs the comparison benchmark over a built tree and remakes its results.
#   bench/run.sh BUILD_DIR            the whole run: 1, 10 and 100 MB, the real
#                                     files, peak memory; then the table, the
#                                     CSV, the plot and the table of bench/README.md
#   bench/run.sh BUILD_DIR --smoke    the 1 MB inputs once each, the floors
#                                     checked against the module; no figure
#                                     judged, no result written
# The inputs and the files the trials write go to BUILD_DIR/bench-data.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m -s -- "$1")
smoke=${2:-}
program="$build/bench/qvx_compare"
data="$build/bench-data"
results="$top/bench/results"

[ -x "$program" ] || { echo "run.sh: $program is not built" >&2; exit 2; }

if [ "$smoke" = --smoke ]; then
  "$program" generate "$data" 1
  "$program" check "$data" 1
  # Every trial once on the 1 MB inputs: they run, nothing is judged.
  "$program" smoke "$data" 1 --benchmark_filter='1MB' >/dev/null
  echo "run.sh: the smoke run passed"
  exit 0
fi

mkdir -p "$results"
"$program" generate "$data" 100
# The floors checked on every size but the largest, which only repeats them.
"$program" check "$data" 10
started=$(date +%s)
"$program" run "$data" 100 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true \
  --benchmark_out="$data/times.json" --benchmark_out_format=json
"$program" memory "$data" 100 "$data/memory.csv"
echo "run.sh: measured in $(( $(date +%s) - started )) s, load average $(cut -d' ' -f1-3 /proc/loadavg)"
# Debian's Python, which has Debian's matplotlib.
/usr/bin/python3 "$top/bench/report.py" "$data/times.json" "$data/memory.csv" "$results" "$top/bench/README.md"
