#!/usr/bin/env bash
# The load and the default import of the Windows build under Wine beside the
# Linux build's, on the same generated inputs, one run of each, timed inside
# each process (qvx_crosstime: start-up left out); writes the table to
# bench/results/windows-beside-linux.md, which report.py adds to the
# benchmark's report.
#   bench/windows-beside-linux.sh LINUX_BUILD WINDOWS_BUILD
# LINUX_BUILD has the benchmark (qvx_compare generates the inputs);
# WINDOWS_BUILD is a build of tools/qvx.sh test --windows.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
linux=$(realpath -m -- "${1:?usage: windows-beside-linux.sh LINUX_BUILD WINDOWS_BUILD}")
windows=$(realpath -m -- "${2:?usage: windows-beside-linux.sh LINUX_BUILD WINDOWS_BUILD}")
data="$linux/bench-data"
inputs=(records-10MB document-10MB)

for program in "$linux/bench/qvx_compare" "$linux/bench/crosstime/qvx_crosstime" \
  "$windows/bench/crosstime/qvx_crosstime.exe" "$windows/wine-run.sh"; do
  [ -e "$program" ] || { echo "windows-beside-linux.sh: $program is not built" >&2; exit 2; }
done
"$linux/bench/qvx_compare" generate "$data" 10 >/dev/null

linux_times=$("$linux/bench/crosstime/qvx_crosstime" "$linux/Runtime/shared/qvxerces/libqvxerces.so" "$data" "${inputs[@]}")
# Wine's drive Z: is the Linux root.
windows_times=$("$windows/wine-run.sh" "$windows/bench/crosstime/qvx_crosstime.exe" qvxerces.dll "Z:$data" "${inputs[@]}" |
  tr -d '\r')

# One row of the table: both builds' milliseconds and their ratio.
row() {
  awk -v op="$1" -v input="$2" '
    FNR == 1 { side++ }
    $1 == op && $2 == input { ms[side] = $3 }
    END { printf "| %s | %s | %.1f ms | %.1f ms | %.2f |\n", op, input, ms[1], ms[2], ms[2] / ms[1] }' \
    <(echo "$linux_times") <(echo "$windows_times")
}

out="$top/bench/results/windows-beside-linux.md"
{
  echo "The Windows build under Wine beside the Linux build (\`bench/windows-beside-linux.sh\`; one run of each,"
  echo "timed inside the process; load: \`LoadDocumentFromMemory\` without validation; import: the default import"
  echo "through \`ParseFile\`; xerces-dom and xerces-sax: raw Xerces parses of the same bytes from memory, without"
  echo "the module; heap: eight million small blocks made and freed); load average"
  echo "$(cut -d' ' -f1 /proc/loadavg) at the end:"
  echo
  echo "| operation | input | Linux | Windows (Wine) | Windows / Linux |"
  echo "|---|---|---:|---:|---:|"
  for input in "${inputs[@]}"; do
    for operation in load import xerces-dom xerces-sax; do
      row "$operation" "$input"
    done
  done
  row heap -
} >"$out"
cat "$out"
