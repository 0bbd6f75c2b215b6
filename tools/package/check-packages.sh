#!/usr/bin/env bash
# Checks the Debian packages that tools/qvx.sh package built in <folder>
# (<folder>/qvxerces_*.changes and the packages beside it):
#   - lintian: no error and no warning but those listed below, with reasons;
#   - unpacked (dpkg-deb -x) into a throwaway root: the runtime package holds
#     the module and the platform layer only, with no stand-in QVCORE and no
#     test hook; the stand-in is qvxml's, in its private folder, exporting the
#     host contract alone; the development package's headers are those of
#     tests/install/InstalledHeaders.txt;
#   - the module: soname libqvxerces.so.1, bound now, read-only relocations,
#     no run path but its own folder, every export in the version node
#     QVXERCES_1, the stack protector in, and fortified calls in qvxml;
#   - the sample host (samples/host) built against the unpacked packages alone,
#     through find_package and through pkg-config, and run; and qvxml run.
#   tools/package/check-packages.sh <folder> <source tree>
set -euo pipefail
dir=$(realpath "$1")
top=$(realpath "$2")
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
changes=$(ls "$dir"/qvxerces_*.changes)

fail() {
  echo "check-packages: $*" >&2
  exit 1
}

# Warnings that lintian gives and that stand, each with its reason (a comment
# above its tag). None today. Lintian's informational tags are not judged:
# hardening-no-fortify-functions for the module and the platform layer, which
# call no C library function whose buffer size the compiler knows, and
# no-symbols-control-file, as the shlibs file with the one version node
# serves.
allowed_warnings=()
suppress=()
[ ${#allowed_warnings[@]} -eq 0 ] || suppress=(--suppress-tags "$(IFS=,; echo "${allowed_warnings[*]}")")
echo "lintian: $changes"
lintian --fail-on error,warning "${suppress[@]}" --tag-display-limit 0 "$changes"

root="$dir/unpacked"
rm -rf "$root"
mkdir -p "$root"
for deb in "$dir"/*.deb; do
  dpkg-deb -x "$deb" "$root"
done
libdir="$root/usr/lib/$multiarch"

# The runtime package: the module and the platform layer, nothing else.
runtime=$(dpkg-deb -c "$dir"/libqvxerces1_*.deb | awk '{print $6}' | grep -v '/$' | sort)
expected_runtime=$(printf '%s\n' \
  "./usr/lib/$multiarch/libqvplatform.so.1" "./usr/lib/$multiarch/libqvplatform.so.1.0.0" \
  "./usr/lib/$multiarch/libqvxerces.so.1" "./usr/lib/$multiarch/libqvxerces.so.1.0.0" \
  ./usr/share/doc/libqvxerces1/changelog.gz ./usr/share/doc/libqvxerces1/copyright | sort)
[ "$runtime" = "$expected_runtime" ] || fail "libqvxerces1 holds:"$'\n'"$runtime"
# The stand-in QVCORE only in qvxml's private folder, the fault switch nowhere.
standins=$(cd "$root" && find . -name 'libqvcore*')
[ "$standins" = "./usr/lib/$multiarch/qvxerces/libqvcore.so" ] || fail "stand-in QVCORE at: $standins"
[ -z "$(cd "$root" && find . -name 'faults.h' -o -name 'qvcore_testing.h')" ] || fail "a test header is packaged"
# The development package's headers: the host-facing ones alone, each where a
# host's include names it, as the install test lists them.
headers=$(cd "$root/usr/include/qvxerces-1" && find . -type f | sed 's|^\./||' | sort)
expected_headers=$(grep -v '^#' "$top/tests/install/InstalledHeaders.txt" | sort)
[ "$headers" = "$expected_headers" ] ||
  fail "libqvxerces-dev's headers differ from tests/install/InstalledHeaders.txt:"$'\n'"$(diff <(echo "$expected_headers") <(echo "$headers") || true)"
for library in "$libdir"/libqvxerces.so.1 "$libdir"/libqvplatform.so.1 "$libdir"/qvxerces/libqvcore.so; do
  hooks=$(nm -D --defined-only "$library" | grep -E 'Fault|QVCORE_Test' || true)
  [ -z "$hooks" ] || fail "$library exports test hooks:"$'\n'"$hooks"
done

# The module as the dynamic loader sees it.
module="$libdir/libqvxerces.so.1"
dynamic=$(readelf -d "$module")
grep -q 'Library soname: \[libqvxerces.so.1\]' <<<"$dynamic" || fail "no soname libqvxerces.so.1"
grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$dynamic" || fail "the module is not bound now"
runpath=$(grep -E '\((RUNPATH|RPATH)\)' <<<"$dynamic" | sed 's/.*\[\(.*\)\]/\1/' || true)
[ -z "$runpath" ] || [ "$runpath" = '$ORIGIN' ] || fail "the module's run path is $runpath"
segments=$(readelf -lW "$module")
grep -q GNU_RELRO <<<"$segments" || fail "no read-only relocations in the module"
for binary in "$module" "$libdir/libqvplatform.so.1" "$root/usr/bin/qvxml"; do
  # (Read whole first: grep -q would end the pipe early.)
  imports=$(nm -D --undefined-only "$binary")
  grep -q ' __stack_chk_fail' <<<"$imports" || fail "$binary has no stack protector"
done
# The module and the platform layer call no C library function whose buffer
# size the compiler knows; qvxml's formatted prints show the fortification.
grep -Eq ' __[a-z_0-9]*printf_chk(@|$)' <<<"$imports" || fail "qvxml has no fortified call"
# Every defined export in the one version node.
exports=$(objdump -T "$module" | awk '$2 ~ /g/ && $4 != "*UND*" {print $(NF-1), $NF}')
[ -n "$exports" ] || fail "the module exports nothing"
outside=$(awk '$1 != "QVXERCES_1" && $2 != "QVXERCES_1"' <<<"$exports")
[ -z "$outside" ] || fail "exports outside QVXERCES_1:"$'\n'"$outside"
echo "module: soname libqvxerces.so.1, bound now, $(wc -l <<<"$exports") exports in QVXERCES_1"

# The sample host against the unpacked packages alone, both ways.
expected="$top/tests/install/SampleHostOutput.txt"
for way in find_package pkg_config; do
  build="$dir/sample-$way"
  rm -rf "$build"
  if [ "$way" = find_package ]; then
    env -u PKG_CONFIG_PATH cmake -S "$top/samples/host" -B "$build" -G Ninja \
      -DCMAKE_PREFIX_PATH="$root/usr" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
  else
    PKG_CONFIG_PATH="$libdir/pkgconfig" cmake -S "$top/samples/host" -B "$build" -G Ninja \
      -DQVX_SAMPLE_USE_PKG_CONFIG=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
  fi
  cmake --build "$build" >/dev/null
  env -u LD_LIBRARY_PATH "$build/qvxerces_sample_host" >"$build/output.txt"
  cmp -s "$build/output.txt" "$expected" || fail "the sample host ($way) printed: $(cat "$build/output.txt")"
  echo "sample host ($way): as expected"
done
tree=$(env -u LD_LIBRARY_PATH -u QVXML_MODULE "$root/usr/bin/qvxml" new)
grep -q '<greeting>' <<<"$tree" || fail "the unpacked qvxml printed no document"
echo "qvxml: runs from the unpacked packages"
