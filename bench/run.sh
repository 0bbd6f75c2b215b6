#!/usr/bin/env bash
# Runs the comparison benchmark over a built tree and remakes its results.
#   bench/run.sh BUILD_DIR            the whole run: 1, 10 and 100 MB, the real
#                                     files, peak memory; then the table, the
#                                     CSV, the plot and the table of bench/README.md
#   bench/run.sh BUILD_DIR --smoke    the 1 MB inputs once each, the floors
#                                     checked against the module; no figure
#                                     judged, no result written
#   bench/run.sh BUILD_DIR --instructions
#                                     callgrind's instruction counts of every
#                                     figure's two sides on the 1 MB inputs,
#                                     each counted twice, into
#                                     bench/results/instructions.csv; the
#                                     report is remade when a timed run's
#                                     results are in BUILD_DIR/bench-data
# QVX_BENCH_LARGEST=10 makes the whole run stop at 10 MB (default 100).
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

report() {
  # Debian's Python, which has Debian's matplotlib.
  /usr/bin/python3 "$top/bench/report.py" "$data/times.json" "$data/memory.csv" "$results" "$top/bench/README.md" \
    "$results/instructions.csv"
}

mkdir -p "$results"

if [ "$smoke" = --instructions ]; then
  command -v valgrind >/dev/null || { echo "run.sh: --instructions needs valgrind" >&2; exit 2; }
  [ -x "$build/bench/qvx_compare_lean" ] || { echo "run.sh: qvx_compare_lean is not built" >&2; exit 2; }
  "$program" generate "$data" 1
  counts="$data/counts"
  rm -rf "$counts" && mkdir -p "$counts"
  # host program operation input run: the stand-in host, or the lean QVCORE.
  # The second count of each comes after all the first ones: no two counts
  # of one save write its file at once.
  {
    for run in 1 2; do
      for input in records-1MB document-1MB; do
        for operation in load/module load/xerces walk/module walk/floor save/module save/floor save/plain \
            save-indented/module save-indented/floor save-indented/plain save-string/module save-string/file \
            import/module import/floor import/sax template-import/module; do
          echo "standin qvx_compare $operation $input $run"
        done
        for operation in import/module import/floor template-import/module; do
          echo "lean qvx_compare_lean $operation $input $run"
        done
      done
    done
  } | grep -v 'template-import/module document' >"$counts/jobs"
  # Four at a time: callgrind counts instructions, which other work does not move.
  xargs -P 4 -L 1 sh -c 'out="$0/$3.$(echo "$5" | tr / -).$6.$7"
    exec valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out.%p" \
      "$1/bench/$4" count "$2" 1 "$5" "$6" >"$out.log" 2>&1' "$counts" "$build" "$data" <"$counts/jobs" ||
    echo "run.sh: a count failed: see $counts/*.log" >&2
  echo "host,operation,input,run,instructions" >"$results/instructions.csv"
  while read -r host binary operation input run; do
    dump=$(ls "$counts/$host.$(echo "$operation" | tr / -).$input.$run".*.1 2>/dev/null | head -1)
    [ -n "$dump" ] || { echo "run.sh: no count of $host $operation $input run $run" >&2; exit 1; }
    echo "$host,$operation,$input,$run,$(sed -n 's/^totals: //p' "$dump")" >>"$results/instructions.csv"
  done <"$counts/jobs"
  echo "run.sh: wrote $results/instructions.csv"
  if [ -f "$data/times.json" ] && [ -f "$data/memory.csv" ]; then report; fi
  exit 0
fi

largest=${QVX_BENCH_LARGEST:-100}
"$program" generate "$data" "$largest"
# The floors checked on every size but the largest, which only repeats them.
"$program" check "$data" $(( largest < 10 ? largest : 10 ))
started=$(date +%s)
"$program" run "$data" "$largest" --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true \
  --benchmark_out="$data/times.json" --benchmark_out_format=json
"$program" memory "$data" "$largest" "$data/memory.csv"
echo "run.sh: measured in $(( $(date +%s) - started )) s, load average $(cut -d' ' -f1-3 /proc/loadavg)"
report
