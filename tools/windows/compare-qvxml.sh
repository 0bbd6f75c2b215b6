#!/usr/bin/env bash
# Runs each of qvxml's jobs with the Linux build and with the Windows build
# (under Wine) on the same small inputs, and shows where their output bytes
# differ: standard output, exit status and the files written. "CRLF" marks
# standard output that differs only in its line ends, which is a fault:
# qvxml.exe writes standard output in binary mode.
#   tools/windows/compare-qvxml.sh LINUX_BUILD WINDOWS_BUILD
set -uo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
linux_build=$(realpath -- "${1:?usage: compare-qvxml.sh LINUX_BUILD WINDOWS_BUILD}")
windows_build=$(realpath -- "${2:?usage: compare-qvxml.sh LINUX_BUILD WINDOWS_BUILD}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

inputs() {
  cp "$top/samples/greeting.txt" "$1/greeting.txt"
  printf '<rows><row><a>1</a><b>x</b></row><row><a>2</a><b>y</b></row></rows>' >"$1/rows.xml"
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<!-- note -->\n<doc a="1" b="&amp;">t\xc3\xa9xt<e/><![CDATA[<c>]]><?pi data?></doc>\n' >"$1/doc.xml"
  printf '<rows><row></rows>' >"$1/broken.xml"
  printf '<rows><row><b col="1"/><a/></row></rows>' >"$1/template.xml"
}

# run SIDE NAME ARGS...: one job in a fresh folder; its output, status and
# files go to $work/SIDE/NAME.
run() {
  local side=$1 name=$2
  shift 2
  local dir="$work/$side/$name"
  mkdir -p "$dir"
  inputs "$dir"
  if [ "$side" = linux ]; then
    # The code page of Wine's new prefix, whatever the locale here.
    (cd "$dir" && QVX_REGISTRY_FILE="$dir/registry.txt" QVX_WINDOWS_DIR="$dir/windows" QVX_ANSI_CODEPAGE=1252 \
      "$linux_build/apps/qvxml/qvxml" "$@" >stdout 2>stderr; echo $? >status)
  else
    (cd "$dir" && "$windows_build/wine-run.sh" "$windows_build/apps/qvxml/qvxml.exe" "$@" >stdout 2>stderr
      echo $? >status)
  fi
}

jobs=(
  "info|info"
  "encodings|encodings"
  "write-utf16le|write greeting.txt out.txt"
  "write-utf8|write greeting.txt out.txt UTF-8"
  "write-utf16be|write greeting.txt out.txt UTF-16BE"
  "write-latin1|write greeting.txt out.txt ISO-8859-1"
  "new|new"
  "load|load doc.xml"
  "load-memory|load --memory doc.xml"
  "load-broken|load broken.xml"
  "save-stdout|save doc.xml"
  "save-file|save doc.xml out.xml"
  "save-indent-utf16|save --indent --encoding UTF-16LE doc.xml out.xml"
  "save-utf16be|save --encoding UTF-16BE rows.xml out.xml"
  "import|import 2 rows.xml"
  "import-string|import --string --trace trace.log 2 rows.xml"
  "import-template|import --template template.xml 2 rows.xml"
  "register|register"
  "unregister|unregister"
)
for job in "${jobs[@]}"; do
  name=${job%%|*}
  read -r -a arguments <<<"${job#*|}"
  run linux "$name" "${arguments[@]}"
  run windows "$name" "${arguments[@]}"
  for file in stdout status out.txt out.xml trace.log; do
    left="$work/linux/$name/$file" right="$work/windows/$name/$file"
    [ -e "$left" ] || [ -e "$right" ] || continue
    if cmp -s "$left" "$right"; then
      echo "same      $name $file"
    elif [ "$file" = stdout ] && cmp -s "$left" <(tr -d '\r' <"$right"); then
      echo "CRLF      $name $file (the same but for CR LF line ends)"
    else
      echo "DIFFERENT $name $file"
      diff <(xxd "$left" 2>/dev/null) <(xxd "$right" 2>/dev/null) | head -n 8 | sed 's/^/    /'
    fi
  done
done
