#!/usr/bin/env bash
# Sets up a Debian 12 machine for qvxerces, builds it and runs it.
#   tools/qvx.sh run              install what is missing, build, run qvxml on the bundled sample
#   tools/qvx.sh test             install what is missing, build, run the whole test suite
#   tools/qvx.sh test --sanitize  the same in a build with AddressSanitizer and UBSan
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-}
sanitize=OFF
[ "${2:-}" = "--sanitize" ] && sanitize=ON

packages=(build-essential cmake ninja-build pkg-config libxerces-c-dev libicu-dev libgtest-dev libgmock-dev libbenchmark-dev)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
}

build() {
  local dir=$1
  cmake -S "$top" -B "$dir" -G Ninja -DQVX_SANITIZE="$sanitize" -DQVX_WARNINGS_AS_ERRORS=ON >/dev/null
  cmake --build "$dir" --parallel "$(nproc)"
}

case "$mode" in
  run)
    install_missing
    build "$top/build"
    "$top/build/standin/qvxml/qvxml" info
    "$top/build/standin/qvxml/qvxml" encodings
    out=$(mktemp -d)
    "$top/build/standin/qvxml/qvxml" write "$top/samples/greeting.txt" "$out/greeting.utf8.txt" UTF-8
    echo "qvxml wrote $out/greeting.utf8.txt"
    ;;
  test)
    install_missing
    dir="$top/build"
    [ "$sanitize" = ON ] && dir="$top/build-sanitize"
    build "$dir"
    if [ "$sanitize" = ON ]; then
      export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
      export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    fi
    ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" --timeout 300
    ;;
  *)
    echo "usage: $0 run | test [--sanitize]" >&2
    exit 2
    ;;
esac
