#!/usr/bin/env bash
# Builds what the Windows build links, with the project's MinGW-w64 toolchain,
# into PREFIX (once: a finished PREFIX is kept):
#   Xerces-C 3.2 from Debian's source package (the version of the Linux
#   build), as a DLL with the Windows transcoder, the winsock net accessor,
#   the in-memory message loader and XMLCh as wchar_t; only its library;
#   GoogleTest and GoogleMock from Debian's googletest sources.
#   tools/windows/build-dependencies.sh PREFIX
# Needs dpkg-dev, googletest, cmake, ninja-build and the MinGW-w64 compilers;
# adds a deb-src line for Debian's sources when apt has none.
set -euo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
prefix=$(realpath -m -- "${1:?usage: build-dependencies.sh PREFIX}")
toolchain="$top/cmake/toolchains/mingw-w64-x86_64.cmake"
stamp="$prefix/.qvx-dependencies"
[ -f "$stamp" ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
work="$prefix.work"
rm -rf "$work"
mkdir -p "$work" "$prefix"

if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "Adding Debian's source packages to apt"
  $sudo tee /etc/apt/sources.list.d/qvx-debian-sources.sources >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  $sudo apt-get update -qq
fi

# The same version as the Linux build's libxerces-c-dev.
version=$(dpkg-query -W -f='${source:Version}' libxerces-c-dev 2>/dev/null || true)
(cd "$work" && apt-get source -qq "xerces-c${version:+=$version}" >/dev/null 2>&1 ||
  apt-get source -qq xerces-c >/dev/null)
source_dir=$(find "$work" -maxdepth 1 -type d -name 'xerces-c-*' | head -n 1)

jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))
cmake -S "$source_dir" -B "$work/xerces" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DCMAKE_INSTALL_PREFIX="$prefix" \
  -Dtranscoder=windows -Dnetwork-accessor=winsock -Dmessage-loader=inmemory -Dxmlch-type=wchar_t >/dev/null
# Its own tests and samples include <Windows.h> and do not build on a
# case-sensitive file system: the library only.
cmake --build "$work/xerces" --target xerces-c --parallel "$jobs" >/dev/null
cmake --install "$work/xerces/src" >/dev/null

cmake -S /usr/src/googletest -B "$work/googletest" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
cmake --build "$work/googletest" --parallel "$jobs" >/dev/null
cmake --install "$work/googletest" >/dev/null

rm -rf "$work"
touch "$stamp"
