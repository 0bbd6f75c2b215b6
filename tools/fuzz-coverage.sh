#!/usr/bin/env bash
# The module's line coverage by the fuzz corpora: builds the fuzz targets with
# clang's source-based coverage into <build-folder> (default build-fuzz-coverage
# in the source tree), replays every target over its committed corpus (and,
# when given, over further corpus folders named <target>/ under <extra>), and
# prints llvm-cov's report of the module's own sources
# (Runtime/shared/qvxerces), with a per-file table; the lines no input reaches
# go to <build-folder>/uncovered.txt, under each file's name.
#   tools/fuzz-coverage.sh [<build-folder> [<extra>]]
# Run by tools/qvx.sh fuzz --coverage; not part of CI.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
dir=$(realpath -m -s -- "${1:-$top/build-fuzz-coverage}")
extra=${2:-}
targets=(LoadWalkSave DefaultImport TemplateImport StringToFileEncoded DomOps RoundTrip RegistryStore)

cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DQVX_FUZZ=ON -DQVX_BUILD_TESTS=OFF \
  -DQVX_BUILD_BENCHMARKS=OFF -DQVX_WARNINGS_AS_ERRORS=ON \
  -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" \
  -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" -DCMAKE_SHARED_LINKER_FLAGS="-fprofile-instr-generate" >/dev/null
cmake --build "$dir" --parallel "$(( $(nproc) < 4 ? $(nproc) : 4 ))" --target "${targets[@]/#/fuzz_}"

profiles="$dir/profiles"
rm -rf "$profiles"
mkdir -p "$profiles"
export LSAN_OPTIONS=suppressions=$top/tools/lsan.supp
# A replay counts what the inputs reach, whatever they find: a finding is the
# fuzz run's business. Every input runs, one after another, in one process.
export ASAN_OPTIONS=detect_leaks=0:halt_on_error=0
objects=()
for target in "${targets[@]}"; do
  corpora=("$top/fuzz/corpus/$target")
  [ -n "$extra" ] && [ -d "$extra/$target" ] && corpora+=("$extra/$target")
  inputs=$(find "${corpora[@]}" -type f | wc -l)
  echo "fuzz_$target: $inputs inputs"
  # One input per process run, so that an input that aborts (a finding)
  # costs only its own profile.
  find "${corpora[@]}" -type f -print0 |
    LLVM_PROFILE_FILE="$profiles/$target-%p.profraw" xargs -0 -n 50 -P 4 \
      "$dir/fuzz/fuzz_$target" -runs=0 -timeout=120 -rss_limit_mb=4096 >/dev/null 2>&1 || true
  objects+=(-object "$dir/fuzz/fuzz_$target")
done

llvm-profdata-14 merge -sparse "$profiles"/*.profraw -o "$dir/fuzz.profdata"
module="$top/Runtime/shared/qvxerces"
# The first object without -object, the others with it.
llvm-cov-14 report "${objects[@]:1}" -instr-profile="$dir/fuzz.profdata" "$module"
# Each file's name, then its lines that ran no time.
llvm-cov-14 show "${objects[@]:1}" -instr-profile="$dir/fuzz.profdata" -show-line-counts -format=text "$module" |
  awk '/^\/.*:$/ { file = $0; next } /^ *[0-9]+\| *0\|/ { if (file != "") { print file; file = "" } print }' \
    >"$dir/uncovered.txt"
echo "Lines no input reaches: $dir/uncovered.txt"
